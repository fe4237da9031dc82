#include "engine/bank/distance_bound.h"
#include "engine/bank/distance_bound_variants.h"

#include <algorithm>
#include <cstring>

#include "engine/bank/distance_kernel.h"
#include "engine/bank/pattern.h"
#include "engine/base/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LEXAVO_X86 1
#endif

namespace lexavo {

namespace {

// Ink pixels of each 4 x 4 block of the sample's first kBoundedSize rows, row by row of blocks.
void CountFineInk(const GreyRaster& sample, std::int8_t* fine) {
  constexpr std::int32_t kBlocks = PatternBlocks<4>::kPerSide;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi8(1);
  const __m128i low_bytes = _mm_set1_epi16(0x00FF);
  const __m128i ones16 = _mm_set1_epi16(1);
  for (std::int32_t block_row = 0; block_row < kBlocks; ++block_row) {
    // Per column, the ink of the block row's four rows (at most 4 a byte).
    __m128i columns[4] = {zero, zero, zero, zero};
    for (std::int32_t y = block_row * 4; y < block_row * 4 + 4; ++y) {
      const std::uint8_t* row = sample.scan_line(y);
      for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16 * part));
        columns[part] = _mm_add_epi8(columns[part], _mm_and_si128(_mm_cmpeq_epi8(bytes, zero), one));
      }
    }
    // Sums of four neighbouring columns: pairs of bytes into 16-bit lanes, pairs of those
    // into 32-bit lanes, then packed back to one byte a block.
    __m128i blocks[4];
    for (int part = 0; part < 4; ++part) {
      const __m128i pairs = _mm_add_epi16(_mm_and_si128(columns[part], low_bytes), _mm_srli_epi16(columns[part], 8));
      blocks[part] = _mm_madd_epi16(pairs, ones16);
    }
    const __m128i packed =
        _mm_packs_epi16(_mm_packs_epi32(blocks[0], blocks[1]), _mm_packs_epi32(blocks[2], blocks[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(fine + 16 * block_row), packed);
  }
#else
  std::fill(fine, fine + kBlocks * kBlocks, 0);
  for (std::int32_t y = 0; y < kBoundedSize; ++y) {
    const std::uint8_t* row = sample.scan_line(y);
    for (std::int32_t x = 0; x < kBoundedSize; ++x)
      if (row[x] == kInk) ++fine[(y / 4) * kBlocks + x / 4];
  }
#endif
}
// The distance is (A + B) / (ink + N): A the pattern's grey under the sample's ink, at
// least least_added; B what the N pattern-only pixels add, at least q = least_quarter
// each. (A + q N) / (ink + N) moves towards q as N grows, so the floor takes the fewest
// pattern-only pixels when A / ink lies below q and the most when above. `sum` and
// `count` are what the pixels summed exactly so far add to the distance's two sides, and
// `ink` is the sample's ink in the blocks of `sums`.
inline std::int32_t FloorOf(const BlockSums& sums, std::int64_t ink, std::int64_t sum, std::int64_t count,
                            std::int64_t q) {
  const std::int64_t known = count + ink;
  if (known == 0) return 0;
  const std::int64_t added = sum + sums.least_added;
  const std::int64_t n = added >= q * known ? sums.pattern_only_most : sums.pattern_only_least;
  // In doubles, which divide faster than integers: both sides are below 2^22, so the
  // rounded quotient never reaches the next whole number and the floor is exact.
  return static_cast<std::int32_t>(static_cast<double>(added + q * n) / static_cast<double>(known + n));
}

inline std::int32_t FloorOf(const BlockSums& sums, const SampleSummary& sample) {
  if (sample.ink == 0) return 0;
  return FloorOf(sums, sample.ink, 0, 0, sample.least_quarter);
}

template <std::int32_t kBlock>
std::int32_t FloorWith(const PatternBlocks<kBlock>& pattern, const std::int8_t* sample_ink,
                       const SampleSummary& sample) {
#ifdef LEXAVO_X86
  static const bool avx2 = CpuHasAvx2();
  if (avx2) return FloorOf(BlockSumsAvx2(pattern, sample_ink, 0, PatternBlocks<kBlock>::kCount), sample);
#endif
  return FloorOf(BlockSumsPlain(pattern, sample_ink, 0, PatternBlocks<kBlock>::kCount), sample);
}

#ifdef LEXAVO_X86
// The block sums of one pattern against the sample's 8-pixel blocks (`s0`, `s1`): what the
// sample's ink adds at the least in eight 32-bit lanes, and the pattern-only pixels at the
// least and at the most side by side in the 32-bit halves of four 64-bit lanes.
__attribute__((target("avx2"))) inline void CoarseSumsAvx2(const PatternBlocks<8>& pattern, __m256i s0, __m256i s1,
                                                           __m256i& added, __m256i& only_most) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ones16 = _mm256_set1_epi16(1);
  const __m256i pixels = _mm256_set1_epi8(64);
  const __m256i l0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern.least_off_ink.data()));
  const __m256i l1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern.least_off_ink.data() + 32));
  const __m256i p0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern.ink.data()));
  const __m256i p1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern.ink.data() + 32));
  added = _mm256_add_epi32(_mm256_madd_epi16(_mm256_maddubs_epi16(l0, _mm256_subs_epu8(s0, p0)), ones16),
                           _mm256_madd_epi16(_mm256_maddubs_epi16(l1, _mm256_subs_epu8(s1, p1)), ones16));
  const __m256i only = _mm256_add_epi64(_mm256_sad_epu8(_mm256_subs_epu8(p0, s0), zero),
                                        _mm256_sad_epu8(_mm256_subs_epu8(p1, s1), zero));
  const __m256i most =
      _mm256_add_epi64(_mm256_sad_epu8(_mm256_min_epu8(p0, _mm256_sub_epi8(pixels, s0)), zero),
                       _mm256_sad_epu8(_mm256_min_epu8(p1, _mm256_sub_epi8(pixels, s1)), zero));
  only_most = _mm256_or_si256(only, _mm256_slli_epi64(most, 32));
}

