#include "engine/layout/speck_filter.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/base/median.h"

namespace lexavo {

namespace {

// A mark at most this part of a letter height high and wide is small enough to be dust.
constexpr std::int32_t kSmallDivisor = 3;
// A small mark with at most half a square of the stroke width in pixels is dust wherever
// it lies, unless it all but touches other ink: a face's dots and stops are at least as
// wide as its strokes, and round. Nor are they ever as few pixels as two strokes' widths:
// a thin face's half square is only a few pixels, and dust of two by three has more.
constexpr std::int64_t kDustDivisor = 2;
constexpr std::int64_t kDustStrokes = 2;
// A mark kept for its place is dust after all when it has less than this part of the
// pixels of the typical mark so placed: dust of a pixel or two beside a letter has less,
// while a bold face's dots of i and of accents can have little more than half the pixels
// of its stops.
constexpr std::int64_t kMarkShareDivisor = 2;
// Two marks stacked this close (in letter heights x 1/5) are a colon or a semicolon. The
// lower may be a comma that is not small, but it is less than two thirds of a letter high.
constexpr std::int32_t kStackFifths = 3;
// Pieces this close (in pixels, or this part of a letter height when more) all but touch.
constexpr std::int32_t kTouchingGap = 2;
constexpr std::int32_t kTouchingDivisor = 10;

// Letters the marks are measured against: the page's letters, capitals and the joined
// letters of script faces, not marks themselves.
bool LetterSized(const Rect& box, std::int32_t letter_height) {
  return 2 * box.height() >= letter_height && box.height() <= 4 * letter_height;
}

// The top and bottom of a letter's ink in the columns of `mark`, give or take a little:
// a dot sits over its own stem, not over the box of the letters its stem touches.
struct InkSpan {
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  bool found = false;
};
InkSpan InkUnder(const InkComponents& ink, std::int32_t letter, const Rect& mark, std::int32_t slack) {
  InkSpan span;
  ink.for_each_run(letter, [&](const InkRun& run) {
    if (run.right <= mark.left - slack || run.left >= mark.right + slack) return;
    if (!span.found) span = {run.row, run.row + 1, true};
    span.top = std::min(span.top, run.row);
    span.bottom = std::max(span.bottom, run.row + 1);
  });
  return span;
}

// Whether `mark` sits where marks of text sit next to letter `index`: inside it (the dot of
// a dotted zero), just above its ink (the dot of an i, an accent), just below it (the dot of ! and ?), or beside it on the
// baseline (a full stop, the lower dot of a colon) or at the letter's top (a quote, the
// upper dot of a colon).
bool BelongsTo(const Rect& mark, const InkComponents& ink, std::int32_t index, std::int32_t letter_height) {
  const std::int32_t l = letter_height;
  const Rect& letter = ink.components[static_cast<std::size_t>(index)].box;
  if (mark.left >= letter.left && mark.right <= letter.right && mark.top >= letter.top && mark.bottom <= letter.bottom)
    return true;
  const std::int32_t gap = std::max(mark.left - letter.right, letter.left - mark.right);
  // Monospaced faces set a stop in the middle of a letter's width, and after a letter with
  // a descender the baseline is the previous letter's.
  if (2 * gap <= 3 * l && 4 * std::abs(mark.bottom - letter.bottom) <= l) return true;
  if (gap <= l && 4 * std::abs(mark.top - letter.top) <= l) return true;
  // Beside a letter that reaches below the baseline (a y, a g), a stop sits within the
  // letter's rows but above its bottom, on a baseline the letter's box does not show.
  if (gap <= l && 4 * letter.height() >= 5 * l && mark.top >= letter.top && mark.bottom <= letter.bottom &&
      2 * (letter.bottom - mark.bottom) <= l)
    return true;
  const InkSpan span = InkUnder(ink, index, mark, l / 4);
  if (!span.found) return false;
  if (mark.bottom <= span.top + l / 4 && 5 * (span.top - mark.bottom) <= 2 * l) return true;
  return mark.top >= span.bottom - l / 4 && 5 * (mark.top - span.bottom) <= 2 * l;
}

// Whether piece `index` has ink within `reach` of the ink of `box`: runs, not boxes, so
// that dust inside the bowl of an o does not count as touching it.
bool InkWithin(const InkComponents& ink, std::int32_t index, const Rect& box, std::int32_t reach) {
  bool found = false;
  ink.for_each_run(index, [&](const InkRun& run) {
    found = found || (run.row >= box.top - reach && run.row < box.bottom + reach && run.right > box.left - reach &&
                      run.left < box.right + reach);
  });
  return found;
}

// Pieces of a page in square cells, for finding those near a mark.
class PieceGrid {
 public:
  template <typename Keep>
  PieceGrid(const InkComponents& ink, std::int32_t letter_height, Keep&& keep) : cell_(std::max(letter_height, 1)) {
    for (const InkComponent& piece : ink.components) {
      right_ = std::max(right_, piece.box.right);
      bottom_ = std::max(bottom_, piece.box.bottom);
    }
    columns_ = right_ / cell_ + 1;
    rows_ = bottom_ / cell_ + 1;
    cells_.resize(static_cast<std::size_t>(columns_) * rows_);
    for (std::size_t i = 0; i < ink.components.size(); ++i) {
      const Rect& box = ink.components[i].box;
      if (!keep(i)) continue;
      for_cells(box, [&](std::vector<std::int32_t>& cell) { cell.push_back(static_cast<std::int32_t>(i)); });
    }
  }

