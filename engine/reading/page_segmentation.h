// A page's text lines as segmentation leaves them, before any glyph is read: each line's
// ink grouped into glyphs, and its metrics, lent between the lines of the page.
#pragma once

#include <vector>

#include "engine/raster/grey_raster.h"
#include "engine/reading/line_glyphs.h"
#include "engine/reading/line_metrics.h"

namespace lexavo {

// One text line of a page as segmentation leaves it, before any glyph is read.
struct SegmentedLine {
  LineInk ink;
  LineMetrics metrics;
};

// Every text line of the page, block by block (the blocks of its layout, in reading
// order), with the metrics each line lends the others.
std::vector<std::vector<SegmentedLine>> SegmentPage(const GreyRaster& page, const std::vector<Rect>& blocks);

}  // namespace lexavo
