#include "engine/reading/slant.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace lexavo {

namespace {

// The slants weighed, in hundredths of a column per row: from a slight back-lean to a
// steep forward lean (script faces lean about a third).
constexpr std::int32_t kLeastSlant = -30;
constexpr std::int32_t kMostSlant = 70;
constexpr std::int32_t kSlantStep = 2;
// A lean under this is left alone: upright faces measure a little either way.
constexpr std::int32_t kLeastLean = 6;
// A lean is taken only when it sharpens the columns by this share (in percent) over
// upright: a hand whose strokes go every way sharpens about as well at many slants, and
// upright capitals with many diagonal strokes (A K V W X) a few percent at a slight lean.
// A script face leaning a third gains about a quarter.
constexpr std::int32_t kLeastGain = 12;

// The middle row of the ink: the row it is sheared about.
std::int32_t MiddleRow(const InkComponents& ink) {
  if (ink.runs.empty()) return 0;
  return (ink.runs.front().row + ink.runs.back().row) / 2;
}

// A line's ink as the slant search weighs it: its runs, the rows they span, the row it is
// sheared about and its leftmost and rightmost columns.
struct LineSpan {
  const std::vector<InkRun>* runs = nullptr;
  std::int32_t origin = 0;
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  std::int32_t left = 0;
  std::int32_t right = 0;
};

LineSpan SpanOf(const InkComponents& ink) {
  LineSpan span;
  span.runs = &ink.runs;
  span.origin = MiddleRow(ink);
  span.top = std::numeric_limits<std::int32_t>::max();
  span.bottom = std::numeric_limits<std::int32_t>::min();
  span.left = std::numeric_limits<std::int32_t>::max();
  span.right = std::numeric_limits<std::int32_t>::min();
  for (const InkRun& run : ink.runs) {
    span.top = std::min(span.top, run.row);
    span.bottom = std::max(span.bottom, run.row);
    span.left = std::min(span.left, run.left);
    span.right = std::max(span.right, run.right);
  }
  return span;
}

// How sharp the columns of the ink are under the shear: the sum of the squared ink
// counts per column. A row's runs all move by its shift, found once per row.
std::int64_t ColumnSharpness(const LineSpan& line, double slant, std::vector<std::int32_t>& counts,
                             std::vector<std::int32_t>& shifts) {
  const std::vector<InkRun>& runs = *line.runs;
  if (runs.empty()) return 0;
  shifts.resize(static_cast<std::size_t>(line.bottom - line.top + 1));
  for (std::int32_t row = line.top; row <= line.bottom; ++row)
    shifts[static_cast<std::size_t>(row - line.top)] = SlantShift(slant, line.origin, row);
  const auto shift_of = [&](std::int32_t row) { return shifts[static_cast<std::size_t>(row - line.top)]; };
  const std::int32_t reach = std::abs(shift_of(runs.front().row)) + std::abs(shift_of(runs.back().row)) + 1;
  const std::int32_t left = line.left - reach;
  // Runs add to a difference array; its running sum is the column counts.
  counts.assign(static_cast<std::size_t>(line.right + reach - left + 1), 0);
  for (const InkRun& run : runs) {
    const std::int32_t shift = shift_of(run.row) - left;
    ++counts[static_cast<std::size_t>(run.left + shift)];
    --counts[static_cast<std::size_t>(run.right + shift)];
  }
  std::int64_t sum = 0;
  std::int64_t running = 0;
  for (const std::int32_t step : counts) {
    running += step;
    sum += running * running;
  }
  return sum;
}

}  // namespace

double PageSlant(const std::vector<const InkComponents*>& lines) {
  std::vector<LineSpan> spans;
  for (const InkComponents* line : lines) spans.push_back(SpanOf(*line));
  std::vector<std::int32_t> counts;
  std::vector<std::int32_t> shifts;
  double best_sharpness = -1;
  double upright = 0;
  std::int32_t best = 0;
  for (std::int32_t slant = kLeastSlant; slant <= kMostSlant; slant += kSlantStep) {
    // Whole numbers, so the sums are exact in any order.
    double sharpness = 0;
    for (const LineSpan& line : spans)
      sharpness += static_cast<double>(ColumnSharpness(line, slant / 100.0, counts, shifts));
    if (slant == 0) upright = sharpness;
    // Of equally sharp slants the one nearest upright.
    if (sharpness > best_sharpness || (sharpness == best_sharpness && std::abs(slant) < std::abs(best))) {
      best_sharpness = sharpness;
      best = slant;
    }
  }
  if (std::abs(best) < kLeastLean || best_sharpness * 100 < upright * (100 + kLeastGain)) return 0.0;
  return best / 100.0;
}

void ShearInk(InkComponents& ink, double slant, std::int32_t origin) {
  if (slant == 0) return;
  for (InkRun& run : ink.runs) {
    const std::int32_t shift = SlantShift(slant, origin, run.row);
    run.left += shift;
    run.right += shift;
  }
  for (std::size_t c = 0; c < ink.components.size(); ++c) {
    Rect box{std::numeric_limits<std::int32_t>::max(), ink.components[c].box.top,
             std::numeric_limits<std::int32_t>::min(), ink.components[c].box.bottom};
    ink.for_each_run(static_cast<std::int32_t>(c), [&](const InkRun& run) {
      box.left = std::min(box.left, run.left);
      box.right = std::max(box.right, run.right);
    });
    ink.components[c].box = box;
  }
}

Rect UnshearBox(const Rect& box, double slant, std::int32_t origin) {
  if (slant == 0 || box.width() <= 0 || box.height() <= 0) return box;
  // Undoing the shear moves each row back by its shift.
  const std::int32_t top = -SlantShift(slant, origin, box.top);
  const std::int32_t bottom = -SlantShift(slant, origin, box.bottom - 1);
  return {box.left + std::min(top, bottom), box.top, box.right + std::max(top, bottom), box.bottom};
}

}  // namespace lexavo
