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
  // Three glyphs with a word gap between the second and the third, and the text "ab cd".
  GreyRaster page = BlankPage(200, 80);
  Frame(page, 10, 30, 20, 3);
  Frame(page, 33, 30, 20, 3);
  Frame(page, 80, 30, 20, 3);
  const LineInk line = FindLineGlyphs(page, {0, 20, 200, 60});
  ASSERT_EQ(line.glyphs.size(), 3u);
  PatternBank bank(64);
  const LineMetrics metrics = MetricsOf(line);
  const LineAligner aligner(bank, line, metrics, "ab cd", {false, true});
  const LineAligner unknown(bank, line, metrics, "ab cd", {false, false});
  struct Case {
    const char* what;
    std::int32_t glyph, first_char, chars;
    std::int32_t cost;
  };
  const Case cases[] = {
      {"the first character after the space at the glyph after the gap", 2, 2, 1, 0},
      {"a character within a word within a word", 1, 1, 1, 0},
      {"the first character after the space within a word", 1, 2, 1, LineAligner::kSpaceMisfitCost},
      {"a character within a word after the gap", 2, 1, 1, LineAligner::kSpaceMisfitCost},
      {"one glyph for characters on both sides of the space", 1, 1, 2, LineAligner::kSpaceWithinCost},
      {"the line's first glyph and character", 0, 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(aligner.space_cost(c.glyph, c.first_char, c.chars), c.cost);
    // A line whose gaps show no word space says nothing of where words end.
    EXPECT_EQ(unknown.space_cost(c.glyph, c.first_char, c.chars), 0);
  }
}

}  // namespace
}  // namespace lexavo::test_support
