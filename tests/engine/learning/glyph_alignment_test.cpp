// Aligning a line's glyphs with its transcription's characters: glyphs for one character or
// several, broken letters joined, word gaps anchoring the characters after spaces, and an
// aligner that keeps the bank's distances aligning as a fresh one after the bank learns.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/bank/pattern_bank.h"
#include "engine/learning/glyph_alignment.h"
#include "engine/reading/glyph_matcher.h"
#include "engine/reading/line_glyphs.h"
#include "engine/reading/line_metrics.h"
#include "tests/support/synthetic_page.h"

namespace lexavo::test_support {
namespace {

// The metrics the line's glyph boxes give, as the page's reading measures them.
LineMetrics MetricsOf(const LineInk& line) {
  std::vector<Rect> boxes;
  for (const LineGlyph& glyph : line.glyphs) boxes.push_back(glyph.box);
  return MeasureLine(boxes);
}

TEST(GlyphAlignmentTest, GlyphsTakeOneOrSeveralCharactersAndBrokenOnesJoin) {
  // Letters 14 wide and 20 high on one line, as drawn, with the text each line says.
  struct Case {
    const char* what;
    // 0 starts a letter broken in two, -1 one whose second half touches the next letter,
    // 30 two touching
    std::vector<std::int32_t> widths;
    std::string text;
    std::vector<std::pair<int, int>> steps;  // glyphs and characters of each step
  };
  const Case cases[] = {
      {"one to one", {14, 14, 14, 14}, "oooo", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
      {"two touching letters", {14, 30, 14}, "oooo", {{1, 1}, {1, 2}, {1, 1}}},
      {"a letter broken in two", {14, 0, 14}, "ooo", {{1, 1}, {2, 1}, {1, 1}}},
      {"a letter broken in two, its second half touching the next letter", {14, -1, 14}, "ooo", {{1, 1}, {2, 2}}},
      {"a character without ink", {14, 14, 14}, "oooo", {{0, 1}, {1, 1}, {1, 1}, {1, 1}}},
      {"spaces are not characters", {14, 14, 14}, "o o o", {{1, 1}, {1, 1}, {1, 1}}},
  };
  PatternBank bank(64);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GreyRaster page = BlankPage(300, 80);
    std::int32_t x = 10;
    for (const std::int32_t width : c.widths) {
      if (width == 0) {  // two halves of a frame with a gap between them
        Ink(page, x, 30, 3, 20);
        Ink(page, x, 30, 5, 3);
        Ink(page, x, 47, 5, 3);
        Ink(page, x + 9, 30, 5, 3);
        Ink(page, x + 9, 47, 5, 3);
        Ink(page, x + 11, 30, 3, 20);
        x += 14 + 6;
        continue;
      }
      if (width == -1) {  // [ apart, then a bar and a stem whose foot runs on into the next letter
        Ink(page, x, 30, 3, 20);
        Ink(page, x, 30, 8, 3);
        Ink(page, x, 47, 8, 3);
        Ink(page, x + 6, 38, 8, 3);
        Ink(page, x + 11, 30, 3, 20);
        Ink(page, x + 11, 47, 9, 3);
        x += 14 + 6;
        continue;
      }
      Ink(page, x, 30, width, 3);
      Ink(page, x, 47, width, 3);
      Ink(page, x, 30, 3, 20);
      Ink(page, x + width - 3, 30, 3, 20);
      if (width > 20) Ink(page, x + width / 2 - 1, 30, 3, 20);
      x += width + 6;
    }
    const LineInk line = FindLineGlyphs(page, {0, 20, 300, 60});
    LineAligner aligner(bank, line, MetricsOf(line), c.text);
    std::vector<std::pair<int, int>> steps;
    for (const AlignmentStep& step : aligner.align()) steps.push_back({step.glyphs, step.chars});
    EXPECT_EQ(steps, c.steps);
  }
}

// The aligner keeps what the bank told it from one alignment to the next: after the bank
// learns (a new character, a sample blended into a pattern), it must align as a new one would.
TEST(GlyphAlignmentTest, AlignsAgainAsAFreshAlignerWouldAfterTheBankLearns) {
  GreyRaster page = BlankPage(300, 80);
  Ink(page, 10, 30, 14, 3);  // o: a frame
  Ink(page, 10, 47, 14, 3);
  Ink(page, 10, 30, 3, 20);
  Ink(page, 21, 30, 3, 20);
  Ink(page, 30, 30, 3, 20);  // l: a bar
  Ink(page, 39, 30, 16, 3);  // o: a wider frame with thicker walls
  Ink(page, 39, 46, 16, 4);
  Ink(page, 39, 30, 4, 20);
  Ink(page, 51, 30, 4, 20);
  const LineInk line = FindLineGlyphs(page, {0, 20, 300, 60});
  ASSERT_EQ(line.glyphs.size(), 3u);
  const LineMetrics metrics = MetricsOf(line);
  PatternBank bank(64);
  GlyphMatcher matcher(bank);
  LineAligner kept(bank, line, metrics, "olo");
  const auto steps_of = [](LineAligner& aligner) {
    std::vector<std::vector<std::int32_t>> steps;
    for (const AlignmentStep& s : aligner.align())
      steps.push_back({s.first_glyph, s.glyphs, s.first_char, s.chars, s.cost});
    return steps;
  };
  steps_of(kept);
  const struct {
    const char* what;
    Char1252 ch;
    std::size_t glyph;
  } lessons[] = {
      {"a new character", 'o', 0}, {"a sample blended into its pattern", 'o', 2}, {"another character", 'l', 1}};
  for (const auto& lesson : lessons) {
    SCOPED_TRACE(lesson.what);
    bank.learn(lesson.ch, matcher.normalise(line.ink, line.glyphs[lesson.glyph]), false, 90);
    LineAligner fresh(bank, line, metrics, "olo");
    EXPECT_EQ(steps_of(kept), steps_of(fresh));
  }
  EXPECT_EQ(bank.size(), 2);  // the second o blended into the first
}

TEST(GlyphAlignmentTest, WordGapsAnchorTheCharactersAfterSpaces) {
  // Three like glyphs for four characters the bank does not know: one character is left
  // out, and the word gap decides which, as the character after the space goes to the
  // glyph after the gap.
  struct Case {
    const char* what;
    std::vector<std::int32_t> lefts;  // of the three glyphs
    std::vector<bool> spaces;         // per gap between them
    std::string text;
    std::vector<std::pair<int, int>> steps;  // glyphs and characters of each step
  };
  const Case cases[] = {
      {"the gap after the second glyph", {10, 33, 80}, {false, true}, "ab cd", {{1, 1}, {1, 1}, {1, 1}, {0, 1}}},
      {"the gap after the first glyph", {10, 57, 80}, {true, false}, "ab cd", {{0, 1}, {1, 1}, {1, 1}, {1, 1}}},
      {"the gap after the first glyph, one letter before the space",
       {10, 57, 80},
       {true, false},
       "a bcd",
       {{1, 1}, {1, 1}, {0, 1}, {1, 1}}},
      {"no word gap known", {10, 33, 80}, {false, false}, "ab cd", {{0, 1}, {1, 1}, {1, 1}, {1, 1}}},
  };
  PatternBank bank(64);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GreyRaster page = BlankPage(200, 80);
    for (const std::int32_t left : c.lefts) Frame(page, left, 30, 20, 3);
    const LineInk line = FindLineGlyphs(page, {0, 20, 200, 60});
    ASSERT_EQ(line.glyphs.size(), 3u);
    LineAligner aligner(bank, line, MetricsOf(line), c.text, c.spaces);
    std::vector<std::pair<int, int>> steps;
    for (const AlignmentStep& step : aligner.align()) steps.push_back({step.glyphs, step.chars});
    EXPECT_EQ(steps, c.steps);
  }
}

}  // namespace
}  // namespace lexavo::test_support
