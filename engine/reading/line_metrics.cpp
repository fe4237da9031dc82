/*
 * Turns glyph boxes into a baseline and two letter heights using medians and integer ratios, with
 * no look at the pixels. MeasureLine drops small marks, takes the baseline from the remaining
 * bottoms, and splits the heights of the letters on it into two groups. LendPageMetrics runs after
 * every line is measured and repeats the first steps for lines that found no split, relying on the
 * baseline MeasureLine left in them.
 */
#include "engine/reading/line_metrics.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/base/median.h"
#include "engine/base/two_group_split.h"

namespace lexavo {

namespace {

// Boxes tall enough to be letters rather than marks: at least 40% of the line's tall boxes.
std::vector<Rect> LetterBoxes(const std::vector<Rect>& boxes) {
  std::vector<std::int32_t> heights;
  for (const Rect& box : boxes) heights.push_back(box.height());
  if (heights.empty()) return {};
  // Worked out before the heights are moved away; for a list that isn't empty the index stays
  // below its size. Ten boxes give index 8, so one oversized box does not set the scale.
  const std::size_t four_fifths = heights.size() * 4 / 5;
  const std::int32_t tall = NthSmallest(std::move(heights), four_fifths);
  std::vector<Rect> letters;
  for (const Rect& box : boxes)
    if (box.height() * 5 >= tall * 2) letters.push_back(box);
  return letters;
}

std::int32_t BaselineOf(const std::vector<Rect>& letters) {
  // The median holds as long as letters with descenders, whose bottoms lie lower, are the
  // minority.
  std::vector<std::int32_t> bottoms;
  for (const Rect& box : letters) bottoms.push_back(box.bottom);
  return Median(bottoms);
}

// Heights of the letters whose bottom lies on the baseline.
std::vector<std::int32_t> SittingHeights(const std::vector<Rect>& letters, std::int32_t baseline) {
  std::int32_t tallest = 0;
  for (const Rect& box : letters) tallest = std::max(tallest, box.height());
  // The slack grows with the letters: 4 rows when the tallest is 40, and 2 for anything under 30.
  const std::int32_t slack = std::max(2, tallest / 10);
  std::vector<std::int32_t> heights;
  for (const Rect& box : letters)
    if (std::abs(box.bottom - baseline) <= slack) heights.push_back(box.height());
  // MeasureLine cuts this list at an index, so it must ascend for the lower group to come first.
  std::sort(heights.begin(), heights.end());
  return heights;
}

// The mean distance of the heights from their group's median.
std::int32_t Jitter(const std::vector<std::int32_t>& lower, std::int32_t lower_median,
                    const std::vector<std::int32_t>& upper, std::int32_t upper_median) {
  std::int64_t sum = 0;
  for (const std::int32_t h : lower) sum += std::abs(h - lower_median);
  for (const std::int32_t h : upper) sum += std::abs(h - upper_median);
  const std::size_t n = lower.size() + upper.size();
  return n == 0 ? 0 : static_cast<std::int32_t>(sum / static_cast<std::int64_t>(n));
}

}  // namespace

LineMetrics MeasureLine(const std::vector<Rect>& boxes) {
  LineMetrics metrics;
  const std::vector<Rect> letters = LetterBoxes(boxes);
  if (letters.empty()) return metrics;
  // Set before the returns below, since LendPageMetrics needs it for lines that stay unknown.
  metrics.baseline = BaselineOf(letters);
  const std::vector<std::int32_t> heights = SittingHeights(letters, metrics.baseline);
  const std::size_t split = BestTwoGroupSplit(heights);
  if (split == 0) return metrics;
  const std::vector<std::int32_t> lower(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(split));
  const std::vector<std::int32_t> upper(heights.begin() + static_cast<std::ptrdiff_t>(split), heights.end());
  // With an x-height of 20, an upper median of 24 passes the test below (120 against 120) and 23
  // does not.
  const std::int32_t x_height = Median(lower);
  const std::int32_t ascender = Median(upper);
  // Capitals and ascenders stand at least a fifth above the x-height in every common face;
  // closer groups are the jitter of letters of one height.
  if (x_height <= 0 || ascender * 5 < x_height * 6) return metrics;
  metrics.known = true;
  metrics.x_height = x_height;
  metrics.ascender = ascender;
  metrics.jitter = Jitter(lower, x_height, upper, ascender);
  return metrics;
}

void LendPageMetrics(std::vector<LineMetrics>& lines, const std::vector<std::vector<Rect>>& boxes) {
  std::vector<std::int32_t> x_heights;
  std::vector<std::int32_t> ascenders;
  for (const LineMetrics& line : lines) {
    if (!line.known) continue;
    x_heights.push_back(line.x_height);
    ascenders.push_back(line.ascender);
  }
  if (x_heights.empty()) return;
  // Taken from measured lines only, before the loop below marks others known, so lent values never
  // feed back into the page's medians.
  const std::int32_t page_x = Median(x_heights);
  const std::int32_t page_ascender = Median(ascenders);
  std::vector<std::int32_t> jitters;
  for (const LineMetrics& line : lines)
    if (line.known) jitters.push_back(line.jitter);
  const std::int32_t page_jitter = Median(jitters);
  // Entry i of both lists must describe the same line.
  for (std::size_t i = 0; i < lines.size() && i < boxes.size(); ++i) {
    LineMetrics& line = lines[i];
    if (line.known) continue;
    const std::vector<Rect> letters = LetterBoxes(boxes[i]);
    const std::vector<std::int32_t> heights = SittingHeights(letters, line.baseline);
    if (heights.empty()) continue;
    // With page heights of 20 and 30, a height from 10 to 60 passes the size test below.
    const std::int32_t height = Median(heights);
    // A line in another size than the page's body (a heading) keeps its metrics unknown.
    if (height * 2 < page_x || height > page_ascender * 2) continue;
    // A tie counts as x-height. The other measure follows the page's proportion: with 20 and 30, a
    // height of 29 becomes the ascender and gives an x-height of 19.
    if (std::abs(height - page_x) <= std::abs(height - page_ascender)) {
      line.x_height = height;
      line.ascender = height * page_ascender / page_x;
    } else {
      line.ascender = height;
      line.x_height = height * page_x / page_ascender;
    }
    line.jitter = page_jitter;
    line.known = true;
  }
}

}  // namespace lexavo
