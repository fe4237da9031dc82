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

#include "engine/raster/connected_components.h"
#include "engine/raster/grey_raster.h"

namespace lexavo {

// The column limits of a glyph that is not a cut piece: all of its components' ink.
inline constexpr std::int32_t kWholeFrom = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kWholeTo = std::numeric_limits<std::int32_t>::max();

struct LineGlyph {
  Rect box;                               // tight box of its ink, in page pixels
  std::vector<std::int32_t> components;   // indices into the line's InkComponents
  // Only the columns [from, to) of those components belong to it.
  std::int32_t from = kWholeFrom;
  std::int32_t to = kWholeTo;
};

struct LineInk {
  Rect line;
  InkComponents ink;              // sheared upright by `slant` about row `slant_origin`
  std::vector<LineGlyph> glyphs;  // left to right by their centres
  double slant = 0;
  std::int32_t slant_origin = 0;
};

// The ink of the text line `line` (a band of rows within a block) of the page. A line cut
// from a neighbouring line it touches has ink running over the cut: each piece crossing it
// belongs wholly to the line that holds its middle, so a descender is not cut off its
// letter nor taken for a mark of the line below.
InkComponents FindLineInk(const GreyRaster& page, const Rect& line);

// The glyphs of a line's ink, once sheared upright by the page's slant (see PageSlant).
LineInk GroupLineGlyphs(const Rect& line, InkComponents ink, double slant);

// The glyphs of the text line `line` of the page, its letters leaning by `slant`.
LineInk FindLineGlyphs(const GreyRaster& page, const Rect& line, double slant = 0);

// The part of `glyph` in columns [from, to), with its box trimmed to its ink; an empty box
// when it holds none.
LineGlyph PieceOf(const InkComponents& ink, const LineGlyph& glyph, std::int32_t from, std::int32_t to);
// True when the glyph is no cut piece.
inline bool IsWhole(const LineGlyph& glyph) { return glyph.from == kWholeFrom && glyph.to == kWholeTo; }
// Two glyphs taken as one.
LineGlyph Joined(const InkComponents& ink, const LineGlyph& a, const LineGlyph& b);

// Ink pixels of the glyph per column of its box.
std::vector<std::int32_t> ColumnInk(const InkComponents& ink, const LineGlyph& glyph);

// Strokes crossing each column of the glyph's box: its runs of ink from top to bottom.
std::vector<std::int32_t> ColumnStrokes(const InkComponents& ink, const LineGlyph& glyph);

// Paints the glyph's own ink into `dest`, sized to its box and white elsewhere.
void PaintGlyph(const InkComponents& ink, const LineGlyph& glyph, GreyRaster& dest);

// The boxes of `glyphs`, in their order.
std::vector<Rect> BoxesOf(const std::vector<LineGlyph>& glyphs);

}  // namespace lexavo
