#include "engine/bank/pattern.h"

#include <algorithm>
#include <cstdlib>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/bank/distance_kernel.h"

namespace lexavo {

Pattern::Pattern(std::int32_t size) { InitGreyRaster(raster, size); }

namespace {

struct InkCount {
  std::int32_t ink = 0;
  // The smallest grey among the other pixels; 255 when there is none.
  std::uint8_t least_grey = 0xFF;
};

// Ink pixels of rows [top, bottom) and columns [left, right). Ink bytes become -1 and are
// subtracted into per-byte counters, folded by a sum of absolute differences before any
// can pass 255.
InkCount CountInk(const GreyRaster& raster, std::int32_t top, std::int32_t bottom, std::int32_t left,
                  std::int32_t right) {
  InkCount count;
  std::int32_t vector_end = left;
#ifdef __SSE2__
  vector_end = left + (right - left) / 16 * 16;
  const __m128i zero = _mm_setzero_si128();
  __m128i least = _mm_set1_epi8(static_cast<char>(0xFF));
  __m128i counters = zero;
  int pending = 0;
  auto fold = [&] {
    const __m128i sums = _mm_sad_epu8(counters, zero);
    count.ink += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    counters = zero;
    pending = 0;
  };
  for (std::int32_t y = top; y < bottom; ++y) {
    const std::uint8_t* row = raster.scan_line(y);
    for (std::int32_t x = left; x < vector_end; x += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      const __m128i is_ink = _mm_cmpeq_epi8(bytes, zero);
      least = _mm_min_epu8(least, _mm_or_si128(bytes, is_ink));
      counters = _mm_sub_epi8(counters, is_ink);
      if (++pending == 255) fold();
    }
  }
  fold();
  alignas(16) std::uint8_t lanes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), least);
  for (const std::uint8_t lane : lanes) count.least_grey = std::min(count.least_grey, lane);
#endif
  for (std::int32_t y = top; y < bottom; ++y) {
    const std::uint8_t* row = raster.scan_line(y);
    for (std::int32_t x = vector_end; x < right; ++x) {
      if (row[x] == kInk) {
        ++count.ink;
      } else {
        count.least_grey = std::min(count.least_grey, row[x]);
      }
    }
  }
  return count;
}

}  // namespace

std::array<std::int32_t, 4> ZonesOf(const GreyRaster& glyph) {
  std::array<std::int32_t, 4> zones{};
  std::int32_t ink = 0;
  // Zones are 32 x 32 blocks: block row zy, block column zx adds to entry zx * (zy + 1).
  for (std::int32_t top = 0; top < glyph.height(); top += 32) {
    const std::int32_t zone_row = top / 32;
    const std::int32_t bottom = std::min(top + 32, glyph.height());
    for (std::int32_t left = 0; left < glyph.width(); left += 32) {
      const std::int32_t count = CountInk(glyph, top, bottom, left, std::min(left + 32, glyph.width())).ink;
      ink += count;
      const std::int32_t index = (left / 32) * (zone_row + 1);
      // Only rasters larger than 64 x 64 could reach past the vector; they are not used.
      if (index < 4) zones[index] += count;
    }
  }
  if (ink == 0) return {};
  for (auto& zone : zones) zone = zone * 10 / ink;
  return zones;
}

void Pattern::compute_zones(const GreyRaster& sample) {
  const auto found = ZonesOf(sample);
  for (std::size_t i = 0; i < found.size(); ++i) zones[i] = is_new ? found[i] : (zones[i] + found[i]) / 2;
}

namespace {

// One row of a blend: the normal blend keeps two thirds of the pattern's grey and takes the
// sample's ink outright; the slow one keeps five sixths, and halves the pattern under ink.
void BlendRow(std::uint8_t* pattern, const std::uint8_t* sample, std::int32_t width, bool slow) {
  std::int32_t x = 0;
#ifdef __SSE2__
  // Sixteen pixels a step, in 16 bits: t / 3 is (t x 0xAAAB) >> 17 and t / 6 that >> 18 for
  // every t below 2^16 that a blend sums (at most 6 x 255).
  const __m128i zero = _mm_setzero_si128();
  const __m128i third = _mm_set1_epi16(static_cast<short>(0xAAAB));
  const auto blend = [&](__m128i p, __m128i s) {
    if (slow) {
      const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(p, 2), p), s);
      return _mm_srli_epi16(_mm_mulhi_epu16(sum, third), 2);
    }
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(p, p), s);
    return _mm_srli_epi16(_mm_mulhi_epu16(sum, third), 1);
  };
  for (; x + 16 <= width; x += 16) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + x));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sample + x));
    const __m128i mixed = _mm_packus_epi16(blend(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(s, zero)),
                                           blend(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(s, zero)));
    const __m128i ink = _mm_cmpeq_epi8(s, zero);
    const __m128i under_ink = slow ? _mm_and_si128(_mm_srli_epi16(p, 1), _mm_set1_epi8(0x7F)) : zero;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pattern + x),
                     _mm_or_si128(_mm_and_si128(ink, under_ink), _mm_andnot_si128(ink, mixed)));
  }
