// The lines of a text block: bands of ink rows, and bands of lines that touch each other
// cut between their baselines, each piece of ink kept whole in the line holding its middle.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/layout/block_lines.h"
#include "engine/reading/line_glyphs.h"
#include "tests/support/glyph_boxes.h"
#include "tests/support/synthetic_page.h"

namespace lexavo::test_support {
namespace {

TEST(BlockLinesTest, LinesTouchingThroughDescendersAreCutAndKeepTheirLettersWhole) {
  // Two lines of ten letters 16 high, 30 rows apart: the descenders of the first (to row
  // 60) reach below the tops of the second's ascenders (from row 54), in other columns,
  // so that no white row is left between the lines.
  GreyRaster page = BlankPage(360, 100);
  std::vector<Rect> first, second;
  for (std::int32_t i = 0; i < 10; ++i) {
    const std::int32_t x = 20 + i * 30;
    Ink(page, x, 34, 12, 16);
    Ink(page, x, 64, 12, 16);
    if (i % 2 == 0) {
      Ink(page, x, 50, 3, 10);
      first.push_back({x, 34, x + 12, 60});
      second.push_back({x, 64, x + 12, 80});
    } else {
      Ink(page, x, 54, 3, 10);
      first.push_back({x, 34, x + 12, 50});
      second.push_back({x, 54, x + 12, 80});
    }
  }
  const std::vector<Rect> lines = FindBlockLines(page, page.clip_rect());
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& [line, letters] : {std::pair{lines[0], first}, std::pair{lines[1], second}}) {
    EXPECT_EQ(BoxesOf(FindLineGlyphs(page, line)), letters);
  }
}

TEST(BlockLinesTest, LongDescendersEndingOnOneRowAreNoLineOfTheirOwn) {
  // Nine letters on one baseline, four of them with descenders as long as a letter is
  // high, as a hand writes them: their ends line up, but their letters stand above.
  constexpr std::int32_t kBaseline = 60;
  GreyRaster page = BlankPage(400, 120);
  for (std::int32_t i = 0; i < 9; ++i) {
    Ink(page, 20 + i * 30, kBaseline - 16, 12, 16);
    if (i % 2 == 1) Ink(page, 20 + i * 30, kBaseline, 3, 22);
  }
  const std::vector<Rect> lines = FindBlockLines(page, page.clip_rect());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], (Rect{20, kBaseline - 16, 272, kBaseline + 22}));
}

}  // namespace
}  // namespace lexavo::test_support
