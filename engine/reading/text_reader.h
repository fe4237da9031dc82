// Text reading: a page into blocks, lines, words and glyphs. Beside the design's literal
// recognition pass, it reads each glyph by its own ink, cuts and joins glyphs as the bank
// explains them best, judges letter case and punctuation by the glyph's place on its line,
// and finds word spaces in the gaps between glyphs.
#pragma once

#include <vector>

#include "engine/bank/pattern_bank.h"
#include "engine/base/host.h"
#include "engine/layout/page_layout.h"
#include "engine/raster/grey_raster.h"
#include "engine/reading/glyph_cutting.h"
#include "engine/reading/page_reading.h"
#include "engine/reading/page_segmentation.h"
#include "engine/reading/typographic_class.h"

namespace lexavo {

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