#endif
  for (; x < width; ++x) {
    const unsigned p = pattern[x];
    const unsigned s = sample[x];
    if (slow) {
      pattern[x] = static_cast<std::uint8_t>(s == 0 ? p / 2 : (5 * p + s) / 6);
    } else {
      pattern[x] = static_cast<std::uint8_t>(s == 0 ? 0 : (2 * p + s) / 3);
    }
  }
}

}  // namespace

void Pattern::merge_sample(const GreyRaster& sample, bool slow) {
  for (std::int32_t y = 0; y < raster.height(); ++y)
    BlendRow(raster.scan_line(y), sample.scan_line(y), raster.width(), slow);
  compute_zones(sample);
  is_new = false;
}

bool Pattern::zones_match(const ZoneVector& other, std::int32_t& difference) const {
  return ZonesMatch(zones, other, difference);
}

namespace {

std::int32_t MeanOf(DistanceSums sums) {
  // Nothing to compare (a sample without ink on a pattern without full ink): as far as can be.
  if (sums.count == 0) return 254;
  return static_cast<std::int32_t>(sums.sum / sums.count);
}

template <typename Kernel>
std::int32_t DistanceWith(const GreyRaster& pattern, const GreyRaster& sample, Kernel kernel) {
  const auto width = static_cast<std::size_t>(pattern.width());
  // Equal widths keep both rasters' rows back to back: one call covers them all.
  if (sample.width() == pattern.width() && sample.height() >= pattern.height()) {
    return MeanOf(kernel(pattern.scan_line(0), sample.scan_line(0), width * pattern.height()));
  }
  DistanceSums total;
  for (std::int32_t y = 0; y < pattern.height(); ++y) {
    const DistanceSums row = kernel(pattern.scan_line(y), sample.scan_line(y), width);
    total.sum += row.sum;
    total.count += row.count;
  }
  return MeanOf(total);
}

}  // namespace

std::int32_t Pattern::distance(const GreyRaster& sample) const {
  return DistanceWith(raster, sample, DistanceSumsFast);
}

SampleInk SampleInkOf(const GreyRaster& sample, std::int32_t rows) {
  SampleInk ink;
  rows = std::min(rows, sample.height());
  ink.rows_per_chunk = (rows + SampleInk::kChunks - 1) / SampleInk::kChunks;
  std::uint8_t least_grey = 0xFF;
  for (std::int32_t chunk = 0; chunk < SampleInk::kChunks; ++chunk) {
    ink.before[chunk] = ink.total;
    const std::int32_t top = std::min(chunk * ink.rows_per_chunk, rows);
    const InkCount count = CountInk(sample, top, std::min(top + ink.rows_per_chunk, rows), 0, sample.width());
    ink.total += count.ink;
    least_grey = std::min(least_grey, count.least_grey);
  }
  ink.before[SampleInk::kChunks] = ink.total;
  ink.least_quarter = least_grey == 0xFF ? 255 : least_grey / 4;
  return ink;
}

std::int32_t Pattern::distance_below(const GreyRaster& sample, const SampleInk& ink,
                                            std::int32_t limit) const {
  const std::int32_t width = raster.width();
  const std::int32_t rows_per_chunk = (raster.height() + SampleInk::kChunks - 1) / SampleInk::kChunks;
  if (sample.width() != width || sample.height() < raster.height() || ink.rows_per_chunk != rows_per_chunk ||
      rows_per_chunk == 0) {
    return distance(sample);
  }
  // After a band of rows, the mean to come is at least the smaller of: the sum so far over
  // all the sample's ink plus the pattern-only pixels so far (what is left can only add
  // its pattern greys, which are not negative, and pattern-only pixels of at least the
  // sample's least quarter grey), and that least quarter grey itself.
  DistanceSums total;
  for (std::int32_t chunk = 0; chunk < SampleInk::kChunks; ++chunk) {
    const std::int32_t top = std::min(chunk * ink.rows_per_chunk, raster.height());
    const std::int32_t bottom = std::min(top + ink.rows_per_chunk, raster.height());
    if (top >= bottom) break;
    const std::size_t offset = static_cast<std::size_t>(top) * width;
    const DistanceSums part = DistanceSumsFast(raster.scan_line(0) + offset, sample.scan_line(0) + offset,
                                               static_cast<std::size_t>(bottom - top) * width);
    total.sum += part.sum;
    total.count += part.count;
    if (ink.least_quarter < limit) continue;
    const std::int64_t pattern_only = std::int64_t{total.count} - ink.before[chunk + 1];
    const std::int64_t counted = ink.total + pattern_only;
    if (counted > 0 && std::int64_t{total.sum} >= std::int64_t{limit} * counted) return limit;
  }
  return MeanOf(total);
}

std::int32_t Pattern::distance_plain(const GreyRaster& sample) const {
  return DistanceWith(raster, sample, DistanceSumsPlain);
}

}  // namespace lexavo
