// One learned shape of one character: a running blend of its samples plus a coarse
// zone vector that pre-filters candidates before the grey-level distance decides.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

#include "engine/base/codepage_1252.h"
#include "engine/raster/grey_raster.h"

namespace lexavo {

class ByteStream;

// What the bounded distance needs to know of a sample, found once per sample: its ink,
// in all and before each of kChunks equal bands of rows, and the smallest quarter grey
// of its pixels without ink.
struct SampleInk {
  static constexpr std::int32_t kChunks = 4;
  std::int32_t rows_per_chunk = 0;
  std::int32_t total = 0;
  std::array<std::int32_t, kChunks + 1> before{};
  std::int32_t least_quarter = 255;
};

// The sample's ink over `rows` rows (a pattern's height), cut into SampleInk::kChunks bands.
SampleInk SampleInkOf(const GreyRaster& sample, std::int32_t rows);

// Tenths of a glyph's ink: [0] left half, [1] top-right quarter, [2] bottom-right quarter;
// [3] is never non-zero when computed, [4] is never computed but is kept in bank files.
using ZoneVector = std::array<std::int32_t, 5>;

// True when the zone entries 0..3 of `a` and `b` differ by less than 4 in all; `difference`
// gets that sum. Inline: a big bank tests thousands of zone vectors for each glyph.
inline bool ZonesMatch(const ZoneVector& a, const ZoneVector& b, std::int32_t& difference) {
  difference = 0;
  for (std::size_t i = 0; i < 4; ++i) difference += std::abs(a[i] - b[i]);
  return difference < 4;
}

class Pattern {
 public:
  explicit Pattern(std::int32_t size);

  // Updates zones from the sample's ink: replaced while is_new, averaged afterwards.
  void compute_zones(const GreyRaster& sample);
  // Blends the sample into raster, then compute_zones, then is_new = false.
  void merge_sample(const GreyRaster& sample, bool slow);
  // True when the zone entries 0..3 differ from `other` by less than 4 in all.
  bool zones_match(const ZoneVector& other, std::int32_t& difference) const;
  // Mean grey under the sample's ink and a quarter of the sample's grey under the
  // pattern's full ink; 0 for a perfect fit, 254 when nothing can be compared.
  std::int32_t distance(const GreyRaster& sample) const;
  // Distance when it is below `limit`; otherwise some value not below `limit`, found as
  // soon as the part summed proves that the whole cannot come below it. `ink` is
  // SampleInkOf(sample, raster.height()).
  std::int32_t distance_below(const GreyRaster& sample, const SampleInk& ink, std::int32_t limit) const;
  // The same result through a plain per-pixel loop; the reference for the fast form.
  std::int32_t distance_plain(const GreyRaster& sample) const;

  // The pattern's bank file record (engine/bank/bank_file.cpp): char_code, the five zones entries
  // as 32-bit little-endian integers, then the raster's rows from the top. is_new is not
  // stored, and loading leaves it as it is. Loading raises when the stream ends first.
  void save_to_stream(ByteStream& stream) const;
  void load_from_stream(ByteStream& stream);
  // The same from a record's record_size bytes in memory.
  void load_from_record(const std::uint8_t* record);
  // Bytes of one record for patterns of the given size: 4117 for 64.
  static std::int64_t record_size(std::int32_t size) { return 21 + std::int64_t{size} * size; }

  Char1252 char_code = 0;
  ZoneVector zones{};
  GreyRaster raster;
  bool is_new = true;
};

// Zones of a glyph's ink, scaled to tenths of the ink count; all 0 for a glyph without ink.
std::array<std::int32_t, 4> ZonesOf(const GreyRaster& glyph);

}  // namespace lexavo
