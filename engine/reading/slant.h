// The slant of a page's writing (italic, script, a hand that leans) and the shear that
// stands its letters upright. Upright letters of a slanted hand no longer share columns
// with their neighbours, so they come apart where their ink does not touch, and joined
// letters can be cut between them by columns.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/raster/connected_components.h"
#include "engine/raster/grey_raster.h"

namespace lexavo {

// How far the page's letters lean: columns shifted per row upwards (positive: leaning to
// the right); 0 when they stand upright or lean too little to matter. Judged over the ink
// of all the page's lines at once, by which shear makes their columns of ink sharpest.
double PageSlant(const std::vector<const InkComponents*>& lines);

// A row's shift under the shear that stands letters leaning by `slant` upright, sheared
// about row `origin` (which stays put).
inline std::int32_t SlantShift(double slant, std::int32_t origin, std::int32_t row) {
  const double shift = -slant * (origin - row);
  return static_cast<std::int32_t>(shift < 0 ? shift - 0.5 : shift + 0.5);
}

// Shears the ink about row `origin` by `slant`: each run moves by its row's SlantShift.
// The components' boxes follow; their runs and pixels stay theirs.
void ShearInk(InkComponents& ink, double slant, std::int32_t origin);

// The box on the unsheared page that holds the ink of `box` on the sheared one.
Rect UnshearBox(const Rect& box, double slant, std::int32_t origin);

}  // namespace lexavo
