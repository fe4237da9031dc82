// Text reading: a page into blocks, lines, words and glyphs. Beside the design's literal
// recognition pass, it reads each glyph by its own ink, cuts and joins glyphs as the bank
// explains them best, judges letter case and punctuation by the glyph's place on its line,
// and finds word spaces in the gaps between glyphs.
#pragma once

#include <vector>

#include "engine/glyph_cutting.h"
#include "engine/grey_raster.h"
#include "engine/line_glyphs.h"
#include "engine/page_reading.h"
#include "engine/pattern_bank.h"
#include "engine/typographic_class.h"

namespace lexavo {

// One text line of a page as segmentation leaves it, before any glyph is read.
struct SegmentedLine {
  LineInk ink;
  LineMetrics metrics;
};

// Every text line of the page, block by block, with the metrics each line lends the others.
std::vector<std::vector<SegmentedLine>> SegmentPage(const GreyRaster& page, std::vector<Rect>& blocks);

class TextReader {
 public:
  explicit TextReader(const PatternBank& bank) : bank_(bank) {}

  PageReading Read(const GreyRaster& page);

 private:
  const PatternBank& bank_;
};

}  // namespace lexavo
