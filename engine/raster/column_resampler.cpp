/*
 * Maps each destination column onto a run of source columns and writes the AND of that run's
 * bytes. The plan for a pair of lengths has to be made before rows are resampled. Each row then
 * goes through the shuffle if the plan allowed it, else through the plain loop.
 */
#include "engine/raster/column_resampler.h"

#include <algorithm>

#include "engine/base/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LEXAVO_X86 1
#endif

namespace lexavo {

// A new pair of lengths needs a dest_len above zero, since it is the divisor. For 7 source columns
// onto 3, the step is 2 with remainder 1, and the runs are 0-1, 2-3 and 4-6: the remainder reaches
// 3 at the last index and adds the extra column there.
bool RunMap::plan(std::int32_t dest_len, std::int32_t source_len) {
  if (dest_len == dest_len_ && source_len == source_len_) return false;
  dest_len_ = dest_len;
  source_len_ = source_len;
  first_.resize(static_cast<std::size_t>(dest_len));
  last_.resize(static_cast<std::size_t>(dest_len));
  // Stepped without a division per index.
  const std::int32_t step = source_len / dest_len;
  const std::int32_t step_remainder = source_len % dest_len;
  widest_ = 1;
  std::int32_t from = 0;
  std::int32_t remainder = 0;
  for (std::int32_t d = 0; d < dest_len; ++d) {
    std::int32_t to = from + step;
    remainder += step_remainder;
    if (remainder >= dest_len) {
      remainder -= dest_len;
      ++to;
    }
    // When stretching, the step is 0 and a run could be empty; it then takes the one column at
    // `from`. Two columns onto four give 0, 0, 1, 1.
    const std::int32_t count = std::max(to - from, 1);
    first_[d] = from;
    last_[d] = from + count - 1;
    widest_ = std::max(widest_, count);
    from = to;
  }
  return true;
}

void ColumnResampler::plan(std::int32_t dest_len, std::int32_t source_len) {
  // On false the lengths are those of the last plan, so blocks_ and shuffles_ still fit them.
  if (!runs_.plan(dest_len, source_len)) return;
  // The shuffle ANDs the two ends of a run: runs of three or more go the plain way.
  shuffles_ = CpuHasSsse3() && runs_.widest() <= 2;
  if (!shuffles_) return;

  blocks_.resize(static_cast<std::size_t>(output_length() / kBlock));
  // The byte shuffle yields zero for an index with its top bit set, so the OR of the two halves
  // leaves just the byte that was picked.
  constexpr std::uint8_t kNothing = 0x80;
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    Block& block = blocks_[b];
    const std::int32_t start = static_cast<std::int32_t>(b) * kBlock;
    block.base = runs_.first(start);
    for (std::int32_t k = 0; k < kBlock; ++k) {
      const std::int32_t d = start + k;
      std::uint8_t first_low = kNothing, first_high = kNothing, last_low = kNothing, last_high = kNothing;
      if (d < dest_len) {
        // Runs never move left, so offsets from the block's first column are not negative. Offset
        // 18 becomes index 2 in the high half, and the low index stays at kNothing.
        const std::int32_t first = runs_.first(d) - block.base;
        const std::int32_t last = runs_.last(d) - block.base;
        if (last >= 2 * kBlock) {
          // Shrinking by nearly two: this block's runs span more than one window.
          shuffles_ = false;
          return;
        }
        (first < kBlock ? first_low : first_high) = static_cast<std::uint8_t>(first % kBlock);
        (last < kBlock ? last_low : last_high) = static_cast<std::uint8_t>(last % kBlock);
      }
      block.first_low[k] = first_low;
      block.first_high[k] = first_high;
      block.last_low[k] = last_low;
      block.last_high[k] = last_high;
    }
  }
}

void ColumnResampler::resample_plain(const std::uint8_t* source, std::uint8_t* out) const {
  for (std::int32_t d = 0; d < runs_.dest_length(); ++d) {
    std::uint8_t value = 0xFF;
    for (std::int32_t s = runs_.first(d); s <= runs_.last(d); ++s) value &= source[s];
    out[d] = value;
  }
}

#ifdef LEXAVO_X86
namespace {

// Block is private to ColumnResampler and cannot be named here, so its type is deduced. The target
// attribute allows SSSE3 in this function alone, which is why the caller must have checked the CPU
// first.
template <typename Block>
__attribute__((target("ssse3"))) void ResampleBlocks(const std::vector<Block>& blocks, const std::uint8_t* source,
                                                     std::uint8_t* out) {
  auto mask = [](const auto& bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data())); };
  for (const Block& block : blocks) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + block.base));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + block.base + 16));
    const __m128i first =
        _mm_or_si128(_mm_shuffle_epi8(low, mask(block.first_low)), _mm_shuffle_epi8(high, mask(block.first_high)));
    const __m128i last =
        _mm_or_si128(_mm_shuffle_epi8(low, mask(block.last_low)), _mm_shuffle_epi8(high, mask(block.last_high)));
    // Whole blocks are stored even at the end of the row: 20 columns write 32 bytes, the last 12
    // of them zero.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_and_si128(first, last));
    out += 16;
  }
}

}  // namespace
#endif

void ColumnResampler::resample(const std::uint8_t* source, std::uint8_t* out) const {
#ifdef LEXAVO_X86
  if (shuffles_) {
    ResampleBlocks(blocks_, source, out);
    return;
  }
#endif
  resample_plain(source, out);
}

}  // namespace lexavo
