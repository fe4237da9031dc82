// Letters and figures that some faces draw alike (o and 0, l and I and 1, i and 1, and
// capitals and small letters of one shape such as S and s): within
// a word, the rest of the word tells which is meant where the bank finds both about as
// near. A face's exact pixels tell them apart on a clean page; a turned or rough scan
// blurs that difference, but not the word around them.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/reading/glyph_cutting.h"
#include "engine/reading/glyph_matcher.h"

namespace lexavo {

// For one line: its glyphs as read and, per gap between them, whether a word space lies
// there. A glyph read as a figure in a word of letters (or a letter in a word of figures,
// or a capital after a small letter) becomes its twin when the bank's distance of the
// nearest twin is within `kTwinSpread` of the chosen character's.
void PreferTwinsByWord(std::vector<ExplainedGlyph>& line, const std::vector<bool>& spaces, const InkComponents& ink,
                       GlyphMatcher& matcher);

inline constexpr std::int32_t kTwinSpread = 12;
// The same for twins that are plain strokes (I l 1).
inline constexpr std::int32_t kStrokeTwinSpread = 40;

}  // namespace lexavo
