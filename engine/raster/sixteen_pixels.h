// Sixteen pixels in one step: whether they are black and white only, as a one-bit scan's
// are, and which of them are ink, as bits. Telling a one-bit page, keying a glyph by its
// ink and masking ink for straightening all look at every pixel, so this is their
// vector step; the plain twin is what it must match.
#pragma once

#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/raster/grey_raster.h"

namespace lexavo {

struct SixteenPixels {
  std::uint32_t ink = 0;   // bit k set when pixel k is ink
  bool two_level = true;   // every pixel is ink or white (kWhite)
};

inline SixteenPixels ReadSixteenPixelsPlain(const std::uint8_t* pixels) {
  SixteenPixels read;
  for (std::uint32_t k = 0; k < 16; ++k) {
    read.ink |= static_cast<std::uint32_t>(pixels[k] == kInk) << k;
    read.two_level = read.two_level && (pixels[k] == kInk || pixels[k] == kWhite);
  }
  return read;
}

#ifdef __SSE2__
inline SixteenPixels ReadSixteenPixelsSse2(const std::uint8_t* pixels) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  const __m128i is_ink = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(kInk)));
  const __m128i is_white = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(kWhite)));
  return {static_cast<std::uint32_t>(_mm_movemask_epi8(is_ink)),
          _mm_movemask_epi8(_mm_or_si128(is_ink, is_white)) == 0xFFFF};
}
#endif

inline SixteenPixels ReadSixteenPixels(const std::uint8_t* pixels) {
#ifdef __SSE2__
  return ReadSixteenPixelsSse2(pixels);
#else
  return ReadSixteenPixelsPlain(pixels);
#endif
}

}  // namespace lexavo
