// Which pixels of a grey page are ink for text reading. A page drawn from a PDF, or a grey
// scan, has anti-aliased edges and perhaps tinted paper, where only exact black is ink to
// the design's passes; text reading splits such a page at the grey level that best parts
// dark from light, so that it reads as its one-bit twin would.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/raster/grey_raster.h"

namespace lexavo {

// The grey level at and below which the pixels of `page` are ink: Otsu's split of the
// page's histogram, the one that leaves the dark and the light pixels each as uniform as
// can be. Nothing when the page is already two-level (pure black on one other level), or
// when its two halves differ too little to be ink and paper (a blank page with a little
// noise): then exact black alone is ink, as everywhere else.
std::optional<std::uint8_t> GreyInkThreshold(const GreyRaster& page);

// `page` with every pixel at or below `threshold` made ink and every other white.
GreyRaster TwoLevelPage(const GreyRaster& page, std::uint8_t threshold);

}  // namespace lexavo
