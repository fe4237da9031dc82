#include "engine/speck_filter.h"

#include <algorithm>
#include <vector>

namespace lexavo {

namespace {

// A mark at most this part of a letter height high and wide is small enough to be dust.
constexpr std::int32_t kSmallDivisor = 3;
// A small mark with at most letter height squared over this many pixels is dust wherever
// it lies: the smallest full stop or dot of a face is larger.
constexpr std::int64_t kDustDivisor = 64;

// Letters the marks are measured against: the page's letters and capitals, not marks
// themselves nor pictures.
bool letter_sized(const Rect& box, std::int32_t letter_height) {
  return 2 * box.Height() >= letter_height && box.Height() <= 4 * letter_height && box.Width() <= 4 * letter_height;
}

// The top and bottom of a letter's ink in the columns of `mark`, give or take a little:
// a dot sits over its own stem, not over the box of the letters its stem touches.
struct InkSpan {
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  bool found = false;
};
InkSpan ink_under(const InkComponents& ink, std::int32_t letter, const Rect& mark, std::int32_t slack) {
  InkSpan span;
  ink.ForEachRun(letter, [&](const InkRun& run) {
    if (run.right <= mark.Left - slack || run.left >= mark.Right + slack) return;
    if (!span.found) span = {run.row, run.row + 1, true};
    span.top = std::min(span.top, run.row);
    span.bottom = std::max(span.bottom, run.row + 1);
  });
  return span;
}

// Whether `mark` sits where marks of text sit next to letter `index`: just above its ink
// (the dot of an i, an accent), just below it (the dot of ! and ?), or beside it at its
// own height, reaching a little below it (a full stop, a comma, a colon, a quote).
bool belongs_to(const Rect& mark, const InkComponents& ink, std::int32_t index, std::int32_t letter_height) {
  const std::int32_t l = letter_height;
  const Rect& letter = ink.components[static_cast<std::size_t>(index)].box;
  const std::int32_t gap = std::max(mark.Left - letter.Right, letter.Left - mark.Right);
  if (gap <= l / 2 && mark.Top >= letter.Top - l / 4 && mark.Top < letter.Bottom && mark.Bottom <= letter.Bottom + l / 2)
    return true;
  const InkSpan span = ink_under(ink, index, mark, l / 4);
  if (!span.found) return false;
  if (mark.Bottom <= span.top + l / 4 && 5 * (span.top - mark.Bottom) <= 2 * l) return true;
  return mark.Top >= span.bottom - l / 4 && 5 * (mark.Top - span.bottom) <= 2 * l;
}

// The letters of a page in square cells, for finding those near a mark.
class LetterGrid {
 public:
  LetterGrid(const InkComponents& ink, const InkRoles& roles, std::int32_t letter_height)
      : cell_(std::max(letter_height, 1)) {
    for (const InkComponent& piece : ink.components) {
      right_ = std::max(right_, piece.box.Right);
      bottom_ = std::max(bottom_, piece.box.Bottom);
    }
    columns_ = right_ / cell_ + 1;
    rows_ = bottom_ / cell_ + 1;
    cells_.resize(static_cast<std::size_t>(columns_) * rows_);
    for (std::size_t i = 0; i < ink.components.size(); ++i) {
      const Rect& box = ink.components[i].box;
      if (roles[i] != InkRole::text || !letter_sized(box, letter_height)) continue;
      for_cells(box, [&](std::vector<std::int32_t>& cell) { cell.push_back(static_cast<std::int32_t>(i)); });
    }
  }

  // Whether visit(index) holds for any letter in the cells around `area`.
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
    const std::int32_t x0 = std::clamp(box.Left / cell_, 0, columns_ - 1);
    const std::int32_t x1 = std::clamp((box.Right - 1) / cell_, 0, columns_ - 1);
    const std::int32_t y0 = std::clamp(box.Top / cell_, 0, rows_ - 1);
    const std::int32_t y1 = std::clamp((box.Bottom - 1) / cell_, 0, rows_ - 1);
    for (std::int32_t y = y0; y <= y1; ++y)
      for (std::int32_t x = x0; x <= x1; ++x) each(cells_[static_cast<std::size_t>(y) * columns_ + x]);
  }

  std::int32_t cell_;
  std::int32_t right_ = 0, bottom_ = 0, columns_ = 1, rows_ = 1;
  std::vector<std::vector<std::int32_t>> cells_;
};

}  // namespace

std::size_t mark_specks(const InkComponents& ink, std::int32_t letter_height, InkRoles& roles) {
  if (letter_height < kSmallDivisor) return 0;
  const std::int64_t l = letter_height;
  LetterGrid letters(ink, roles, letter_height);
  std::size_t specks = 0;
  for (std::size_t i = 0; i < ink.components.size(); ++i) {
    if (roles[i] != InkRole::text) continue;
    const InkComponent& piece = ink.components[i];
    const Rect& box = piece.box;
    if (kSmallDivisor * box.Width() > l || kSmallDivisor * box.Height() > l) continue;
    bool dust = piece.pixels * kDustDivisor <= l * l;
    if (!dust) {
      const Rect around{box.Left - letter_height, box.Top - letter_height, box.Right + letter_height,
                        box.Bottom + letter_height};
      dust = !letters.any_near(around, [&](std::int32_t letter) { return belongs_to(box, ink, letter, letter_height); });
    }
    if (dust) {
      roles[i] = InkRole::speck;
      ++specks;
    }
  }
  return specks;
}

}  // namespace lexavo
