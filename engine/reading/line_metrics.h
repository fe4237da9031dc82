// A text line's baseline, x-height and ascender height, found from its boxes alone, and
// lent between the lines of a page where a line cannot tell them itself.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/raster/grey_raster.h"

namespace lexavo {

// A line's vertical measures, in page rows. `known` is false when the line's boxes gave no
// clear x-height (all capitals, one box); then no class is judged by height.
struct LineMetrics {
  bool known = false;
  std::int32_t baseline = 0;    // first row below the ink of letters without descenders
  std::int32_t x_height = 0;    // height of x-height letters
  std::int32_t ascender = 0;    // height of capitals and ascender letters
  std::int32_t jitter = 0;      // how much letters of one height differ on this line
};

// From the boxes of one line: the baseline is where most letters end; the heights of the
// letters sitting on it fall into x-height letters and taller ones. Unknown (known false,
// baseline still set) when they do not fall into two clear groups.
LineMetrics MeasureLine(const std::vector<Rect>& boxes);

// Fills in the lines whose metrics are unknown from the lines of the same page that know
// theirs: a line whose sitting letters are all of one height takes it as the x-height or
// the ascender, whichever of the page's it is nearer to.
void LendPageMetrics(std::vector<LineMetrics>& lines, const std::vector<std::vector<Rect>>& boxes);

}  // namespace lexavo
