// The glyphs of one text line from its connected ink: each piece of ink is a glyph, except
// small marks stacked over or under another piece (the dot of i, j, !, ?, ;, :, accents),
// which join the glyph they stand on, and short strokes lying within a larger piece's box
// (a sketched or outlined letter that broke apart), which join that piece. Letters whose
// columns overlap but whose ink does not touch stay apart. A glyph may also be a column
// range of its ink (a cut piece).
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/connected_components.h"
#include "engine/grey_raster.h"

namespace lexavo {

struct LineGlyph {
  Rect box;                               // tight box of its ink, in page pixels
  std::vector<std::int32_t> components;   // indices into the line's InkComponents
  // Only the columns [from, to) of those components belong to it.
  std::int32_t from = std::numeric_limits<std::int32_t>::min();
  std::int32_t to = std::numeric_limits<std::int32_t>::max();
};

struct LineInk {
  Rect line;
  InkComponents ink;
  std::vector<LineGlyph> glyphs;  // left to right by their centres
};

// The glyphs of the text line `line` (a band of rows within a block) of the page.
LineInk FindLineGlyphs(const GreyRaster& page, const Rect& line);

// The part of `glyph` in columns [from, to), with its box trimmed to its ink; an empty box
// when it holds none.
LineGlyph PieceOf(const InkComponents& ink, const LineGlyph& glyph, std::int32_t from, std::int32_t to);
// Two glyphs taken as one.
LineGlyph Joined(const InkComponents& ink, const LineGlyph& a, const LineGlyph& b);

// Ink pixels of the glyph per column of its box.
std::vector<std::int32_t> ColumnInk(const InkComponents& ink, const LineGlyph& glyph);

// Paints the glyph's own ink into `dest`, sized to its box and white elsewhere.
void PaintGlyph(const InkComponents& ink, const LineGlyph& glyph, GreyRaster& dest);

}  // namespace lexavo
