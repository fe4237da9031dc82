// The layout of a scanned page before its lines are cut: the page straightened, cleaned
// of specks, margins, pictures and rules, and its text blocks in reading order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/layout/ink_roles.h"
#include "engine/raster/grey_raster.h"

namespace lexavo {

struct PageLayout {
  // The page straightened and cleaned: only the ink taken for text is left. Every box
  // below is in its pixels.
  GreyRaster page;
  // The skew measured, in degrees (positive: lines descended to the right), and whether
  // the page was turned back by it; a skew too small to matter leaves the page unturned.
  double skew_degrees = 0.0;
  bool straightened = false;
  // The typical height of the page's letters (0 when it has none).
  std::int32_t letter_height = 0;
  // Text blocks in reading order; their boxes do not overlap.
  std::vector<Rect> blocks;
  // Margins, pictures and rules left out of reading.
  std::vector<LeftOutRegion> left_out;
  std::size_t specks_removed = 0;
  // What a reader should be told about the page, in plain words, without its name.
  std::vector<std::string> warnings;
};

// Analyses `page`: ink is exact black (0) on a one-bit page; a grey page (anti-aliased,
// tinted) is split into ink and paper at its own histogram's threshold first. Time and
// memory grow with the page's size and its ink runs; an empty, all-black or all-picture
// page gives no blocks.
PageLayout AnalyseLayout(const GreyRaster& page);

// What layout shows of a page, in the page's own pixels (boxes found on a straightened
// page are mapped back onto the page as it was scanned): its text blocks in reading
// order, their lines, and the regions left out.
struct LayoutOutline {
  std::vector<Rect> blocks;
  std::vector<Rect> lines;
  std::vector<LeftOutRegion> left_out;
};
LayoutOutline OutlineLayout(const GreyRaster& page);

}  // namespace lexavo
