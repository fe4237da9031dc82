/*
 * Adds up, over two equal runs of grey bytes, what each pixel pair contributes to a distance, and
 * counts the pairs that contribute. The plain loops define the result; the SSE2 and AVX2 forms
 * compute the same terms for whole vectors, gather them in 64-bit lanes, total these through
 * SumsOfLanes and leave the last pixels to the same plain loops. The Fast functions settle on one
 * form at their first call, or run the plain one on other processors. A change to a term must be
 * made in each form alike, or the result comes to depend on the CPU.
 */
#include "engine/bank/distance_kernel.h"
#include "engine/bank/distance_kernel_variants.h"

#include <algorithm>

#include "engine/base/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LEXAVO_X86 1
#endif

namespace lexavo {

namespace {

// Inline, so that the vector forms run their last few pixels in their own instruction set:
// a call into legacy SSE code with the upper vector halves still live costs a transition.
inline void AddPlain(DistanceSums& result, const std::uint8_t* pattern, const std::uint8_t* sample,
                     std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // Sample ink is tested first, so a pair of ink on ink adds 0 but still counts, and good
    // overlap lowers the mean. Pattern 90 under ink adds 90; pattern 0 under sample 200 adds 50;
    // pattern 90 under sample 200 neither adds nor counts.
    if (sample[i] == 0) {
      result.sum += pattern[i];
      ++result.count;
    } else if (pattern[i] == 0) {
      result.sum += sample[i] / 4;
      ++result.count;
    }
  }
}

// Pattern pixels darker than this are its ink, for the two-sided distance.
constexpr std::uint8_t kPatternInk = 128;

inline void AddTwoSidedPlain(DistanceSums& result, const std::uint8_t* pattern, const std::uint8_t* sample,
                             std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (sample[i] == 0) {
      result.sum += pattern[i];
      ++result.count;
    } else if (pattern[i] < kPatternInk) {
      // The pattern is below 128 here, so the term lies between 127 and 254 and the unsigned
      // subtraction cannot wrap. Pattern 100 adds 154, whatever the sample's grey.
      result.sum += 254u - pattern[i];
      ++result.count;
    }
  }
}

}  // namespace

DistanceSums TwoSidedSumsPlain(const std::uint8_t* pattern, const std::uint8_t* sample, std::size_t n) {
  DistanceSums result;
  AddTwoSidedPlain(result, pattern, sample, n);
  return result;
}

DistanceSums DistanceSumsPlain(const std::uint8_t* pattern, const std::uint8_t* sample, std::size_t n) {
  DistanceSums result;
  AddPlain(result, pattern, sample, n);
  return result;
}

#ifdef LEXAVO_X86
namespace {

// The totals of a kernel's 64-bit lanes of sums and of counted pixels.
DistanceSums SumsOfLanes(__m128i sums, __m128i counts) {
  // Cutting the 64-bit totals to 32 bits wraps just as the plain loop's 32-bit additions do, so
  // the forms agree even past 2^32. At 255 a pixel, that takes more than 16 million pixels.
  DistanceSums result;
  result.sum = static_cast<std::uint32_t>(_mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  result.count =
      static_cast<std::uint32_t>(_mm_cvtsi128_si64(counts) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(counts, counts)));
  return result;
}

// Folds the upper 128 bits onto the lower, which leaves the two lanes that the overload above
// expects.
__attribute__((target("avx2"))) DistanceSums SumsOfLanes(__m256i sums, __m256i counts) {
  return SumsOfLanes(_mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1)),
                     _mm_add_epi64(_mm256_castsi256_si128(counts), _mm256_extracti128_si256(counts, 1)));
}

}  // namespace

