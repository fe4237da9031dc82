// Text reading: a page into blocks, lines, words and glyphs. Beside the design's literal
// recognition pass, it reads each glyph by its own ink, cuts and joins glyphs as the bank
// explains them best, judges letter case and punctuation by the glyph's place on its line,
// and finds word spaces in the gaps between glyphs.
#pragma once

#include <vector>

#include "engine/glyph_cutting.h"
#include "engine/grey_raster.h"
#include "engine/line_glyphs.h"
#include "engine/page_layout.h"
#include "engine/page_reading.h"
#include "engine/pattern_bank.h"
#include "engine/platform.h"
#include "engine/typographic_class.h"

namespace lexavo {

// One text line of a page as segmentation leaves it, before any glyph is read.
struct SegmentedLine {
  LineInk ink;
  LineMetrics metrics;
};

// Every text line of the page, block by block (the blocks of its layout, in reading
// order), with the metrics each line lends the others.
std::vector<std::vector<SegmentedLine>> SegmentPage(const GreyRaster& page, const std::vector<Rect>& blocks);

class TextReader {
 public:
  explicit TextReader(const PatternBank& bank) : bank_(bank) {}

  // Reads the straightened, cleaned page of `layout` block by block; the boxes of the
  // reading are on the page as it was scanned. A stop through `progress` ends the reading
  // with the lines read so far.
  PageReading read(const PageLayout& layout, const LineProgress& progress = {});
  // The same with the page's lines as SegmentPage cut them from `layout`, for a page read
  // more than once (its sample lines with several banks, then the whole).
  PageReading read(const PageLayout& layout, const std::vector<std::vector<SegmentedLine>>& segmented,
                   const LineProgress& progress = {});

 private:
  const PatternBank& bank_;
};

}  // namespace lexavo
