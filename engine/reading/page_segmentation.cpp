/*
 * Runs in two passes, because the slant needs the ink of all lines before any line can be grouped
 * into glyphs. Metrics are likewise measured line by line, then completed across the page and
 * copied back.
 */
#include "engine/reading/page_segmentation.h"

#include <utility>

#include "engine/layout/block_lines.h"
#include "engine/reading/slant.h"

namespace lexavo {

std::vector<std::vector<SegmentedLine>> SegmentPage(const GreyRaster& page, const std::vector<Rect>& blocks) {
  std::vector<std::vector<SegmentedLine>> segmented(blocks.size());
  // Every line's ink first: the page's slant is judged over all of it.
  std::vector<std::vector<std::pair<Rect, InkComponents>>> inks(blocks.size());
  // These point into `inks`, so they are gathered only once it has stopped growing, and used
  // before the ink is moved out below.
  std::vector<const InkComponents*> all_ink;
  for (std::size_t b = 0; b < blocks.size(); ++b)
    for (const Rect& line : FindBlockLines(page, blocks[b])) inks[b].emplace_back(line, FindLineInk(page, line));
  for (const auto& block : inks)
    for (const auto& line : block) all_ink.push_back(&line.second);
  const double slant = PageSlant(all_ink);
  std::vector<LineMetrics> metrics;
  std::vector<std::vector<Rect>> boxes;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    for (auto& [line, ink] : inks[b]) {
      SegmentedLine segment{GroupLineGlyphs(line, std::move(ink), slant), {}};
      // Skipped before anything is stored, which keeps `boxes`, `metrics` and the segmented lines
      // in step for the copy back by position.
      if (segment.ink.glyphs.empty()) continue;
      boxes.push_back(BoxesOf(segment.ink.glyphs));
      segment.metrics = MeasureLine(boxes.back());
      metrics.push_back(segment.metrics);
      segmented[b].push_back(std::move(segment));
    }
  }
  LendPageMetrics(metrics, boxes);
  std::size_t next = 0;
  for (auto& block : segmented)
    for (SegmentedLine& line : block) line.metrics = metrics[next++];
  return segmented;
}

}  // namespace lexavo