#endif

// The least grey off the ink of each 4 x 4 block of a kBoundedSize square raster (255 for a
// block all ink), row by row of blocks.
void LeastOffInkOfFineBlocks(const GreyRaster& raster, std::uint8_t* least) {
  constexpr std::int32_t kBlocks = PatternBlocks<4>::kPerSide;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i low_byte = _mm_set1_epi32(0xFF);
  // Ink read as white, which no least grey goes above.
  const auto off_ink = [&](const std::uint8_t* pixels) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    return _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, zero));
  };
  for (std::int32_t block_row = 0; block_row < kBlocks; ++block_row) {
    // Per column, the least of the block row's four rows.
    __m128i columns[4];
    for (int part = 0; part < 4; ++part) columns[part] = off_ink(raster.scan_line(block_row * 4) + 16 * part);
    for (std::int32_t y = block_row * 4 + 1; y < block_row * 4 + 4; ++y) {
      const std::uint8_t* row = raster.scan_line(y);
      for (int part = 0; part < 4; ++part) columns[part] = _mm_min_epu8(columns[part], off_ink(row + 16 * part));
    }
    // The least of four neighbouring columns lands in the low byte of their 32-bit lane.
    __m128i blocks[4];
    for (int part = 0; part < 4; ++part) {
      __m128i m = _mm_min_epu8(columns[part], _mm_srli_epi32(columns[part], 8));
      m = _mm_min_epu8(m, _mm_srli_epi32(m, 16));
      blocks[part] = _mm_and_si128(m, low_byte);
    }
    const __m128i packed =
        _mm_packus_epi16(_mm_packs_epi32(blocks[0], blocks[1]), _mm_packs_epi32(blocks[2], blocks[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(least + 16 * block_row), packed);
  }
#else
  std::fill(least, least + kBlocks * kBlocks, 0xFF);
  for (std::int32_t y = 0; y < kBoundedSize; ++y) {
    const std::uint8_t* row = raster.scan_line(y);
    for (std::int32_t x = 0; x < kBoundedSize; ++x) {
      std::uint8_t& block = least[(y / 4) * kBlocks + x / 4];
      if (row[x] != kInk) block = std::min(block, row[x]);
    }
  }
#endif
}

#ifdef LEXAVO_X86
// Thirty-two floors a step, tested at once; only the few in range are written.
__attribute__((target("avx2"))) std::size_t FloorsInRangeAvx2(const std::uint8_t* floors, std::size_t n,
                                                             std::int32_t from, std::int32_t span,
                                                             std::uint32_t* taken) {
  // (floor - from) as bytes wraps a floor under `from` round past the span, as in
  // FloorsInRangePlain; it is in range when no more than span - 1.
  const __m256i low = _mm256_set1_epi8(static_cast<char>(from));
  const __m256i most = _mm256_set1_epi8(static_cast<char>(span - 1));
  std::size_t count = 0;
  std::size_t k = 0;
  for (; k + 32 <= n; k += 32) {
    const __m256i off = _mm256_sub_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(floors + k)), low);
    auto in_range = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(off, most), off)));
    while (in_range != 0) {
      taken[count++] = static_cast<std::uint32_t>(k) + static_cast<std::uint32_t>(__builtin_ctz(in_range));
      in_range &= in_range - 1;
    }
  }
  const std::size_t tail = FloorsInRangePlain(floors + k, n - k, from, span, taken + count);
  for (std::size_t t = count; t < count + tail; ++t) taken[t] += static_cast<std::uint32_t>(k);
  return count + tail;
}
#endif

}  // namespace

