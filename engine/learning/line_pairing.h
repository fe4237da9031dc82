// Pairs the page's text lines with the transcription's lines before any glyph is weighed:
// by the typographic classes of their letters alone (x-height, ascender, descender), which
// tell a line from its neighbours cheaply.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/raster/grey_raster.h"
#include "engine/reading/line_metrics.h"
#include "engine/reading/typographic_class.h"

namespace lexavo {

// Pairs the page's text lines with the transcription's lines in order, either side may
// skip lines. `line_classes` holds, per page line, the class its glyphs' places suggest
// (kAny where unsure); result[i] is the transcription line of page line i, or -1.
std::vector<std::int32_t> PairLines(const std::vector<std::vector<TypographicClass>>& line_classes,
                                    const std::vector<std::string>& texts);

// The class of the glyph's place on its line: the most specific class it fits, or kAny.
TypographicClass PlaceClassOf(const Rect& box, const LineMetrics& metrics);

}  // namespace lexavo
