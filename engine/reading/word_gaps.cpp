#include "engine/reading/word_gaps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/base/median.h"
#include "engine/base/two_group_split.h"

namespace lexavo {

namespace {

// The line's size unit: its x-height when known, else the median height of its boxes.
double LineScale(const std::vector<Rect>& boxes, const LineMetrics& metrics) {
  if (metrics.known && metrics.x_height > 0) return metrics.x_height;
  std::vector<std::int32_t> heights;
  for (const Rect& box : boxes) heights.push_back(box.height());
  if (heights.empty()) return 1;
  return std::max(1, Median(std::move(heights)));
}

// Gaps between neighbouring boxes in pixels (0 where they touch or overlap).
std::vector<double> GapsOf(const std::vector<Rect>& boxes) {
  std::vector<double> gaps;
  for (std::size_t i = 1; i < boxes.size(); ++i) {
    std::int32_t reach = boxes[i - 1].right;
    // A box that overhangs (an italic f) hides the one before it; the gap starts after both.
    if (i >= 2) reach = std::max(reach, boxes[i - 2].right);
    gaps.push_back(std::max(0, boxes[i].left - reach));
  }
  return gaps;
}

constexpr double kNoSpace = std::numeric_limits<double>::infinity();

// The border between letter gaps and word gaps over all gaps of a page (in line scale
// units), where the two groups stand clearly apart; kNoSpace when they do not (a sample
// sheet, a page of single words).
double PageBorder(std::vector<double> gaps) {
  // On a log scale the letter gaps of 0 to 2 pixels do not outweigh the word gaps.
  // Touching boxes are letter gaps whatever the border; left in, a few more of them (a
  // speck against a letter) make their own group on the log scale and set the border
  // between touching and apart.
  std::vector<double> logs;
  for (const double gap : gaps)
    if (gap > 0) logs.push_back(std::log(gap + 0.05));
  if (logs.size() < 2) return kNoSpace;
  std::sort(logs.begin(), logs.end());
  const std::size_t n = logs.size();
  const std::size_t best = BestTwoGroupSplit(logs);
  if (best == 0) return kNoSpace;
  const double lower_max = std::exp(logs[best - 1]) - 0.05;
  const double upper_min = std::exp(logs[best]) - 0.05;
  double lower_mean = 0;
  double upper_mean = 0;
  for (std::size_t k = 0; k < n; ++k) (k < best ? lower_mean : upper_mean) += std::exp(logs[k]) - 0.05;
  lower_mean /= static_cast<double>(best);
  upper_mean /= static_cast<double>(n - best);
  // Word gaps stand apart: their group lies at least twice as wide on average. Evenly
  // spaced glyphs (a sample sheet) split into groups much closer than that.
  if (upper_mean < 2 * lower_mean + 0.1) return kNoSpace;
  return (lower_max + upper_min) / 2;
}

// The line's own border near the page's: the widest jump between its sorted gaps between
// half and twice the page's border, where one stands out; else the page's border. Gaps are
// whole pixels, so a jump is judged with two pixels added to either side: at small sizes a
// step from 2 to 3 pixels is rounding within the letter gaps, not a border.
double LineBorder(std::vector<double> gaps, double page_border, double pixel) {
  if (page_border == kNoSpace) return kNoSpace;
  std::sort(gaps.begin(), gaps.end());
  double best_ratio = 1.3;
  double border = page_border;
  for (std::size_t k = 1; k < gaps.size(); ++k) {
    const double low = gaps[k - 1];
    const double high = gaps[k];
    if (high < page_border / 2 || low > page_border * 2) continue;
    const double ratio = (high + 2 * pixel) / (low + 2 * pixel);
    if (ratio > best_ratio) {
      best_ratio = ratio;
      border = (low + high) / 2;
    }
  }
  return border;
}

// A fixed pitch of the page's boxes in pixels, or 0 when most neighbouring boxes do not
// stand a whole number of pitches apart.
double FixedPitch(const std::vector<std::vector<Rect>>& lines) {
  std::vector<double> steps;
  for (const auto& boxes : lines)
    for (std::size_t i = 1; i < boxes.size(); ++i)
      steps.push_back((boxes[i].left + boxes[i].right - boxes[i - 1].left - boxes[i - 1].right) / 2.0);
  if (steps.size() < 8) return 0;
  double pitch = Median(steps);
  if (pitch <= 1) return 0;
  // Refine on whole multiples, then count the steps that fit.
  double sum = 0;
  double multiples = 0;
  for (const double step : steps) {
    const double k = std::round(step / pitch);
    if (k < 1) continue;
    sum += step;
    multiples += k;
  }
  if (multiples == 0) return 0;
  pitch = sum / multiples;
  std::size_t fitting = 0;
  for (const double step : steps) {
    const double k = std::round(step / pitch);
    if (k >= 1 && std::abs(step - k * pitch) <= 0.2 * pitch) ++fitting;
  }
  return fitting * 5 >= steps.size() * 4 ? pitch : 0;
}

// A step between two digits' centres up to this much (x 1/100) of the page's usual one is
// within a number: a word space adds a third of that or more.
constexpr double kDigitStepPercent = 120;
// Fewer pairs of neighbouring digits than this tell no usual step.
constexpr std::size_t kLeastDigitPairs = 3;

bool IsDigit(Char1252 ch) { return ch >= '0' && ch <= '9'; }

double CentreStep(const Rect& a, const Rect& b) { return (b.left + b.right - a.left - a.right) / 2.0; }

// The median step between the centres of neighbouring digits, of pairs not set apart by
// a space; 0 when too few.
double DigitStep(const std::vector<std::vector<bool>>& spaces, const std::vector<std::vector<Rect>>& lines,
                 const std::vector<std::vector<Char1252>>& chars) {
  std::vector<double> steps;
  for (std::size_t l = 0; l < lines.size(); ++l)
    for (std::size_t i = 1; i < lines[l].size() && i < chars[l].size(); ++i)
      if (!spaces[l][i - 1] && IsDigit(chars[l][i - 1]) && IsDigit(chars[l][i]))
        steps.push_back(CentreStep(lines[l][i - 1], lines[l][i]));
  if (steps.size() < kLeastDigitPairs) return 0;
  return Median(std::move(steps));
}

}  // namespace

Rect SpacingBox(const InkComponents& ink, const LineGlyph& glyph, Char1252 ch, const LineMetrics& metrics) {
  Rect box = glyph.box;
  // Typeset lines only (letters of one height all alike): a hand's f joins the next letter
  // at its top, where its hook would be.
  if (ch != 'f' || !metrics.known || metrics.x_height <= 0 || metrics.jitter > 0) return box;
  const std::int32_t top = metrics.baseline - metrics.x_height;
  std::int32_t right = box.left;
  for (const std::int32_t c : glyph.components) {
    ink.for_each_run(c, [&](const InkRun& run) {
      if (run.row < top || run.row >= metrics.baseline) return;
      const std::int32_t left = std::max(run.left, glyph.from);
      const std::int32_t end = std::min(run.right, glyph.to);
      if (end > left) right = std::max(right, end);
    });
  }
  // A glyph with no ink there is no f as the line sets it: its box stands.
  if (right > box.left) box.right = std::min(box.right, right);
  return box;
}

void DropSpacesTheReadingRulesOut(std::vector<std::vector<bool>>& spaces, const std::vector<std::vector<Rect>>& lines,
                                  const std::vector<std::vector<Char1252>>& chars) {
  const double digit_step = DigitStep(spaces, lines, chars);
  for (std::size_t l = 0; l < lines.size() && l < chars.size(); ++l) {
    for (std::size_t i = 1; i < lines[l].size() && i < chars[l].size(); ++i) {
      if (!spaces[l][i - 1]) continue;
      const Char1252 before = chars[l][i - 1];
      const Char1252 after = chars[l][i];
      const bool stop = after == ',' || after == '.';
      const bool within_number = digit_step > 0 && IsDigit(before) && IsDigit(after) &&
                                 CentreStep(lines[l][i - 1], lines[l][i]) * 100 <= digit_step * kDigitStepPercent;
      if (stop || within_number) spaces[l][i - 1] = false;
    }
  }
}

std::vector<std::vector<bool>> FindWordSpaces(const std::vector<std::vector<Rect>>& lines,
                                              const std::vector<LineMetrics>& metrics) {
  std::vector<std::vector<bool>> spaces(lines.size());
  const double pitch = FixedPitch(lines);
  if (pitch > 0) {
    for (std::size_t l = 0; l < lines.size(); ++l) {
      const auto& boxes = lines[l];
      for (std::size_t i = 1; i < boxes.size(); ++i) {
        const double step = (boxes[i].left + boxes[i].right - boxes[i - 1].left - boxes[i - 1].right) / 2.0;
        spaces[l].push_back(std::round(step / pitch) >= 2);
      }
    }
    return spaces;
  }

  std::vector<std::vector<double>> scaled(lines.size());
  std::vector<double> all;
  std::vector<double> scales;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    scales.push_back(LineScale(lines[l], l < metrics.size() ? metrics[l] : LineMetrics{}));
    for (const double gap : GapsOf(lines[l])) scaled[l].push_back(gap / scales.back());
    all.insert(all.end(), scaled[l].begin(), scaled[l].end());
  }
  const double page_border = PageBorder(all);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const double border = LineBorder(scaled[l], page_border, 1 / scales[l]);
    for (const double gap : scaled[l]) spaces[l].push_back(gap > border);
  }
  return spaces;
}

}  // namespace lexavo
