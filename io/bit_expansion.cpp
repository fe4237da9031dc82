/*
 * Turns packed rows of one-bit pixels into rows of one byte a pixel. The constructor tabulates the
 * eight greys of every byte value and settles the bit order there, so the plain path tests no
 * bits. expand lets the AVX2 path take whole groups of 32 pixels where the CPU has it, then hands
 * the rest of the row to expand_plain.
 */
#include "io/bit_expansion.h"

#include <cstring>

#include "engine/base/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LEXAVO_X86 1
#endif

namespace lexavo {

BitExpansion::BitExpansion(std::uint8_t grey_of_0, std::uint8_t grey_of_1, bool msb_first)
    : grey_of_0_(grey_of_0), grey_of_1_(grey_of_1), msb_first_(msb_first) {
  for (int byte = 0; byte < 256; ++byte) {
    for (int pixel = 0; pixel < 8; ++pixel) {
      const int bit = msb_first ? (byte >> (7 - pixel)) & 1 : (byte >> pixel) & 1;
      eight_of_[byte][pixel] = bit ? grey_of_1 : grey_of_0;
    }
  }
}

void BitExpansion::expand_plain(const std::uint8_t* in, std::uint8_t* out, std::int32_t width) const {
  std::int32_t x = 0;
  for (; x + 8 <= width; x += 8) std::memcpy(out + x, eight_of_[in[x / 8]].data(), 8);
  // A width of 13 copies eight greys above and takes five here from the second byte; its padding
  // bits write nothing.
  for (; x < width; ++x) out[x] = eight_of_[in[x / 8]][x % 8];
}

#ifdef LEXAVO_X86
namespace {

// Four input bytes at a time: each is copied into the eight output lanes it covers, each
// lane keeps its own bit, and the bit picks one of the two greys.
__attribute__((target("avx2"))) std::int32_t ExpandAvx2(const std::uint8_t* in, std::uint8_t* out,
                                                        std::int32_t width, std::uint8_t grey_of_0,
                                                        std::uint8_t grey_of_1, bool msb_first) {
  // The shuffle picks bytes only within its own 128-bit half, so the four input bytes are repeated
  // in both.
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3,
                                          3, 3, 3, 3, 3, 3);
  const __m256i top_first = _mm256_set1_epi64x(0x0102040810204080);
  const __m256i low_first = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201));
  const __m256i bits = msb_first ? top_first : low_first;
  const __m256i greys_0 = _mm256_set1_epi8(static_cast<char>(grey_of_0));
  const __m256i greys_1 = _mm256_set1_epi8(static_cast<char>(grey_of_1));
  std::int32_t x = 0;
  for (; x + 32 <= width; x += 32) {
    std::int32_t four;
    std::memcpy(&four, in + x / 8, sizeof four);
    const __m256i lanes = _mm256_shuffle_epi8(_mm256_set1_epi32(four), spread);
    // The comparison fills the whole lane with ones, because the blend looks only at a lane's top
    // bit.
    const __m256i set = _mm256_cmpeq_epi8(_mm256_and_si256(lanes, bits), bits);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_blendv_epi8(greys_0, greys_1, set));
  }
  return x;
}

}  // namespace
#endif

void BitExpansion::expand(const std::uint8_t* in, std::uint8_t* out, std::int32_t width) const {
  std::int32_t done = 0;
#ifdef LEXAVO_X86
  if (CpuHasAvx2()) done = ExpandAvx2(in, out, width, grey_of_0_, grey_of_1_, msb_first_);
#endif
  // done is a multiple of 32, so done / 8 is exact: a width of 70 leaves 6 pixels, starting at
  // byte 8.
  expand_plain(in + done / 8, out + done, width - done);
}

}  // namespace lexavo
