#include "engine/layout/letter_size.h"

#include <utility>
#include <vector>

#include "engine/base/median.h"

namespace lexavo {

namespace {

// Shorter pieces are dust, dots and dashes whatever the page's size; the design's line
// finder needs seven rows for a line anyway.
constexpr std::int32_t kMinLetterHeight = 6;
// A piece taller or wider than this part of the page is no letter.
constexpr std::int32_t kPageFraction = 6;

}  // namespace

std::int32_t TypicalLetterHeight(const InkComponents& ink, const InkRoles& roles, std::int32_t page_width,
                                   std::int32_t page_height) {
  std::vector<std::int32_t> heights;
  for (std::size_t i = 0; i < ink.components.size(); ++i) {
    if (roles[i] != InkRole::text) continue;
    const Rect& box = ink.components[i].box;
    if (box.height() < kMinLetterHeight) continue;
    if (box.height() * kPageFraction > page_height || box.width() * kPageFraction > page_width) continue;
    heights.push_back(box.height());
  }
  return Median(std::move(heights));
}

std::int32_t TypicalStrokeWidth(const InkComponents& ink, const InkRoles& roles, std::int32_t letter_height) {
  std::vector<std::int32_t> widths;
  for (std::size_t i = 0; i < ink.components.size(); ++i) {
    const Rect& box = ink.components[i].box;
    if (roles[i] != InkRole::text || 2 * box.height() < letter_height || box.height() > 2 * letter_height) continue;
    ink.for_each_run(static_cast<std::int32_t>(i), [&](const InkRun& run) { widths.push_back(run.right - run.left); });
  }
  return Median(std::move(widths));
}

}  // namespace lexavo