template <std::int32_t kBlock>
BlockSums BlockSumsPlain(const PatternBlocks<kBlock>& pattern, const std::int8_t* sample_ink, std::size_t first,
                         std::size_t n) {
  constexpr std::int32_t kPixels = kBlock * kBlock;
  BlockSums sums;
  for (std::size_t i = first; i < first + n; ++i) {
    sums.least_added += std::int64_t{pattern.least_off_ink[i]} * std::max(0, sample_ink[i] - pattern.ink[i]);
    sums.pattern_only_least += std::max(0, pattern.ink[i] - sample_ink[i]);
    sums.pattern_only_most += std::min(int{pattern.ink[i]}, kPixels - sample_ink[i]);
  }
  return sums;
}
template BlockSums BlockSumsPlain<4>(const PatternBlocks<4>&, const std::int8_t*, std::size_t, std::size_t);
template BlockSums BlockSumsPlain<8>(const PatternBlocks<8>&, const std::int8_t*, std::size_t, std::size_t);

#ifdef LEXAVO_X86
// Sample ink per block is at most 64, so the byte products summed in pairs (at most
// 2 x 255 x 64) fit 16 signed bits.
template <std::int32_t kBlock>
__attribute__((target("avx2"))) BlockSums BlockSumsAvx2(const PatternBlocks<kBlock>& pattern,
                                                        const std::int8_t* sample_ink, std::size_t first,
                                                        std::size_t n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ones16 = _mm256_set1_epi16(1);
  const __m256i pixels = _mm256_set1_epi8(static_cast<char>(kBlock * kBlock));
  __m256i added = zero;
  __m256i only = zero;
  __m256i most = zero;
  for (std::size_t i = first; i < first + n; i += 32) {
    const __m256i l = _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern.least_off_ink.data() + i));
    const __m256i p = _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern.ink.data() + i));
    const __m256i s = _mm256_load_si256(reinterpret_cast<const __m256i*>(sample_ink + i));
    added = _mm256_add_epi32(added, _mm256_madd_epi16(_mm256_maddubs_epi16(l, _mm256_subs_epu8(s, p)), ones16));
    only = _mm256_add_epi64(only, _mm256_sad_epu8(_mm256_subs_epu8(p, s), zero));
    most = _mm256_add_epi64(most, _mm256_sad_epu8(_mm256_min_epu8(p, _mm256_sub_epi8(pixels, s)), zero));
  }
  const __m128i added4 = _mm_add_epi32(_mm256_castsi256_si128(added), _mm256_extracti128_si256(added, 1));
  const __m128i added2 = _mm_add_epi32(added4, _mm_shuffle_epi32(added4, 0x4E));
  const __m128i added1 = _mm_add_epi32(added2, _mm_shuffle_epi32(added2, 0xB1));
  const __m128i only2 = _mm_add_epi64(_mm256_castsi256_si128(only), _mm256_extracti128_si256(only, 1));
  const __m128i most2 = _mm_add_epi64(_mm256_castsi256_si128(most), _mm256_extracti128_si256(most, 1));
  BlockSums sums;
  sums.least_added = _mm_cvtsi128_si32(added1);
  sums.pattern_only_least = _mm_cvtsi128_si64(_mm_add_epi64(only2, _mm_unpackhi_epi64(only2, only2)));
  sums.pattern_only_most = _mm_cvtsi128_si64(_mm_add_epi64(most2, _mm_unpackhi_epi64(most2, most2)));
  return sums;
}
template BlockSums BlockSumsAvx2<4>(const PatternBlocks<4>&, const std::int8_t*, std::size_t, std::size_t);
template BlockSums BlockSumsAvx2<8>(const PatternBlocks<8>&, const std::int8_t*, std::size_t, std::size_t);
#endif

