// One run of a straightened page's pixels drawn from the page: each pixel weighs the ink
// of the four page pixels around the point it comes from. Straightening spends its time
// here, so a masked path reads the run's page pixels as bits and skips the paper; the
// plain path looks every pixel up and is what the masked one must match.
#pragma once

#include <cstdint>

#include "engine/raster/grey_raster.h"

namespace lexavo {

// A straightened pixel is ink when its four page pixels give more than this weight of ink
// (of 65536): a little under half, since a turned scan's threshold has already thinned
// its hairlines and cut them here and there; half gives thinner strokes than the level
// page's and costs accuracy.
inline constexpr std::int64_t kInkWeight = 65536 * 2 / 5;

// Straightened columns first..last of one row, and where they come from on the page.
struct StraightenedRun {
  std::int32_t first = 0;
  std::int32_t last = 0;  // included
  // The page point of column `first`'s centre (less a half) and the step to the next
  // column's, 16.16 fixed point.
  std::int64_t first_x = 0;
  std::int64_t first_y = 0;
  std::int64_t step_x = 0;
  std::int64_t step_y = 0;
  // The page pixels the run's points lie between, their right and lower neighbours
  // included: columns box_left..box_right, rows box_top..box_bottom.
  std::int32_t box_left = 0;
  std::int32_t box_top = 0;
  std::int32_t box_right = 0;
  std::int32_t box_bottom = 0;
};

// The run of columns first..last of a row whose column 0 comes from (row_x, row_y).
StraightenedRun RunOfRow(std::int64_t row_x, std::int64_t row_y, std::int64_t step_x, std::int64_t step_y,
                         std::int32_t first, std::int32_t last);

// Marks the run's ink pixels in `target` (the straightened row); leaves the rest as they are.
void StraightenRunPlain(const GreyRaster& page, const StraightenedRun& run, std::uint8_t* target);

// True when the masked path can take the run: its page box lies inside the page, under 32
// columns wide and a few rows high, as at the skews measured (up to 5 degrees) it does.
bool RunFitsMasks(const GreyRaster& page, const StraightenedRun& run);
// As StraightenRunPlain, for a run that fits the masks.
void StraightenRunMasked(const GreyRaster& page, const StraightenedRun& run, std::uint8_t* target);

}  // namespace lexavo
