// Commas and full stops told apart by how far the page's marks reach below their lines.
#include "engine/reading/commas_and_stops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lexavo {
namespace {

constexpr std::int32_t kXHeight = 20;
constexpr std::int32_t kBaseline = 100;

struct Mark {
  std::int32_t height;  // of the box
  std::int32_t depth;   // of its bottom below the baseline
  char read;
};

struct LowMarksCase {
  const char* name;
  std::vector<std::vector<Mark>> lines;
  std::string expected;  // every line's readings in turn
};

// A full stop: a 4-pixel dot on the baseline. A comma: a 9-pixel blob reaching 5 below.
constexpr Mark Stop(char read) { return {4, 0, read}; }
constexpr Mark Comma(char read) { return {9, 5, read}; }

class LowMarksTest : public testing::TestWithParam<LowMarksCase> {};

TEST_P(LowMarksTest, MarksTakeTheCharacterOfTheirGroup) {
  const LowMarksCase& c = GetParam();
  std::vector<std::vector<ExplainedGlyph>> lines;
  std::vector<LineMetrics> metrics;
  for (std::size_t l = 0; l < c.lines.size(); ++l) {
    const std::int32_t baseline = kBaseline + 60 * static_cast<std::int32_t>(l);
    metrics.push_back({true, baseline, kXHeight, 30, 1});
    lines.emplace_back();
    std::int32_t x = 10;
    for (const Mark& mark : c.lines[l]) {
      ExplainedGlyph glyph;
      const std::int32_t bottom = baseline + mark.depth;
      glyph.glyph.box = {x, bottom - mark.height, x + 4, bottom};
      glyph.choice.ch = static_cast<Char1252>(mark.read);
      lines.back().push_back(glyph);
      x += 20;
    }
  }
  TellCommasFromStops(lines, metrics);
  std::string read;
  for (const auto& line : lines)
    for (const ExplainedGlyph& glyph : line) read += static_cast<char>(glyph.choice.ch);
  EXPECT_EQ(read, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LowMarksTest,
    testing::Values(
        LowMarksCase{"MisreadMarksAreMended",
                     {{Stop(','), Comma('.'), Stop('.')}, {Comma(','), Comma('.'), Stop('.')}},
                     ".,.,,."},
        // A page of one kind of mark, scattered by a pixel: the bank's readings stand.
        LowMarksCase{"FullStopsOnlyKeepTheirReadings",
                     {{Stop('.'), {5, 1, ','}, Stop('.')}, {{5, 0, '.'}, {4, 1, '.'}, Stop('.')}},
                     ".,...."},
        // Too big for a mark, or below the line: some other glyph misread, left out.
        LowMarksCase{"GlyphsNoMarkCouldBeAreLeftOut",
                     {{Stop(','), {30, 5, ','}, Comma('.')}, {{4, 30, '.'}, Comma(','), Stop('.')}},
                     ".,,.,."},
        LowMarksCase{"LettersAreLeftAsRead", {{Stop('o'), Comma('.'), Stop(',')}, {Comma('j'), Stop('.')}},
                     "o,.j."}),
    [](const testing::TestParamInfo<LowMarksCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lexavo