// SSE2 is part of every x86-64 CPU, so this is the baseline.
DistanceSums DistanceSumsSse2(const std::uint8_t* pattern, const std::uint8_t* sample, std::size_t n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low6 = _mm_set1_epi8(0x3F);
  const __m128i one = _mm_set1_epi8(1);
  __m128i sums = zero;
  __m128i counts = zero;
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + i));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sample + i));
    const __m128i sample_ink = _mm_cmpeq_epi8(s, zero);
    const __m128i pattern_ink = _mm_cmpeq_epi8(p, zero);
    // There is no shift for single bytes, so 16-bit lanes are shifted and the two bits that fall
    // in from the upper neighbour are masked off. Bytes 200 and 3 form 0x03C8, shifted 0x00F2; the
    // low byte 0xF2 masked with 0x3F gives 50, which is 200 / 4.
    const __m128i quarter = _mm_and_si128(_mm_srli_epi16(s, 2), low6);
    const __m128i added = _mm_or_si128(_mm_and_si128(sample_ink, p),
                                       _mm_andnot_si128(sample_ink, _mm_and_si128(pattern_ink, quarter)));
    // The sum of absolute differences against zero adds eight bytes into each 64-bit lane, at most
    // 2040 a step, so no byte total can overflow.
    sums = _mm_add_epi64(sums, _mm_sad_epu8(added, zero));
    // Masks are 0xFF where a pixel counts; cutting them to 1 makes the sum a number of pixels
    // instead of 255 times that.
    counts = _mm_add_epi64(counts, _mm_sad_epu8(_mm_and_si128(_mm_or_si128(sample_ink, pattern_ink), one), zero));
  }
  DistanceSums result = SumsOfLanes(sums, counts);
  // Fewer than 16 pixels remain, and AddPlain adds them to the totals already in result.
  AddPlain(result, pattern + i, sample + i, n - i);
  return result;
}

__attribute__((target("avx2"))) DistanceSums DistanceSumsAvx2(const std::uint8_t* pattern,
                                                              const std::uint8_t* sample, std::size_t n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low6 = _mm256_set1_epi8(0x3F);
  __m256i sums = zero;
  __m256i counts = zero;
  std::size_t i = 0;
  // Counted pixels gather per byte lane (a mask of -1 counts one) for up to 255 vectors,
  // then fold into the 64-bit totals.
  constexpr std::size_t kBlock = 255 * 32;
  while (i + 32 <= n) {
    // The block ends at a whole number of vectors. With n = 10000 the first block ends at 8160 and
    // the second at 9984, since 1840 is rounded down to 1824; the last 16 pixels go to AddPlain.
    const std::size_t block_end = i + std::min(kBlock, (n - i) & ~std::size_t{31});
    __m256i lane_counts = zero;
    for (; i < block_end; i += 32) {
      const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pattern + i));
      const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sample + i));
      const __m256i sample_ink = _mm256_cmpeq_epi8(s, zero);
      const __m256i pattern_ink = _mm256_cmpeq_epi8(p, zero);
      // A quarter of an ink byte is 0, so the two terms never overlap.
      const __m256i quarter = _mm256_and_si256(_mm256_srli_epi16(s, 2), low6);
      const __m256i added =
          _mm256_or_si256(_mm256_and_si256(pattern_ink, quarter), _mm256_and_si256(sample_ink, p));
      sums = _mm256_add_epi64(sums, _mm256_sad_epu8(added, zero));
      lane_counts = _mm256_sub_epi8(lane_counts, _mm256_or_si256(sample_ink, pattern_ink));
    }
    // The bytes are read as unsigned here, so a lane that counted 255 pixels gives 255, not -1.
    counts = _mm256_add_epi64(counts, _mm256_sad_epu8(lane_counts, zero));
  }
  DistanceSums result = SumsOfLanes(sums, counts);
  AddPlain(result, pattern + i, sample + i, n - i);
  return result;
}

