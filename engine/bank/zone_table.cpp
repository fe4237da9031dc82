#include "engine/bank/zone_table.h"
#include "engine/bank/zone_table_variants.h"

#include <algorithm>
#include <array>

#include "engine/base/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LEXAVO_X86 1
#endif

namespace lexavo {

namespace {

// A glyph's zones are tenths, 0..10. A pattern entry clamped to [-4, 14] keeps every
// difference below 4 as it is and leaves every other one at least 4; biased by 4, each
// fits a byte.
constexpr std::int32_t kGlyphLeast = 0;
constexpr std::int32_t kGlyphMost = 10;
constexpr std::int32_t kBias = 4;

std::uint32_t Pack(const ZoneVector& zones, std::int32_t least, std::int32_t most) {
  std::uint32_t packed = 0;
  for (std::size_t i = 0; i < 4; ++i)
    packed |= static_cast<std::uint32_t>(std::clamp(zones[i], least, most) + kBias) << (8 * i);
  return packed;
}

bool PackedMatch(std::uint32_t a, std::uint32_t b) {
  std::int32_t difference = 0;
  for (int i = 0; i < 4; ++i) {
    const auto x = static_cast<std::int32_t>((a >> (8 * i)) & 0xFF);
    const auto y = static_cast<std::int32_t>((b >> (8 * i)) & 0xFF);
    difference += x > y ? x - y : y - x;
  }
  return difference < 4;
}

// Entries [from, count) one by one, after the `found` already in `passed`.
std::size_t AddPassing(const std::uint32_t* entries, std::size_t from, std::size_t count, std::uint32_t probe,
                       std::int32_t* passed, std::size_t found) {
  for (std::size_t i = from; i < count; ++i)
    if (PackedMatch(entries[i], probe)) passed[found++] = static_cast<std::int32_t>(i);
  return found;
}

#ifdef LEXAVO_X86
// For each mask of eight lanes, the set lanes' numbers one a byte, lowest first.
constexpr std::array<std::uint64_t, 256> kSetLanes = [] {
  std::array<std::uint64_t, 256> lanes{};
  for (std::uint32_t mask = 0; mask < 256; ++mask) {
    int filled = 0;
    for (std::uint64_t lane = 0; lane < 8; ++lane)
      if ((mask >> lane & 1u) != 0) lanes[mask] |= lane << (8 * filled++);
  }
  return lanes;
}();
#endif

}  // namespace

std::uint32_t PackedEntry(const ZoneVector& zones) { return Pack(zones, kGlyphLeast - kBias, kGlyphMost + kBias); }

std::uint32_t PackedProbe(const ZoneVector& glyph) { return Pack(glyph, kGlyphLeast, kGlyphMost); }

std::size_t PassingEntriesPlain(const std::uint32_t* entries, std::size_t count, std::uint32_t probe,
                                std::int32_t* passed) {
  return AddPassing(entries, 0, count, probe, passed, 0);
}

#ifdef LEXAVO_X86
// Writes the indices that pass without a branch a pattern, eight at a time, and the last
// few the plain way.
__attribute__((target("avx2"))) std::size_t PassingEntriesAvx2(const std::uint32_t* entries, std::size_t count,
                                                               std::uint32_t glyph, std::int32_t* passed) {
  const __m256i probe = _mm256_set1_epi32(static_cast<int>(glyph));
  const __m256i ones8 = _mm256_set1_epi8(1);
  const __m256i ones16 = _mm256_set1_epi16(1);
  const __m256i four = _mm256_set1_epi32(4);
  const __m256i step = _mm256_set1_epi32(8);
  __m256i indices = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  std::size_t found = 0;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entries + i));
    const __m256i apart = _mm256_sub_epi8(_mm256_max_epu8(e, probe), _mm256_min_epu8(e, probe));
    const __m256i sums = _mm256_madd_epi16(_mm256_maddubs_epi16(apart, ones8), ones16);
    const auto mask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(four, sums))));
    const __m256i lanes = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(kSetLanes[mask])));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(passed + found), _mm256_permutevar8x32_epi32(indices, lanes));
    found += static_cast<std::size_t>(__builtin_popcount(mask));
    indices = _mm256_add_epi32(indices, step);
  }
  return AddPassing(entries, i, count, glyph, passed, found);
}
#endif

std::uint32_t ZoneTable::Packed(const ZoneVector& zones) { return PackedEntry(zones); }

std::size_t ZoneTable::matching(const ZoneVector& glyph, std::vector<std::int32_t>& passed) const {
  const std::uint32_t probe = PackedProbe(glyph);
  // Room for every entry and a vector's worth more, so that no index written grows it.
  if (passed.size() < entries_.size() + 8) passed.resize(entries_.size() + 8);
#ifdef LEXAVO_X86
  if (CpuHasAvx2()) return PassingEntriesAvx2(entries_.data(), entries_.size(), probe, passed.data());
#endif
  return PassingEntriesPlain(entries_.data(), entries_.size(), probe, passed.data());
}

}  // namespace lexavo
