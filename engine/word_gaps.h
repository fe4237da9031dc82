// Word spaces from the gaps between a line's boxes. Letter gaps and word gaps form two
// groups whose border each page (and each line within it) sets for itself; a face whose
// letters stand at a fixed pitch is told by its box centres instead.
#pragma once

#include <vector>

#include "engine/grey_raster.h"
#include "engine/typographic_class.h"

namespace lexavo {

// For each line (its boxes left to right, and its metrics), one flag per gap between
// neighbouring boxes: true where a word space lies.
std::vector<std::vector<bool>> FindWordSpaces(const std::vector<std::vector<Rect>>& lines,
                                              const std::vector<LineMetrics>& metrics);

}  // namespace lexavo