// 16 pixels a step: each pixel's term fits a byte (at most 254), summed by SAD.
DistanceSums TwoSidedSumsSse2(const std::uint8_t* pattern, const std::uint8_t* sample, std::size_t n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i white = _mm_set1_epi8(static_cast<char>(254));
  const __m128i high_bit = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i one = _mm_set1_epi8(1);
  __m128i sums = zero;
  __m128i counts = zero;
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + i));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sample + i));
    const __m128i sample_ink = _mm_cmpeq_epi8(s, zero);
    // A byte is below 128 exactly when its high bit is clear. SSE2 compares bytes for order only
    // as signed numbers, so the bit is tested instead; this must stay in step with kPatternInk.
    const __m128i pattern_ink = _mm_cmpeq_epi8(_mm_and_si128(p, high_bit), zero);
    const __m128i lacking = _mm_andnot_si128(sample_ink, pattern_ink);
    // Where `lacking` is set the pattern is at most 127, so 254 - p is exact. Elsewhere the
    // subtraction may wrap, as for p = 255, but the mask clears those bytes.
    const __m128i terms = _mm_or_si128(_mm_and_si128(sample_ink, p), _mm_and_si128(lacking, _mm_sub_epi8(white, p)));
    sums = _mm_add_epi64(sums, _mm_sad_epu8(terms, zero));
    counts = _mm_add_epi64(counts, _mm_sad_epu8(_mm_and_si128(_mm_or_si128(sample_ink, pattern_ink), one), zero));
  }
  DistanceSums result = SumsOfLanes(sums, counts);
  AddTwoSidedPlain(result, pattern + i, sample + i, n - i);
  return result;
}

// The same steps as the SSE2 form on 32 pixels at a time. Counts go to the 64-bit lanes at each
// step, so no block limit is needed as in DistanceSumsAvx2.
__attribute__((target("avx2"))) DistanceSums TwoSidedSumsAvx2(const std::uint8_t* pattern,
                                                              const std::uint8_t* sample, std::size_t n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i white = _mm256_set1_epi8(static_cast<char>(254));
  const __m256i high_bit = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i one = _mm256_set1_epi8(1);
  __m256i sums = zero;
  __m256i counts = zero;
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pattern + i));
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sample + i));
    const __m256i sample_ink = _mm256_cmpeq_epi8(s, zero);
    const __m256i pattern_ink = _mm256_cmpeq_epi8(_mm256_and_si256(p, high_bit), zero);
    const __m256i lacking = _mm256_andnot_si256(sample_ink, pattern_ink);
    const __m256i terms =
        _mm256_or_si256(_mm256_and_si256(sample_ink, p), _mm256_and_si256(lacking, _mm256_sub_epi8(white, p)));
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(terms, zero));
    counts = _mm256_add_epi64(counts, _mm256_sad_epu8(_mm256_and_si256(_mm256_or_si256(sample_ink, pattern_ink), one), zero));
  }
  DistanceSums result = SumsOfLanes(sums, counts);
  // At most 31 pixels are left; for n below 32 the loop above never runs and this does all the
  // work.
  AddTwoSidedPlain(result, pattern + i, sample + i, n - i);
  return result;
}

DistanceSums TwoSidedSumsFast(const std::uint8_t* pattern, const std::uint8_t* sample, std::size_t n) {
  // The CPU is asked once, when this static is first initialised, which C++ makes safe across
  // threads; later calls only go through the pointer.
  static const auto kernel = CpuHasAvx2() ? TwoSidedSumsAvx2 : TwoSidedSumsSse2;
  return kernel(pattern, sample, n);
}

DistanceSums DistanceSumsFast(const std::uint8_t* pattern, const std::uint8_t* sample, std::size_t n) {
  static const auto kernel = CpuHasAvx2() ? DistanceSumsAvx2 : DistanceSumsSse2;
  return kernel(pattern, sample, n);
}
#else
// Without the x86 forms, the Fast names still exist, so callers need no condition of their own.
DistanceSums DistanceSumsFast(const std::uint8_t* pattern, const std::uint8_t* sample, std::size_t n) {
  return DistanceSumsPlain(pattern, sample, n);
}

DistanceSums TwoSidedSumsFast(const std::uint8_t* pattern, const std::uint8_t* sample, std::size_t n) {
  return TwoSidedSumsPlain(pattern, sample, n);
}
#endif

}  // namespace lexavo
