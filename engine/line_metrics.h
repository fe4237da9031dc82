// A text line's baseline, x-height and ascender height, found from its boxes alone, and
// lent between the lines of a page where a line cannot tell them itself.
#pragma once

#include <vector>

#include "engine/grey_raster.h"
#include "engine/typographic_class.h"

namespace lexavo {

// From the boxes of one line: the baseline is where most letters end; the heights of the
// letters sitting on it fall into x-height letters and taller ones. Unknown (known false,
// baseline still set) when they do not fall into two clear groups.
LineMetrics MeasureLine(const std::vector<Rect>& boxes);

// Fills in the lines whose metrics are unknown from the lines of the same page that know
// theirs: a line whose sitting letters are all of one height takes it as the x-height or
// the ascender, whichever of the page's it is nearer to.
void LendPageMetrics(std::vector<LineMetrics>& lines, const std::vector<std::vector<Rect>>& boxes);

}  // namespace lexavo
