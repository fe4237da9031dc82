#include "tools/text_accuracy.h"

#include <gtest/gtest.h>

namespace lexavo::accuracy {
namespace {

TEST(EditDistanceTest, CountsTheFewestSingleCodePointEdits) {
  const struct {
    std::u32string a, b;
    std::size_t distance;
  } cases[] = {
      {U"", U"", 0},
      {U"abc", U"", 3},
      {U"", U"abc", 3},
      {U"abc", U"abc", 0},
      {U"kitten", U"sitting", 3},
      {U"flaw", U"lawn", 2},
      {U"ab", U"ba", 2},              // a swap is two edits
      {U"ab cd", U"abcd", 1},         // a lost word space
      {U"caf\u00E9", U"cafe", 1},     // one code point, not two bytes
      {U"\u20AC5", U"E5", 1},
      {U"rn", U"m", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EditDistance(c.a, c.b), c.distance) << std::string(c.a.begin(), c.a.end());
    EXPECT_EQ(EditDistance(c.b, c.a), c.distance) << "the distance is symmetric";
  }
}

TEST(NormalisedTextTest, KeepsOneSpaceBetweenWordsAndOneBreakBetweenLines) {
  const struct {
    std::string text;
    std::u32string normalised;
  } cases[] = {
      {"a  b\t c", U"a b c"},
      {"  lead\r\n\n\n  \ntrail  \n", U"lead\ntrail"},
      {"", U""},
      {"\n \n", U""},
      {"caf\xC3\xA9 \xE2\x82\xAC", U"caf\u00E9 \u20AC"},
      {"a\xFF" "b", U"a\uFFFDb"},               // not UTF-8
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // an overlong "/"
      {"\xE2\x82", U"\uFFFD\uFFFD"},            // cut short
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(NormalisedText(c.text), c.normalised) << c.text;
}

TEST(CharacterAccuracyTest, IsTheShareOfTheTruthReadRight) {
  const struct {
    const char* truth;
    const char* reading;
    double accuracy;
  } cases[] = {
      {"The cat sat.", "The cat sat.", 100},
      {"abcdefghij", "abcdefghiX", 90},
      {"ab cd", "abcd", 80},                 // word spaces count
      {"ab\ncd", "ab cd", 80},               // so do line breaks
      {"ab cd\n", "  ab   cd  \n\n", 100},   // but not how many spaces, nor empty lines
      {"ab\ncd", "ab", 40},                  // a lost line
      {"abc", "xxxxxxxxxxxx", 0},            // never below 0
      {"", "", 100},
      {"", "x", 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(CharacterAccuracy(c.truth, c.reading), c.accuracy, 1e-9) << c.truth;
}

}  // namespace
}  // namespace lexavo::accuracy
