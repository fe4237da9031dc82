// The forms of the floor kernels that distance_bound.h's functions choose among by the CPU
// at hand, one per instruction set. Declared so that each form the CPU runs can be held to
// its plain twin, not only the one the dispatcher picks here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/bank/distance_bound.h"

namespace lexavo {

// What a pattern's blocks and a sample's ink per block give a floor.
struct BlockSums {
  // The sample's ink beyond the pattern's per block times the block's least grey off the
  // pattern's ink: what the sample's ink adds at the least.
  std::int64_t least_added = 0;
  // Pixels only the pattern inks: at the least its ink beyond the sample's per block, at
  // the most its ink or the sample's pixels off the ink per block, whichever is fewer.
  std::int64_t pattern_only_least = 0;
  std::int64_t pattern_only_most = 0;
  bool operator==(const BlockSums&) const = default;
};

// Over blocks [first, first + n) of a pattern and `sample_ink`, a sample's ink per block
// (SampleSummary's `fine` for 4-pixel blocks, `coarse` for 8). Instantiated for 4 and 8.
template <std::int32_t kBlock>
BlockSums BlockSumsPlain(const PatternBlocks<kBlock>& pattern, const std::int8_t* sample_ink, std::size_t first,
                         std::size_t n);

// DistanceFloor of patterns[indices[k]] into floors[k], capped at 255; `floors` holds
// indices.size() entries.
void DistanceFloorsPlain(const std::vector<PatternBlocks<8>>& patterns, std::span<const std::int32_t> indices,
                         const SampleSummary& sample, std::vector<std::uint8_t>& floors);

#if defined(__x86_64__) || defined(__i386__)
// Only where CpuHasAvx2(). `first` and `n` are multiples of 32, and `sample_ink` is
// aligned as SampleSummary's arrays.
template <std::int32_t kBlock>
__attribute__((target("avx2"))) BlockSums BlockSumsAvx2(const PatternBlocks<kBlock>& pattern,
                                                        const std::int8_t* sample_ink, std::size_t first,
                                                        std::size_t n);
void DistanceFloorsAvx2(const std::vector<PatternBlocks<8>>& patterns, std::span<const std::int32_t> indices,
                        const SampleSummary& sample, std::vector<std::uint8_t>& floors);
#endif

}  // namespace lexavo
