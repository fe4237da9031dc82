/*
 * Builds a second bank whose patterns have ink spread by one pixel, leaving the source bank
 * untouched.
 */
#include "engine/bank/step_tolerant_bank.h"

#include <algorithm>

namespace lexavo {

GreyRaster WidenedInk(const GreyRaster& raster) {
  const std::int32_t width = raster.width(), height = raster.height();
  // Written to a separate raster, since widening in place would read pixels already darkened and
  // spread the ink further.
  GreyRaster widened(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* above = raster.scan_line(std::max(y - 1, 0));
    const std::uint8_t* row = raster.scan_line(y);
    // Rows and columns are clamped at the borders, where a pixel stands in for its own absent
    // neighbour.
    const std::uint8_t* below = raster.scan_line(std::min(y + 1, height - 1));
    std::uint8_t* out = widened.scan_line(y);
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint8_t left = row[std::max(x - 1, 0)];
      const std::uint8_t right = row[std::min(x + 1, width - 1)];
      out[x] = std::min({row[x], above[x], below[x], left, right});
    }
  }
  return widened;
}

std::unique_ptr<PatternBank> StepTolerantBank(const PatternBank& bank) {
  auto tolerant = std::make_unique<PatternBank>(bank.pattern_size());
  for (std::int32_t i = 0; i < bank.size(); ++i) {
    auto pattern = std::make_unique<Pattern>(bank.pattern(i));
    // Only the raster changes; add then derives the blocks from the widened ink but takes the
    // zones as copied.
    pattern->raster = WidenedInk(pattern->raster);
    tolerant->add(std::move(pattern));
  }
  return tolerant;
}

}  // namespace lexavo
