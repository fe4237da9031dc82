// Marks of two strokes that a line's glyphs hold apart: the ticks of a double quote stand
// a blank column or more apart, more so on a turned page, and each reads as an apostrophe.
#pragma once

#include <vector>

#include "engine/reading/glyph_cutting.h"
#include "engine/reading/glyph_matcher.h"

namespace lexavo {

// Joins each pair of neighbouring glyphs of `line` read as high marks (' ` and the like)
// that stand closer than half the x-height, where the bank reads the pair as one high
// mark: another than the two were read as, or the same scoring no worse than either.
void JoinSplitMarks(std::vector<ExplainedGlyph>& line, const InkComponents& ink, const LineMetrics& metrics,
                    GlyphMatcher& matcher);

}  // namespace lexavo