void DistanceFloorsPlain(const std::vector<PatternBlocks<8>>& patterns, std::span<const std::int32_t> indices,
                         const SampleSummary& sample, std::vector<std::uint8_t>& floors) {
  for (std::size_t k = 0; k < indices.size(); ++k) {
    const std::int32_t floor = FloorOf(BlockSumsPlain(patterns[static_cast<std::size_t>(indices[k])],
                                                      sample.coarse.data(), 0, PatternBlocks<8>::kCount),
                                       sample);
    floors[k] = static_cast<std::uint8_t>(std::min(floor, 255));
  }
}

#ifdef LEXAVO_X86
// Four patterns a step: their sums are folded together and FloorOf runs on all four at
// once, in the same integer and double steps, so each floor is the one FloorOf gives.
__attribute__((target("avx2"))) void DistanceFloorsAvx2(const std::vector<PatternBlocks<8>>& patterns,
                                                        std::span<const std::int32_t> indices,
                                                        const SampleSummary& sample, std::vector<std::uint8_t>& floors) {
  if (sample.ink == 0) {
    std::fill(floors.begin(), floors.end(), std::uint8_t{0});
    return;
  }
  const __m256i s0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(sample.coarse.data()));
  const __m256i s1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(sample.coarse.data() + 32));
  const std::int32_t q = sample.least_quarter;
  const __m128i threshold = _mm_set1_epi32(q * sample.ink - 1);
  const __m128i quarter = _mm_set1_epi32(q);
  const __m128i ink = _mm_set1_epi32(sample.ink);
  const __m128i most_high = _mm_set1_epi32(255);
  const __m256i halves = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  std::size_t k = 0;
  for (; k + 4 <= indices.size(); k += 4) {
    __m256i added[4];
    __m256i only_most[4];
    for (std::size_t j = 0; j < 4; ++j)
      CoarseSumsAvx2(patterns[static_cast<std::size_t>(indices[k + j])], s0, s1, added[j], only_most[j]);
    // Lane j of `sums`: pattern j's least added.
    const __m256i h = _mm256_hadd_epi32(_mm256_hadd_epi32(added[0], added[1]), _mm256_hadd_epi32(added[2], added[3]));
    const __m128i sums = _mm_add_epi32(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
    // 64-bit lane j: pattern j's pattern-only least (low half) and most (high half).
    const __m256i t01 = _mm256_add_epi64(_mm256_unpacklo_epi64(only_most[0], only_most[1]),
                                         _mm256_unpackhi_epi64(only_most[0], only_most[1]));
    const __m256i t23 = _mm256_add_epi64(_mm256_unpacklo_epi64(only_most[2], only_most[3]),
                                         _mm256_unpackhi_epi64(only_most[2], only_most[3]));
    const __m256i pairs =
        _mm256_add_epi64(_mm256_permute2x128_si256(t01, t23, 0x20), _mm256_permute2x128_si256(t01, t23, 0x31));
    const __m256i split = _mm256_permutevar8x32_epi32(pairs, halves);
    const __m128i least_n = _mm256_castsi256_si128(split);
    const __m128i most_n = _mm256_extracti128_si256(split, 1);
    const __m128i n = _mm_blendv_epi8(least_n, most_n, _mm_cmpgt_epi32(sums, threshold));
    const __m256d numerator = _mm256_cvtepi32_pd(_mm_add_epi32(sums, _mm_mullo_epi32(quarter, n)));
    const __m256d denominator = _mm256_cvtepi32_pd(_mm_add_epi32(ink, n));
    const __m128i floor = _mm_min_epi32(_mm256_cvttpd_epi32(_mm256_div_pd(numerator, denominator)), most_high);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(floor, floor), _mm_setzero_si128());
    const auto four = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
    std::memcpy(floors.data() + k, &four, sizeof four);
  }
  for (; k < indices.size(); ++k) {
    const std::int32_t floor = FloorOf(BlockSumsAvx2(patterns[static_cast<std::size_t>(indices[k])],
                                                     sample.coarse.data(), 0, PatternBlocks<8>::kCount),
                                       sample);
    floors[k] = static_cast<std::uint8_t>(std::min(floor, 255));
  }
}
#endif

