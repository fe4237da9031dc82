// Specks told from marks of text on small arrangements of letters and marks, each mark's
// fate known by hand: the whole-page tests (page_layout_test.cpp) count the specks of a
// drawn page, but not which rule kept or dropped a mark.
#include "engine/layout/speck_filter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/synthetic_page.h"

namespace lexavo {
namespace {

using test_support::BlankPage;
using test_support::Ink;

constexpr std::int32_t kLetterHeight = 20;
constexpr std::int32_t kPen = 3;

// The letter of every case: a bowl 14 wide standing on the baseline at row 120.
constexpr Rect kLetter{100, 100, 114, 120};

struct Mark {
  Rect box;
  bool speck;
};

struct SpeckCase {
  const char* name;
  std::vector<Rect> letters;  // outlines of kPen
  std::vector<Mark> marks;    // solid
  std::int32_t letter_height = kLetterHeight;
};

void PrintTo(const SpeckCase& c, std::ostream* out) { *out << c.name; }

class SpeckFilterTest : public testing::TestWithParam<SpeckCase> {};

TEST_P(SpeckFilterTest, TellsSpecksFromMarks) {
  const SpeckCase& c = GetParam();
  GreyRaster page = BlankPage(400, 200);
  for (const Rect& letter : c.letters) {
    Ink(page, letter.left, letter.top, letter.width(), kPen);
    Ink(page, letter.left, letter.bottom - kPen, letter.width(), kPen);
    Ink(page, letter.left, letter.top, kPen, letter.height());
    Ink(page, letter.right - kPen, letter.top, kPen, letter.height());
  }
  std::size_t expected = 0;
  for (const Mark& mark : c.marks) {
    Ink(page, mark.box.left, mark.box.top, mark.box.width(), mark.box.height());
    expected += mark.speck ? 1 : 0;
  }
  const InkComponents ink = FindInkComponents(page, page.clip_rect());
  ASSERT_EQ(ink.components.size(), c.letters.size() + c.marks.size());
  InkRoles roles(ink.components.size(), InkRole::text);
  EXPECT_EQ(MarkSpecks(ink, c.letter_height, kPen, roles), expected);
  for (std::size_t i = 0; i < ink.components.size(); ++i) {
    const Rect& box = ink.components[i].box;
    bool speck = false;
    for (const Mark& mark : c.marks) speck = speck || (mark.box == box && mark.speck);
    EXPECT_EQ(roles[i], speck ? InkRole::speck : InkRole::text)
        << "piece at " << box.left << ", " << box.top << " of " << box.width() << " x " << box.height();
  }
}

// Strokes 3 wide: dust is at most 6 pixels; marks within 2 pixels of ink all but touch it.
const SpeckCase kSpeckCases[] = {
    {"APixelAloneGoes", {kLetter}, {{{300, 60, 301, 61}, true}}},
    {"AStopSizedMarkFarFromLettersGoes", {kLetter}, {{{300, 40, 304, 44}, true}}},
    {"AFullStopAfterALetterStays", {kLetter}, {{{117, 116, 121, 120}, false}}},
    {"AQuoteBesideALettersTopStays", {kLetter}, {{{117, 100, 120, 106}, false}}},
    {"ADotOverAStemStays", {{200, 106, 203, 120}}, {{{200, 98, 204, 102}, false}}},
    {"ADotInsideALettersBowlStays", {kLetter}, {{{105, 108, 109, 112}, false}}},
    // Too few pixels to be a mark, however close to a letter.
    {"APixelOrTwoBesideALetterGoes", {kLetter}, {{{116, 110, 117, 112}, true}}},
    {"APieceOfStrokeBrokenOffItsLetterStays", {kLetter}, {{{115, 104, 118, 109}, false}}},
    // The upper dot sits nowhere a mark sits by a letter, but on a kept stop.
    {"AColonsUpperDotStaysOnItsStop", {kLetter}, {{{117, 116, 121, 120}, false}, {{117, 107, 121, 111}, false}}},
    // Where a stop sits, but with under half the pixels of the page's stops.
    {"DustMuchSmallerThanThePagesStopsGoesWhereAStopSits",
     {kLetter, {130, 100, 144, 120}, {160, 100, 174, 120}, {190, 100, 204, 120}},
     {{{117, 115, 122, 120}, false},
      {{147, 115, 152, 120}, false},
      {{177, 115, 182, 120}, false},
      {{207, 116, 210, 120}, true}}},
    {"WithoutALetterHeightNothingGoes", {kLetter}, {{{300, 60, 301, 61}, false}}, 2},
};

INSTANTIATE_TEST_SUITE_P(Arrangements, SpeckFilterTest, testing::ValuesIn(kSpeckCases),
                         [](const testing::TestParamInfo<SpeckCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lexavo
