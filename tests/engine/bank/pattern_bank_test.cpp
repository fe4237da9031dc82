/*
 * Checks how a bank of patterns learns glyphs, recognises them and keeps its list. Patterns of one
 * flat grey with hand-set zones make the distance to a glyph predictable, so the tests can sit
 * exactly on a threshold. recognize weighs only patterns that pass the zone test and accepts the
 * nearest up to distance 100, while learn looks among patterns of the same character and either
 * blends the sample into one or appends another. Copies, generations and the drawing and copying
 * calls are then checked against that same list.
 */
#include "engine/bank/pattern_bank.h"
#include "engine/raster/in_memory_host.h"

#include <gtest/gtest.h>

#include "tests/support/synthetic_page.h"

namespace lexavo {
namespace {

using test_support::Glyph;

// A vertical bar of ink in the given columns, all rows: zones stay in the left half.
GreyRaster Bar(int left, int right) { return Glyph({{left, 0, right, 64}}); }

// A pattern whose raster is all `grey` with zones matching a left-half glyph.
std::unique_ptr<Pattern> Flat(Char1252 ch, std::uint8_t grey) {
  auto pattern = std::make_unique<Pattern>(64);
  pattern->char_code = ch;
  pattern->raster.fill(grey);
  // Zones are tenths of the ink: left half, top right, bottom right. A glyph with ink in the left
  // half alone has 10, 0, 0.
  pattern->zones = {10, 0, 0, 0, 0};
  return pattern;
}

TEST(PatternBank, EmptyBankRecognisesNothingAndLearnAppends) {
  PatternBank bank(64);
  EXPECT_EQ(bank.recognize(Bar(0, 4)), '~');
  EXPECT_EQ(bank.index_of_char('A'), -1);
  bank.learn('A', Bar(0, 4), false, 90);
  ASSERT_EQ(bank.size(), 1);
  EXPECT_EQ(bank.pattern(0).char_code, 'A');
  EXPECT_EQ(bank.recognize(Bar(0, 4)), 'A');
}

// Under a glyph whose every pixel is ink, a flat pattern's distance is its grey.
TEST(PatternBank, BestDistanceHundredIsAcceptedAndHundredOneRefused) {
  const GreyRaster full = Bar(0, 64);  // zones 5,2,2: give the patterns those zones
  struct Case {
    std::uint8_t grey;
    Char1252 expected;
  };
  for (const Case& c : {Case{100, 'X'}, Case{101, '~'}, Case{0, 'X'}}) {
    PatternBank bank(64);
    auto pattern = Flat('X', c.grey);
    // A full glyph has 4096 ink pixels: the left half gives 2048 * 10 / 4096 = 5 and each right
    // quarter 1024 * 10 / 4096 = 2, the half cut off. With Flat's own zones the difference would
    // be 5 + 2 + 2 = 9, and the zone test would refuse the pattern before its grey counted.
    pattern->zones = {5, 2, 2, 0, 0};
    bank.add(std::move(pattern));
    EXPECT_EQ(bank.recognize(full), c.expected) << int(c.grey);
  }
}

TEST(PatternBank, ZoneTestFiltersAndTiesGoToTheLowerIndex) {
  const GreyRaster left = Bar(0, 8);
  PatternBank bank(64);
  auto far = Flat('R', 0);
  far->zones = {0, 5, 5, 0, 0};  // would fit perfectly but fails the zone test
  bank.add(std::move(far));
  EXPECT_EQ(bank.recognize(left), '~');
  // Both lie at distance 50, since grey off the glyph's ink costs nothing, so only their order in
  // the list can decide between them.
  bank.add(Flat('P', 50));
  bank.add(Flat('Q', 50));
  EXPECT_EQ(bank.recognize(left), 'P');
  EXPECT_EQ(bank.candidate_zones, (ZoneVector{10, 0, 0, 0, 0}));
}

TEST(PatternBank, PatternLearnedUnderTildeIsRecognised) {
  PatternBank bank(64);
  bank.learn('~', Bar(2, 9), false, 90);
  // '~' is also the answer when nothing matches, so the result alone does not tell the two cases
  // apart; the size shows that the character was stored like any other.
  EXPECT_EQ(bank.recognize(Bar(2, 9)), '~');
  EXPECT_EQ(bank.size(), 1);
}

TEST(PatternBank, LearnBlendsUpToTheToleranceElseAppends) {
  const GreyRaster glyph = Bar(0, 64);
  struct Case {
    std::uint8_t grey;
    std::int32_t tolerance;
    int count;
  };
  // Distance equals the grey here, so 90 at tolerance 90 blends and leaves two patterns, while 91
  // appends a third. Tolerance 0 still blends an exact fit.
  for (const Case& c : {Case{90, 90, 2}, Case{91, 90, 3}, Case{0, 0, 2}, Case{1, 0, 3}}) {
    PatternBank bank(64);
    // Standing first in the list, B shows that learn passes over patterns of other characters.
    bank.add(Flat('B', 200));
    bank.add(Flat('A', c.grey));
    bank.learn('A', glyph, false, c.tolerance);
    EXPECT_EQ(bank.size(), c.count) << int(c.grey) << " at tolerance " << c.tolerance;
    if (c.count == 2) {
      // Blending clears is_new, which tells a blended pattern from one merely added.
      EXPECT_FALSE(bank.pattern(1).is_new) << "blended into the pattern of A";
    }
    EXPECT_EQ(bank.pattern(0).raster.scan_line(0)[0], 200) << "B is untouched";
  }
}

// Copies share their patterns: a sample blended into one bank's pattern must reach
// neither the bank it came from nor what that bank finds, and the other way round.
TEST(PatternBank, LearningIntoACopyLeavesTheOtherBankAsItWas) {
  const GreyRaster glyph = Bar(0, 8);
  for (const bool learn_into_copy : {true, false}) {
    PatternBank original(64);
    original.add(Flat('A', 90));
    PatternBank copy(64);
    copy.add_copy(original, 0);
    PatternBank& learner = learn_into_copy ? copy : original;
    const PatternBank& other = learn_into_copy ? original : copy;
    // The distance is 90, just within the tolerance, so the sample is blended into the shared
    // pattern instead of being appended; this is the write that must not show through in the other
    // bank.
    learner.learn('A', glyph, false, 90);
    ASSERT_EQ(learner.size(), 1);
    EXPECT_LT(learner.pattern(0).raster.scan_line(0)[0], 90) << "blended";
    EXPECT_EQ(other.pattern(0).raster.scan_line(0)[0], 90) << "copy learns: " << learn_into_copy;
    EXPECT_TRUE(other.pattern(0).is_new);
    // The answer must change as little as the pixels do: 512 ink pixels over grey 90 still average
    // to 90.
    const auto nearest = other.nearest(glyph, 1);
    ASSERT_EQ(nearest.size(), 1u);
    EXPECT_EQ(nearest[0].distance, 90) << "copy learns: " << learn_into_copy;
  }
}

TEST(PatternBank, LearnPicksTheFirstOfEqualPatternsAndIgnoresZones) {
  PatternBank bank(64);
  auto first = Flat('A', 40);
  // The glyph's zones are 5, 2, 2, so the difference is 5 + 3 + 3 = 11, which recognize would
  // refuse.
  first->zones = {0, 5, 5, 0, 0};  // far from the glyph's zones: Learn has no zone test
  bank.add(std::move(first));
  bank.add(Flat('A', 40));
  bank.learn('A', Bar(0, 64), false, 90);
  EXPECT_EQ(bank.size(), 2);
  EXPECT_FALSE(bank.pattern(0).is_new);
  EXPECT_TRUE(bank.pattern(1).is_new);
}

TEST(PatternBank, LearnForANewCharacterAppendsHoweverFar) {
  PatternBank bank(64);
  bank.learn('A', Bar(0, 4), false, 100);
  // The same glyph is at distance 0 from A's pattern, yet B gets one of its own, because only
  // patterns of the learned character are considered for blending.
  bank.learn('B', Bar(0, 4), false, 100);
  EXPECT_EQ(bank.size(), 2);
}

TEST(PatternBank, IndexOfCharFromAndClear) {
  PatternBank bank(64);
  for (Char1252 ch : {'A', 'B', 'A'}) bank.add(Flat(ch, 0));
  EXPECT_EQ(bank.index_of_char('A'), 0);
  // The search includes the start index and goes on to the end. A start at the size or past it
  // finds nothing and gives -1.
  EXPECT_EQ(bank.index_of_char_from(1, 'A'), 2);
  EXPECT_EQ(bank.index_of_char_from(3, 'A'), -1);
  EXPECT_EQ(bank.index_of_char_from(5, 'A'), -1);
  bank.clear();
  EXPECT_EQ(bank.size(), 0);
  EXPECT_EQ(bank.index_of_char('A'), -1);
  EXPECT_EQ(bank.recognize(Bar(0, 4)), '~');
}

TEST(PatternBank, ACharactersGenerationChangesWithItsPatternsAlone) {
  PatternBank bank(64);
  bank.learn('A', Bar(0, 4), false, 90);
  bank.learn('B', Bar(10, 14), false, 90);
  const auto a = bank.char_generation('A');
  const auto b = bank.char_generation('B');
  // C has no pattern yet but already has a generation to compare with, so its first pattern shows
  // as a change too.
  const auto c = bank.char_generation('C');
  // The wider bar adds 64 ink pixels over white, so the distance is 64 * 254 / 320 = 50, within
  // the tolerance of 90.
  bank.learn('A', Bar(0, 5), false, 90);  // blends into A's pattern
  ASSERT_EQ(bank.size(), 2);
  EXPECT_NE(bank.char_generation('A'), a);
  EXPECT_EQ(bank.char_generation('B'), b);
  bank.add(Flat('C', 0));
  EXPECT_NE(bank.char_generation('C'), c);
  EXPECT_EQ(bank.char_generation('B'), b);
  const auto d = bank.char_generation('D');
  bank.clear();
  // Clearing moves the generation even of D, which never had a pattern, so nothing remembered from
  // before it can pass as current.
  EXPECT_NE(bank.char_generation('B'), b);
  EXPECT_NE(bank.char_generation('D'), d);
}

TEST(PatternBank, DrawPatternsShowsSixOfEightOnA384WideCanvas) {
  PatternBank bank(64);
  // Each grey names its pattern's place in the list. The B at 3 leaves a gap at 30, and the
  // seventh A, grey 70, finds no room in 384 / 64 = 6 cells.
  for (int i = 0; i < 8; ++i) bank.add(Flat(i == 3 ? 'B' : 'A', static_cast<std::uint8_t>(10 * i)));
  RasterCanvas canvas(384, 64);
  canvas.raster().fill(kInk);
  bank.draw_patterns('A', &canvas);
  // Patterns of A in list order: greys 0, 10, 20, 40, 50, 60 fill the six cells.
  const std::uint8_t expected[] = {0, 10, 20, 40, 50, 60};
  for (int cell = 0; cell < 6; ++cell) EXPECT_EQ(canvas.raster().scan_line(30)[cell * 64 + 5], expected[cell]);

  // The canvas still holds the patterns of A, so white here means that the old drawing was wiped.
  bank.draw_patterns('Z', &canvas);
  for (int x = 0; x < 384; ++x) ASSERT_EQ(canvas.raster().scan_line(0)[x], kWhite) << "no pattern: white";
  bank.draw_patterns('A', nullptr);
}

TEST(PatternBank, CopyPatternToHandsTheFirstRasterAndSwallowsErrors) {
  PatternBank bank(64);
  bank.add(Flat('A', 33));
  bank.add(Flat('A', 44));
  GreyRaster copy;
  bank.copy_pattern_to('A', [&](const GreyRaster& raster) { copy = raster; });
  EXPECT_EQ(copy.scan_line(0)[0], 33);
  // Neither an exception thrown by the callback nor a null callback may reach the caller.
  EXPECT_NO_THROW(bank.copy_pattern_to('A', [](const GreyRaster&) { throw std::runtime_error("no"); }));
  EXPECT_NO_THROW(bank.copy_pattern_to('A', nullptr));
}

}  // namespace
}  // namespace lexavo
