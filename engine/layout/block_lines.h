// The text lines of one block of a page (page layout finds the blocks).
#pragma once

#include <vector>

#include "engine/raster/grey_raster.h"

namespace lexavo {

// The text lines of a block: as the page walk finds lines, bands of rows holding ink, but
// only in the block's columns. A band too low to be a line (under 7 rows: the dots of a
// line without ascenders, a row of accents) joins the band it nearly touches, else is
// passed over. Each line's box is trimmed to its ink.
std::vector<Rect> FindBlockLines(const GreyRaster& page, const Rect& block);

}  // namespace lexavo