template <>
PatternBlocks<4> BlocksOfPattern<4>(const GreyRaster& pattern) {
  PatternBlocks<4> blocks;
  if (pattern.width() != kBoundedSize || pattern.height() != kBoundedSize) return blocks;
  LeastOffInkOfFineBlocks(pattern, blocks.least_off_ink.data());
  // A block's ink is at most 16 pixels, so the sample's signed counts carry it unchanged.
  CountFineInk(pattern, reinterpret_cast<std::int8_t*>(blocks.ink.data()));
  return blocks;
}

PatternBlocks<8> CoarseBlocksOf(const PatternBlocks<4>& fine) {
  constexpr std::int32_t kFine = PatternBlocks<4>::kPerSide;
  constexpr std::int32_t kCoarse = PatternBlocks<8>::kPerSide;
  PatternBlocks<8> blocks;
  blocks.least_off_ink.fill(0xFF);
  for (std::int32_t y = 0; y < kFine; ++y) {
    for (std::int32_t x = 0; x < kFine; ++x) {
      const auto from = static_cast<std::size_t>(y * kFine + x);
      const auto to = static_cast<std::size_t>((y / 2) * kCoarse + x / 2);
      blocks.least_off_ink[to] = std::min(blocks.least_off_ink[to], fine.least_off_ink[from]);
      blocks.ink[to] = static_cast<std::uint8_t>(blocks.ink[to] + fine.ink[from]);
    }
  }
  return blocks;
}

// From the 4-pixel blocks: each 8-pixel block is four of them.
template <>
PatternBlocks<8> BlocksOfPattern<8>(const GreyRaster& pattern) {
  return CoarseBlocksOf(BlocksOfPattern<4>(pattern));
}

SampleSummary SummaryOfSample(const GreyRaster& sample, std::int32_t least_quarter) {
  SampleSummary summary;
  if (sample.width() != kBoundedSize || sample.height() < kBoundedSize) return summary;
  summary.least_quarter = least_quarter;
  CountFineInk(sample, summary.fine.data());
  constexpr std::int32_t kFine = PatternBlocks<4>::kPerSide;
  constexpr std::int32_t kCoarse = PatternBlocks<8>::kPerSide;
  // Row by row of blocks: its ink to its band, and its pairs of blocks to the coarse row.
  for (std::int32_t y = 0; y < kFine; ++y) {
    const std::int8_t* fine = summary.fine.data() + y * kFine;
    std::int8_t* coarse = summary.coarse.data() + (y / 2) * kCoarse;
    std::int32_t row_ink = 0;
    for (std::int32_t x = 0; x < kFine; ++x) row_ink += fine[x];
    for (std::int32_t x = 0; x < kCoarse; ++x)
      coarse[x] = static_cast<std::int8_t>(coarse[x] + fine[2 * x] + fine[2 * x + 1]);
    summary.band_ink[static_cast<std::size_t>(y / (kFine / SampleInk::kChunks))] += row_ink;
  }
  for (const std::int32_t band : summary.band_ink) summary.ink += band;
  return summary;
}

std::int32_t DistanceFloor(const PatternBlocks<8>& pattern, const SampleSummary& sample) {
  return FloorWith(pattern, sample.coarse.data(), sample);
}

