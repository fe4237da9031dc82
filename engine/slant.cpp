#include "engine/slant.h"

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

// How sharp the columns of the ink are under the shear: the sum of the squared ink
// counts per column.
double ColumnSharpness(const InkComponents& ink, double slant, std::vector<std::int32_t>& counts) {
  if (ink.runs.empty()) return 0;
  const std::int32_t origin = MiddleRow(ink);
  std::int32_t left = std::numeric_limits<std::int32_t>::max();
  std::int32_t right = std::numeric_limits<std::int32_t>::min();
  for (const InkRun& run : ink.runs) {
    left = std::min(left, run.left);
    right = std::max(right, run.right);
  }
  const std::int32_t reach = std::abs(SlantShift(slant, origin, ink.runs.front().row)) +
                             std::abs(SlantShift(slant, origin, ink.runs.back().row)) + 1;
  left -= reach;
  right += reach;
  // Runs add to a difference array; its running sum is the column counts.
  counts.assign(static_cast<std::size_t>(right - left + 1), 0);
  for (const InkRun& run : ink.runs) {
    const std::int32_t shift = SlantShift(slant, origin, run.row);
    ++counts[static_cast<std::size_t>(run.left + shift - left)];
    --counts[static_cast<std::size_t>(run.right + shift - left)];
  }
  double sum = 0;
  std::int64_t running = 0;
  for (const std::int32_t step : counts) {
    running += step;
    sum += static_cast<double>(running) * static_cast<double>(running);
  }
  return sum;
}

}  // namespace

double PageSlant(const std::vector<const InkComponents*>& lines) {
  std::vector<std::int32_t> counts;
  double best_sharpness = -1;
  double upright = 0;
  std::int32_t best = 0;
  for (std::int32_t slant = kLeastSlant; slant <= kMostSlant; slant += kSlantStep) {
    double sharpness = 0;
    for (const InkComponents* line : lines) sharpness += ColumnSharpness(*line, slant / 100.0, counts);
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
