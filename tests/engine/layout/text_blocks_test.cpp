// Block finding and reading order on small arrangements of letter boxes, where each
// expected block can be told by hand: the whole-page tests (page_layout_test.cpp) show the
// same on drawn pages, but not which rule of the cut went wrong.
#include "engine/layout/text_blocks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/rect_printing.h"

namespace lexavo {
namespace {

constexpr std::int32_t kLetterHeight = 20;

// A line of `letters` boxes 10 wide and a letter height high, 4 apart, from `left` on the
// row from `top`: it ends at left + 14 x letters - 4.
struct Line {
  std::int32_t left, top, letters;
};

std::vector<Rect> Pieces(const std::vector<Line>& lines, const std::vector<Rect>& marks) {
  std::vector<Rect> pieces = marks;
  for (const Line& line : lines)
    for (std::int32_t i = 0; i < line.letters; ++i)
      pieces.push_back({line.left + 14 * i, line.top, line.left + 14 * i + 10, line.top + kLetterHeight});
  return pieces;
}

struct BlocksCase {
  const char* name;
  std::vector<Line> lines;
  std::vector<Rect> marks;  // boxes smaller than half a letter height
  std::vector<Rect> blocks;  // in reading order
};

void PrintTo(const BlocksCase& c, std::ostream* out) { *out << c.name; }

class TextBlocksTest : public testing::TestWithParam<BlocksCase> {};

TEST_P(TextBlocksTest, FindsTheBlocksInReadingOrder) {
  const BlocksCase& c = GetParam();
  EXPECT_EQ(FindTextBlocks(Pieces(c.lines, c.marks), kLetterHeight), c.blocks);
}

// Rows 30 apart leave 10 rows between lines, within a paragraph; columns 64 apart leave a
// column gap (at least a letter height) wider than any word space (at most 2.5).
const BlocksCase kBlocksCases[] = {
    {"OneParagraph", {{100, 100, 15}, {100, 130, 15}, {100, 160, 15}}, {}, {{100, 100, 306, 180}}},
    {"AParagraphsShortLastLineStaysInIt",
     {{100, 100, 15}, {100, 130, 15}, {100, 160, 5}}, {}, {{100, 100, 306, 180}}},
    {"AnIndentedFirstLineStaysInItsParagraph",
     {{160, 100, 10}, {100, 130, 15}, {100, 160, 15}}, {}, {{100, 100, 306, 180}}},
    {"ParagraphsApartByMoreThanALineGapTopFirst",
     {{100, 220, 15}, {100, 250, 15}, {100, 100, 15}, {100, 130, 15}}, {},
     {{100, 100, 306, 150}, {100, 220, 306, 270}}},
    {"TwoColumnsLeftFirst",
     {{300, 100, 10}, {300, 130, 10}, {300, 160, 10}, {100, 100, 10}, {100, 130, 10}, {100, 160, 10}}, {},
     {{100, 100, 236, 180}, {300, 100, 436, 180}}},
    {"ThreeColumnsLeftToRight",
     {{100, 100, 10}, {300, 100, 10}, {500, 100, 10}, {100, 130, 10}, {300, 130, 10}, {500, 130, 10}}, {},
     {{100, 100, 236, 150}, {300, 100, 436, 150}, {500, 100, 636, 150}}},
    {"ColumnsWhoseRowsDoNotQuiteLineUp",
     {{100, 100, 10}, {100, 130, 10}, {100, 160, 10}, {300, 105, 10}, {300, 135, 10}, {300, 165, 10}}, {},
     {{100, 100, 236, 180}, {300, 105, 436, 185}}},
    {"AHeadingAcrossTwoColumnsComesFirst",
     {{100, 50, 24}, {100, 100, 10}, {100, 130, 10}, {300, 100, 10}, {300, 130, 10}}, {},
     {{100, 50, 432, 70}, {100, 100, 236, 150}, {300, 100, 436, 150}}},
    {"AFooterRightUnderTwoColumnsComesLast",
     {{100, 100, 10}, {100, 130, 10}, {300, 100, 10}, {300, 130, 10}, {100, 160, 24}}, {},
     {{100, 100, 236, 150}, {300, 100, 436, 150}, {100, 160, 432, 180}}},
    {"OneRowOfWidelySpacedWordsIsOneLineNotColumns",
     {{100, 100, 5}, {300, 100, 5}, {500, 100, 5}}, {}, {{100, 100, 566, 120}}},
    // A dot over a letter joins the line under it; a speck with no line near it is in no
    // block.
    {"MarksJoinTheLineTheySitOnOrStayOut",
     {{100, 100, 15}, {100, 130, 15}}, {{150, 88, 154, 92}, {600, 400, 604, 404}}, {{100, 88, 306, 150}}},
    {"NothingToCut", {}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Arrangements, TextBlocksTest, testing::ValuesIn(kBlocksCases),
                         [](const testing::TestParamInfo<BlocksCase>& info) { return std::string(info.param.name); });

TEST(TextBlocks, NoLetterHeightGivesNoBlocks) {
  EXPECT_TRUE(FindTextBlocks(Pieces({{100, 100, 15}}, {}), 0).empty());
}

}  // namespace
}  // namespace lexavo
