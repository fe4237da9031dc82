// Cheap floors under the pattern distance, from block summaries of pattern and sample: a
// bank of thousands of patterns then needs the full 64 x 64 distance only for the few that
// can still come near. A floor never exceeds the distance, so pruning by it changes no answer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/raster/grey_raster.h"

namespace lexavo {

// The side of the rasters the summaries are made for; others get no floor.
inline constexpr std::int32_t kBoundedSize = 64;

// A pattern's raster in square blocks of `kBlock` pixels: how many of each block's pixels
// are ink, and the least grey of the others (255 when there are none). A sample's ink beyond
// the pattern's in a block lands on those others, so it adds at least that grey a pixel.
template <std::int32_t kBlock>
struct PatternBlocks {
  static constexpr std::int32_t kPerSide = kBoundedSize / kBlock;
  static constexpr std::size_t kCount = kPerSide * kPerSide;
  alignas(32) std::array<std::uint8_t, kCount> least_off_ink{};
  alignas(32) std::array<std::uint8_t, kCount> ink{};
};

// The blocks of a pattern's raster; all 0, which gives no floor, unless it is kBoundedSize
// square.
template <std::int32_t kBlock>
PatternBlocks<kBlock> BlocksOfPattern(const GreyRaster& pattern);
template <>
PatternBlocks<4> BlocksOfPattern<4>(const GreyRaster& pattern);
template <>
PatternBlocks<8> BlocksOfPattern<8>(const GreyRaster& pattern);
// The 8-pixel blocks of a pattern from its 4-pixel blocks, which is cheaper than from its raster.
PatternBlocks<8> CoarseBlocksOf(const PatternBlocks<4>& fine);

// The sample's ink per block, and what the distance adds for a pixel that only the pattern
// inks: at least a quarter of the sample's least grey off the ink. All 0, which gives no
// floor, unless the sample is kBoundedSize wide and at least as high.
struct SampleSummary {
  std::int32_t ink = 0;
  // Ink in each band of kBoundedSize / 4 rows, as SampleInk's chunks.
  std::array<std::int32_t, 4> band_ink{};
  std::int32_t least_quarter = 0;
  alignas(32) std::array<std::int8_t, PatternBlocks<8>::kCount> coarse{};
  alignas(32) std::array<std::int8_t, PatternBlocks<4>::kCount> fine{};
};

// `least_quarter` is SampleInk::least_quarter of the sample.
SampleSummary SummaryOfSample(const GreyRaster& sample, std::int32_t least_quarter);

// Floors under Pattern::distance of a pattern and sample, from 8-pixel blocks or from
// 4-pixel blocks (slower, and closer). 0 when the sample is not usable or has no ink.
std::int32_t DistanceFloor(const PatternBlocks<8>& pattern, const SampleSummary& sample);
std::int32_t DistanceFloor(const PatternBlocks<4>& pattern, const SampleSummary& sample);
// DistanceFloor of patterns[indices[k]] into floors[k], capped at 255, for many patterns
// in one call.
void DistanceFloors(const std::vector<PatternBlocks<8>>& patterns, std::span<const std::int32_t> indices,
                    const SampleSummary& sample, std::vector<std::uint8_t>& floors);

// The positions k of floors[0, n) with from <= floors[k] < from + span (span 1..256), in
// order, into `taken` (room for n); returns how many. A search orders the patterns a range
// of floors at a time, and most ranges hold few of thousands.
std::size_t FloorsInRangePlain(const std::uint8_t* floors, std::size_t n, std::int32_t from, std::int32_t span,
                               std::uint32_t* taken);
std::size_t FloorsInRangeFast(const std::uint8_t* floors, std::size_t n, std::int32_t from, std::int32_t span,
                              std::uint32_t* taken);

// The distance of a kBoundedSize square pattern (`pattern` its pixels row by row, `blocks`
// its 4-pixel blocks) and a sample
// kBoundedSize wide and at least as high (`summary` its summary) when it lies below
// `limit`; otherwise some value not below it, found band by band as soon as the bands
// summed and the floor of those to come prove that the distance cannot come below it.
std::int32_t BandedDistanceBelow(const std::uint8_t* pattern, const PatternBlocks<4>& blocks, const GreyRaster& sample,
                                 const SampleSummary& summary, std::int32_t limit);

}  // namespace lexavo
