#include "engine/reading/commas_and_stops.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/base/median.h"
#include "engine/base/two_group_split.h"

namespace lexavo {

namespace {

// How far apart, in x-heights, the two groups' mean reaches must lie: a comma reaches a
// third of an x-height or more further than a full stop in every hand, while the marks of
// one kind scatter by a pixel or two either way.
constexpr double kLeastGroupDistance = 0.2;
// The least step between the lowest reach of the upper group and the highest of the lower.
constexpr double kLeastGap = 0.05;

struct LowMark {
  double reach = 0;  // of the bottom below the baseline, plus the height, in x-heights
  ExplainedGlyph* glyph = nullptr;
};

std::int32_t TypicalXHeight(const std::vector<LineMetrics>& metrics) {
  std::vector<std::int32_t> heights;
  for (const LineMetrics& m : metrics)
    if (m.known && m.x_height > 0) heights.push_back(m.x_height);
  return Median(std::move(heights));
}

}  // namespace

void TellCommasFromStops(std::vector<std::vector<ExplainedGlyph>>& lines, const std::vector<LineMetrics>& metrics) {
  // A short line's x-height may come from a letter or two and lie far off: the page's
  // typical one measures every mark.
  const std::int32_t x_height = TypicalXHeight(metrics);
  if (x_height <= 0) return;
  std::vector<LowMark> marks;
  for (std::size_t l = 0; l < lines.size() && l < metrics.size(); ++l) {
    const LineMetrics& m = metrics[l];
    if (!m.known) continue;
    for (ExplainedGlyph& glyph : lines[l]) {
      if (glyph.choice.ch != ',' && glyph.choice.ch != '.') continue;
      const Rect& box = glyph.glyph.box;
      // Only a mark's size, with its top above the baseline as both marks stand: anything
      // else read as one is some other glyph misread, or on a line whose baseline is off.
      if (box.height() > x_height || box.width() > x_height || box.top >= m.baseline) continue;
      marks.push_back({static_cast<double>(box.bottom - m.baseline + box.height()) / x_height, &glyph});
    }
  }
  std::sort(marks.begin(), marks.end(), [](const LowMark& a, const LowMark& b) { return a.reach < b.reach; });
  std::vector<double> reaches;
  for (const LowMark& mark : marks) reaches.push_back(mark.reach);
  const std::size_t split = BestTwoGroupSplit(reaches);
  if (split == 0) return;
  double lower = 0;
  double upper = 0;
  for (std::size_t i = 0; i < reaches.size(); ++i) (i < split ? lower : upper) += reaches[i];
  lower /= static_cast<double>(split);
  upper /= static_cast<double>(reaches.size() - split);
  if (upper - lower < kLeastGroupDistance || reaches[split] - reaches[split - 1] < kLeastGap) return;
  for (std::size_t i = 0; i < marks.size(); ++i) marks[i].glyph->choice.ch = i < split ? '.' : ',';
}

}  // namespace lexavo
