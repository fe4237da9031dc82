// Makes a line's glyphs fit the bank: pieces of one letter that fell apart are joined where
// the joined glyph matches better, and a glyph that matches nothing well or is much wider
// than the line's letters (touching letters, a connected handwritten word) is cut at thin
// columns into the pieces that match best. Every decision compares the bank's distances.
#pragma once

#include <functional>
#include <vector>

#include "engine/reading/glyph_matcher.h"
#include "engine/reading/line_glyphs.h"
#include "engine/reading/typographic_class.h"

namespace lexavo {

struct ExplainedGlyph {
  LineGlyph glyph;
  GlyphChoice choice;
};

// The line's glyphs after joins and cuts, left to right, each with its reading.
std::vector<ExplainedGlyph> ExplainLine(const LineInk& line, const LineMetrics& metrics, GlyphMatcher& matcher);

// Offsets into the glyph's box where a cut may go: the columns whose ink is a local
// minimum, each leaving at least `min_width` columns on both sides, left to right.
std::vector<std::int32_t> CutColumns(const InkComponents& ink, const LineGlyph& glyph, std::int32_t min_width);

// A piece's distance (lower is better). Only a score below `worth_below` can change the
// cut: one not below it may come back as any score not below it.
using PieceScore = std::function<std::int32_t(const LineGlyph& piece, std::int32_t worth_below)>;

// The cut of `glyph` at some of its cut columns into pieces `min_width` to `max_width`
// wide that has the lowest sum of scores weighted by the pieces' widths, plus
// `piece_cost` for each piece (so that slivers which happen to read as something do not
// win over whole letters) and several times that for each cut through two strokes or more
// (a letter's bowl, where joined letters meet in one stroke); that sum over the glyph's
// width goes to `mean_score`. Only a cut whose mean comes below `mean_below` matters
// (kAnyMean: any cut): the whole glyph, with `mean_score` that bar, when none does; and the
// whole glyph with its own score when no cut fits the widths or is better.
constexpr std::int32_t kAnyMean = 255;
std::vector<LineGlyph> SegmentGlyph(const InkComponents& ink, const LineGlyph& glyph, std::int32_t min_width,
                                    std::int32_t max_width, std::int32_t piece_cost, const PieceScore& score,
                                    std::int32_t mean_below, std::int32_t& mean_score);

}  // namespace lexavo