  // Whether visit(index) holds for any piece in the cells around `area`.
  template <typename Visit>
  bool any_near(const Rect& area, Visit&& visit) {
    bool found = false;
    for_cells(area, [&](std::vector<std::int32_t>& cell) {
      for (const std::int32_t i : cell)
        if (!found && visit(i)) found = true;
    });
    return found;
  }

 private:
  template <typename Each>
  void for_cells(const Rect& box, Each&& each) {
    const std::int32_t x0 = std::clamp(box.left / cell_, 0, columns_ - 1);
    const std::int32_t x1 = std::clamp((box.right - 1) / cell_, 0, columns_ - 1);
    const std::int32_t y0 = std::clamp(box.top / cell_, 0, rows_ - 1);
    const std::int32_t y1 = std::clamp((box.bottom - 1) / cell_, 0, rows_ - 1);
    for (std::int32_t y = y0; y <= y1; ++y)
      for (std::int32_t x = x0; x <= x1; ++x) each(cells_[static_cast<std::size_t>(y) * columns_ + x]);
  }

  std::int32_t cell_;
  std::int32_t right_ = 0, bottom_ = 0, columns_ = 1, rows_ = 1;
  std::vector<std::vector<std::int32_t>> cells_;
};

}  // namespace

std::size_t MarkSpecks(const InkComponents& ink, std::int32_t letter_height, std::int32_t stroke_width,
                        InkRoles& roles) {
  if (letter_height < kSmallDivisor) return 0;
  const std::int64_t l = letter_height;
  const std::int64_t dust_pixels =
      std::max(static_cast<std::int64_t>(stroke_width) * stroke_width / kDustDivisor, kDustStrokes * stroke_width);
  const auto is_text = [&](std::size_t i) { return roles[i] == InkRole::text; };
  const auto is_small = [&](std::size_t i) {
    const Rect& box = ink.components[i].box;
    return kSmallDivisor * box.width() <= l && kSmallDivisor * box.height() <= l;
  };
  PieceGrid letters(ink, letter_height,
                    [&](std::size_t i) { return is_text(i) && LetterSized(ink.components[i].box, letter_height); });
  PieceGrid pieces(ink, letter_height, is_text);
  const std::int32_t touching = std::max<std::int32_t>(kTouchingGap, letter_height / kTouchingDivisor);

  // First the marks that are placed by a letter, then those stacked on such a mark or on a
  // comma (the dots of colons and semicolons).
  enum class Verdict : std::uint8_t { not_small, kept, stray };
  std::vector<Verdict> verdicts(ink.components.size(), Verdict::not_small);
  std::vector<std::size_t> placed;  // kept for where they lie, not for touching ink
  for (std::size_t i = 0; i < ink.components.size(); ++i) {
    if (!is_text(i) || !is_small(i)) continue;
    const InkComponent& piece = ink.components[i];
    const Rect& box = piece.box;
    // A piece all but touching other ink is part of it, a stroke broken by the scan,
    // unless it is no more than dust: a speck beside a letter is no part of it.
    const Rect close{box.left - touching, box.top - touching, box.right + touching, box.bottom + touching};
    const bool broken_stroke = pieces.any_near(close, [&](std::int32_t other) {
      const Rect& near = ink.components[static_cast<std::size_t>(other)].box;
      return static_cast<std::size_t>(other) != i && near.left < close.right && close.left < near.right &&
             near.top < close.bottom && close.top < near.bottom && InkWithin(ink, other, box, touching);
    });
    bool kept = broken_stroke && piece.pixels > dust_pixels;
    if (!kept && piece.pixels > dust_pixels) {
      const Rect around{box.left - letter_height, box.top - letter_height, box.right + letter_height,
                        box.bottom + letter_height};
      kept = letters.any_near(around, [&](std::int32_t letter) { return BelongsTo(box, ink, letter, letter_height); });
      if (kept) placed.push_back(i);
    }
    verdicts[i] = kept ? Verdict::kept : Verdict::stray;
  }
  // A face's dots and stops are all much of a size; dust that happens to lie where a mark
  // would is much smaller than most of the marks so placed.
  if (!placed.empty()) {
    std::vector<std::int64_t> sizes;
    for (const std::size_t i : placed) sizes.push_back(ink.components[i].pixels);
    const std::int64_t typical = Median(std::move(sizes));
    for (const std::size_t i : placed)
      if (kMarkShareDivisor * ink.components[i].pixels < typical) verdicts[i] = Verdict::stray;
  }
  const std::int32_t stack_gap = kStackFifths * letter_height / 5;
  std::size_t specks = 0;
  for (std::size_t i = 0; i < ink.components.size(); ++i) {
    if (verdicts[i] != Verdict::stray) continue;
    const InkComponent& piece = ink.components[i];
    const Rect& box = piece.box;
    const bool stacked =
        piece.pixels > dust_pixels &&
        pieces.any_near({box.left, box.top - stack_gap, box.right, box.bottom + stack_gap}, [&](std::int32_t other) {
          const Rect& near = ink.components[static_cast<std::size_t>(other)].box;
          const Verdict verdict = verdicts[static_cast<std::size_t>(other)];
          const bool mark = verdict == Verdict::kept || (verdict == Verdict::not_small && 3 * near.height() < 2 * l);
          return mark && near.left < box.right &&
                 box.left < near.right && std::max(near.top - box.bottom, box.top - near.bottom) <= stack_gap;
        });
    if (stacked) continue;
    roles[i] = InkRole::speck;
    ++specks;
  }
  return specks;
}

}  // namespace lexavo
