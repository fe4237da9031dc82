#include "engine/reading/line_glyphs.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "engine/base/union_find.h"
#include "engine/reading/slant.h"

namespace lexavo {

namespace {

std::int32_t Overlap(std::int32_t a0, std::int32_t a1, std::int32_t b0, std::int32_t b1) {
  return std::min(a1, b1) - std::max(a0, b0);
}

// True when `mark` stands over or under `base` as a dot or an accent does: most of its
// columns lie within the base's, and their rows barely meet.
bool StacksOn(const Rect& mark, const Rect& base) {
  const std::int32_t columns = Overlap(mark.left, mark.right, base.left, base.right);
  if (columns * 2 < mark.width()) return false;
  const std::int32_t rows = Overlap(mark.top, mark.bottom, base.top, base.bottom);
  return rows * 4 <= std::min(mark.height(), base.height());
}

// True when nearly all of `piece`'s box lies within `whole`'s, in columns and in rows, and
// it is clearly shorter: a letter of full height under another's arm (Th) is no piece.
bool LiesWithin(const Rect& piece, const Rect& whole) {
  const std::int32_t columns = Overlap(piece.left, piece.right, whole.left, whole.right);
  const std::int32_t rows = Overlap(piece.top, piece.bottom, whole.top, whole.bottom);
  return columns * 10 >= piece.width() * 9 && rows * 10 >= piece.height() * 9 && piece.height() * 4 <= whole.height() * 3;
}

// The box of the glyph's ink within its column range; empty when there is none.
Rect InkBoxOf(const InkComponents& ink, const std::vector<std::int32_t>& components, std::int32_t from,
              std::int32_t to) {
  // Starts empty, which Union takes for nothing gathered yet.
  Rect box;
  for (const std::int32_t c : components) {
    ink.for_each_run(c, [&](const InkRun& run) {
      const std::int32_t left = std::max(run.left, from);
      const std::int32_t right = std::min(run.right, to);
      if (left < right) box = Union(box, {left, run.row, right, run.row + 1});
    });
  }
  return box;
}

bool RowHasInk(const GreyRaster& page, std::int32_t y, std::int32_t left, std::int32_t right) {
  if (y < 0 || y >= page.height() || left >= right) return false;
  return std::memchr(page.scan_line(y) + left, kInk, static_cast<std::size_t>(right - left)) != nullptr;
}

}  // namespace

InkComponents FindLineInk(const GreyRaster& page, const Rect& line) {
  const bool open_above = RowHasInk(page, line.top - 1, line.left, line.right);
  const bool open_below = RowHasInk(page, line.bottom, line.left, line.right);
  if (!open_above && !open_below) return FindInkComponents(page, line);
  Rect area = line;
  if (open_above) area.top -= line.height();
  if (open_below) area.bottom += line.height();
  const InkComponents found = FindInkComponents(page, area);
  std::vector<bool> keep(found.components.size());
  for (std::size_t c = 0; c < keep.size(); ++c) {
    const Rect& box = found.components[c].box;
    const std::int32_t middle = (box.top + box.bottom) / 2;
    keep[c] = middle >= line.top && middle < line.bottom;
  }
  return KeepComponents(found, keep);
}

namespace {

// Joins each piece to the largest other piece `belongs(piece box, other box)` accepts (of
// two equal ones, the first); pieces no larger than the piece itself do not count.
void JoinToLargest(const std::vector<InkComponent>& components, std::vector<std::int32_t>& parent,
                   bool (*belongs)(const Rect&, const Rect&)) {
  const std::int32_t n = static_cast<std::int32_t>(components.size());
  for (std::int32_t a = 0; a < n; ++a) {
    const InkComponent& piece = components[static_cast<std::size_t>(a)];
    std::int32_t best = -1;
    for (std::int32_t b = 0; b < n; ++b) {
      if (b == a) continue;
      const InkComponent& other = components[static_cast<std::size_t>(b)];
      if (other.pixels < piece.pixels || (other.pixels == piece.pixels && b > a)) continue;
      if (!belongs(piece.box, other.box)) continue;
      if (best < 0 || other.pixels > components[static_cast<std::size_t>(best)].pixels) best = b;
    }
    if (best >= 0) JoinSets(parent, a, best);
  }
}

}  // namespace

LineInk FindLineGlyphs(const GreyRaster& page, const Rect& line, double slant) {
  return GroupLineGlyphs(line, FindLineInk(page, line), slant);
}

LineInk GroupLineGlyphs(const Rect& line, InkComponents ink, double slant) {
  LineInk result;
  result.line = line;
  result.slant = slant;
  result.slant_origin = (line.top + line.bottom) / 2;
  ShearInk(ink, slant, result.slant_origin);
  result.ink = std::move(ink);
  const auto& components = result.ink.components;
  const std::int32_t n = static_cast<std::int32_t>(components.size());

  // Marks join the largest piece they stack on; chains (the two dots of a colon) join too.
  std::vector<std::int32_t> parent(static_cast<std::size_t>(n));
  std::iota(parent.begin(), parent.end(), 0);
  JoinToLargest(components, parent, StacksOn);
  // A piece of ink lying within the box of a larger one is a stroke of the same letter
  // that broke off (a sketched or doubled stroke, an outlined letter, a detached serif).
  JoinToLargest(components, parent, LiesWithin);

  std::vector<std::int32_t> glyph_of_root(static_cast<std::size_t>(n), -1);
  for (std::int32_t c = 0; c < n; ++c) {
    const std::int32_t root = FindRoot(parent, c);
    std::int32_t& g = glyph_of_root[static_cast<std::size_t>(root)];
    const Rect& box = components[static_cast<std::size_t>(c)].box;
    if (g < 0) {
      g = static_cast<std::int32_t>(result.glyphs.size());
      result.glyphs.push_back({box, {c}});
    } else {
      LineGlyph& glyph = result.glyphs[static_cast<std::size_t>(g)];
      glyph.box = Union(glyph.box, box);
      glyph.components.push_back(c);
    }
  }
  std::stable_sort(result.glyphs.begin(), result.glyphs.end(), [](const LineGlyph& a, const LineGlyph& b) {
    return a.box.left + a.box.right < b.box.left + b.box.right;
  });
  return result;
}

LineGlyph PieceOf(const InkComponents& ink, const LineGlyph& glyph, std::int32_t from, std::int32_t to) {
  LineGlyph piece = glyph;
  piece.from = std::max(glyph.from, from);
  piece.to = std::min(glyph.to, to);
  piece.box = InkBoxOf(ink, piece.components, piece.from, piece.to);
  return piece;
}

LineGlyph Joined(const InkComponents& ink, const LineGlyph& a, const LineGlyph& b) {
  LineGlyph joined;
  joined.components = a.components;
  for (const std::int32_t c : b.components)
    if (std::find(joined.components.begin(), joined.components.end(), c) == joined.components.end())
      joined.components.push_back(c);
  // Two pieces of one cut ink keep their outer limits; whole glyphs have none. A whole
  // glyph joined to a cut piece is limited to its own columns, so that the rest of the
  // piece's ink stays out.
  const bool both_whole = IsWhole(a) && IsWhole(b);
  const auto from_of = [&](const LineGlyph& g) { return IsWhole(g) && !both_whole ? g.box.left : g.from; };
  const auto to_of = [&](const LineGlyph& g) { return IsWhole(g) && !both_whole ? g.box.right : g.to; };
  joined.from = std::min(from_of(a), from_of(b));
  joined.to = std::max(to_of(a), to_of(b));
  joined.box = InkBoxOf(ink, joined.components, joined.from, joined.to);
  return joined;
}

std::vector<std::int32_t> ColumnInk(const InkComponents& ink, const LineGlyph& glyph) {
  std::vector<std::int32_t> columns(static_cast<std::size_t>(std::max(glyph.box.width(), 0)), 0);
  for (const std::int32_t c : glyph.components) {
    ink.for_each_run(c, [&](const InkRun& run) {
      const std::int32_t left = std::max({run.left, glyph.from, glyph.box.left});
      const std::int32_t right = std::min({run.right, glyph.to, glyph.box.right});
      for (std::int32_t x = left; x < right; ++x) ++columns[static_cast<std::size_t>(x - glyph.box.left)];
    });
  }
  return columns;
}

std::vector<std::int32_t> ColumnStrokes(const InkComponents& ink, const LineGlyph& glyph) {
  GreyRaster painted;
  PaintGlyph(ink, glyph, painted);
  std::vector<std::int32_t> strokes(static_cast<std::size_t>(std::max(painted.width(), 0)), 0);
  for (std::int32_t y = 0; y < painted.height(); ++y) {
    const std::uint8_t* row = painted.scan_line(y);
    const std::uint8_t* above = y > 0 ? painted.scan_line(y - 1) : nullptr;
    for (std::int32_t x = 0; x < painted.width(); ++x)
      if (row[x] == kInk && (above == nullptr || above[x] != kInk)) ++strokes[static_cast<std::size_t>(x)];
  }
  return strokes;
}

void PaintGlyph(const InkComponents& ink, const LineGlyph& glyph, GreyRaster& dest) {
  dest.set_size(glyph.box.width(), glyph.box.height());
  dest.fill(kWhite);
  for (const std::int32_t c : glyph.components) {
    ink.for_each_run(c, [&](const InkRun& run) {
      const std::int32_t y = run.row - glyph.box.top;
      if (y < 0 || y >= dest.height()) return;
      const std::int32_t left = std::max({run.left, glyph.from, glyph.box.left});
      const std::int32_t right = std::min({run.right, glyph.to, glyph.box.right});
      for (std::int32_t x = left; x < right; ++x) dest.scan_line(y)[x - glyph.box.left] = kInk;
    });
  }
}

std::vector<Rect> BoxesOf(const std::vector<LineGlyph>& glyphs) {
  std::vector<Rect> boxes;
  boxes.reserve(glyphs.size());
  for (const LineGlyph& glyph : glyphs) boxes.push_back(glyph.box);
  return boxes;
}

}  // namespace lexavo