std::int32_t DistanceFloor(const PatternBlocks<4>& pattern, const SampleSummary& sample) {
  return FloorWith(pattern, sample.fine.data(), sample);
}

void DistanceFloors(const std::vector<PatternBlocks<8>>& patterns, std::span<const std::int32_t> indices,
                    const SampleSummary& sample, std::vector<std::uint8_t>& floors) {
  floors.resize(indices.size());
#ifdef LEXAVO_X86
  static const bool avx2 = CpuHasAvx2();
  if (avx2) {
    DistanceFloorsAvx2(patterns, indices, sample, floors);
    return;
  }
#endif
  DistanceFloorsPlain(patterns, indices, sample, floors);
}

std::size_t FloorsInRangePlain(const std::uint8_t* floors, std::size_t n, std::int32_t from, std::int32_t span,
                               std::uint32_t* taken) {
  // Without a branch each: one comparison tells both ends, as a floor under `from` wraps
  // round past the span.
  const auto low = static_cast<std::uint32_t>(from);
  const auto width = static_cast<std::uint32_t>(span);
  std::size_t count = 0;
  for (std::size_t k = 0; k < n; ++k) {
    taken[count] = static_cast<std::uint32_t>(k);
    count += floors[k] - low < width ? 1 : 0;
  }
  return count;
}

std::size_t FloorsInRangeFast(const std::uint8_t* floors, std::size_t n, std::int32_t from, std::int32_t span,
                              std::uint32_t* taken) {
#ifdef LEXAVO_X86
  static const bool avx2 = CpuHasAvx2();
  if (avx2) return FloorsInRangeAvx2(floors, n, from, span, taken);
#endif
  return FloorsInRangePlain(floors, n, from, span, taken);
}

std::int32_t BandedDistanceBelow(const std::uint8_t* pattern, const PatternBlocks<4>& blocks, const GreyRaster& sample,
                                 const SampleSummary& summary, std::int32_t limit) {
  constexpr std::int32_t kBands = SampleInk::kChunks;
  constexpr std::int32_t kRows = kBoundedSize / kBands;
  constexpr std::size_t kBlocksPerBand = PatternBlocks<4>::kCount / kBands;
  // The floors' sums and the sample's ink of bands b and after.
  std::array<BlockSums, kBands + 1> rest{};
  std::array<std::int64_t, kBands + 1> rest_ink{};
  for (std::int32_t band = kBands - 1; band >= 1; --band) {
    const std::size_t first = static_cast<std::size_t>(band) * kBlocksPerBand;
#ifdef LEXAVO_X86
    static const bool avx2 = CpuHasAvx2();
    const BlockSums part = avx2 ? BlockSumsAvx2(blocks, summary.fine.data(), first, kBlocksPerBand)
                                : BlockSumsPlain(blocks, summary.fine.data(), first, kBlocksPerBand);
#else
    const BlockSums part = BlockSumsPlain(blocks, summary.fine.data(), first, kBlocksPerBand);
#endif
    const auto b = static_cast<std::size_t>(band);
    rest[b].least_added = rest[b + 1].least_added + part.least_added;
    rest[b].pattern_only_least = rest[b + 1].pattern_only_least + part.pattern_only_least;
    rest[b].pattern_only_most = rest[b + 1].pattern_only_most + part.pattern_only_most;
    rest_ink[b] = rest_ink[b + 1] + summary.band_ink[b];
  }
  std::int64_t sum = 0;
  std::int64_t count = 0;
  for (std::int32_t band = 0; band < kBands; ++band) {
    const auto b = static_cast<std::size_t>(band);
    if (band > 0 && FloorOf(rest[b], rest_ink[b], sum, count, summary.least_quarter) >= limit) return limit;
    const std::size_t offset = static_cast<std::size_t>(band * kRows) * kBoundedSize;
    const DistanceSums part = DistanceSumsFast(pattern + offset, sample.scan_line(0) + offset,
                                               static_cast<std::size_t>(kRows) * kBoundedSize);
    sum += part.sum;
    count += part.count;
  }
  // As Pattern::distance: nothing to compare is as far as can be.
  return count == 0 ? 254 : static_cast<std::int32_t>(sum / count);
}

}  // namespace lexavo
