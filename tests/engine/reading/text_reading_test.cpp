// Text reading on small synthetic lines: glyphs by connected ink, word spaces, letter
// places, the bank's nearest candidates and reading a whole page.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/bank/pattern.h"
#include "engine/bank/pattern_bank.h"
#include "engine/raster/in_memory_host.h"
#include "engine/reading/glyph_matcher.h"
#include "engine/reading/line_glyphs.h"
#include "engine/reading/line_metrics.h"
#include "engine/reading/split_marks.h"
#include "engine/reading/text_reader.h"
#include "engine/reading/typographic_class.h"
#include "engine/reading/word_gaps.h"
#include "engine/scanner/page_scanner.h"
#include "tests/support/glyph_boxes.h"
#include "tests/support/synthetic_page.h"
#include "tests/support/text_like_page.h"

namespace lexavo::test_support {
namespace {

constexpr std::int32_t kBaseline = 60;

TEST(LineGlyphsTest, MarksAndBrokenStrokesJoinTheirLettersAndLettersWhoseColumnsOverlapStayApart) {
  GreyRaster page = BlankPage(200, 80);
  Ink(page, 10, kBaseline - 20, 4, 20);  // a stem with a dot over it: i
  Ink(page, 10, kBaseline - 28, 4, 4);
  Ink(page, 30, kBaseline - 18, 4, 4);  // two dots over each other: a colon
  Ink(page, 30, kBaseline - 4, 4, 4);
  // Two letters whose columns overlap but whose ink does not touch, as in italic: the
  // second is as tall as the first, though its box lies within the first's.
  Ink(page, 50, kBaseline - 30, 14, 4);
  Ink(page, 60, kBaseline - 30, 4, 30);
  Ink(page, 56, kBaseline - 24, 3, 24);
  // A ring with a short stroke inside it that does not touch it: one sketched letter.
  Ink(page, 80, kBaseline - 20, 20, 3);
  Ink(page, 80, kBaseline - 3, 20, 3);
  Ink(page, 80, kBaseline - 20, 3, 20);
  Ink(page, 97, kBaseline - 20, 3, 20);
  Ink(page, 86, kBaseline - 15, 3, 10);
  const LineInk line = FindLineGlyphs(page, {0, 20, 200, 70});
  ASSERT_EQ(line.glyphs.size(), 5u);
  EXPECT_EQ(line.glyphs[0].box, (Rect{10, kBaseline - 28, 14, kBaseline}));
  EXPECT_EQ(line.glyphs[1].box, (Rect{30, kBaseline - 18, 34, kBaseline}));
  EXPECT_EQ(line.glyphs[2].box, (Rect{50, kBaseline - 30, 64, kBaseline}));
  EXPECT_EQ(line.glyphs[3].box, (Rect{56, kBaseline - 24, 59, kBaseline}));
  EXPECT_EQ(line.glyphs[4].box, (Rect{80, kBaseline - 20, 100, kBaseline}));
  EXPECT_EQ(line.glyphs[4].components.size(), 2u);
}

TEST(LineGlyphsTest, PiecesAreColumnRangesOfTheirInkAndJoinBack) {
  GreyRaster page = BlankPage(100, 80);
  Ink(page, 10, kBaseline - 20, 30, 4);  // a bar over two stems: one piece of ink
  Ink(page, 10, kBaseline - 20, 4, 20);
  Ink(page, 36, kBaseline - 20, 4, 20);
  const LineInk line = FindLineGlyphs(page, {0, 20, 100, 70});
  ASSERT_EQ(line.glyphs.size(), 1u);
  const LineGlyph left = PieceOf(line.ink, line.glyphs[0], 0, 20);
  const LineGlyph right = PieceOf(line.ink, line.glyphs[0], 20, 100);
  EXPECT_EQ(left.box, (Rect{10, kBaseline - 20, 20, kBaseline}));
  EXPECT_EQ(right.box, (Rect{20, kBaseline - 20, 40, kBaseline}));
  EXPECT_EQ(Joined(line.ink, left, right).box, line.glyphs[0].box);
  const std::vector<std::int32_t> columns = ColumnInk(line.ink, right);
  EXPECT_EQ(columns.front(), 4);
  EXPECT_EQ(columns.back(), 20);
}

TEST(LineGlyphsTest, AWholeGlyphJoinedToAPieceTakesNoneOfThePiecesOtherInk) {
  // A letter's bowl apart from its stem, and the stem joined to the next letter by a
  // stroke along the baseline: the bowl joined to the stem cut off is the letter alone.
  GreyRaster page = BlankPage(120, 80);
  Ink(page, 10, kBaseline - 20, 3, 20);  // the bowl, [
  Ink(page, 10, kBaseline - 20, 8, 3);
  Ink(page, 10, kBaseline - 3, 8, 3);
  Ink(page, 20, kBaseline - 30, 3, 30);  // the stem, its foot running into a frame
  Ink(page, 23, kBaseline - 3, 12, 3);
  Frame(page, 35, kBaseline - 20, 20, 3);
  const LineInk line = FindLineGlyphs(page, {0, 20, 120, 70});
  ASSERT_EQ(line.glyphs.size(), 2u);
  const LineGlyph stem = PieceOf(line.ink, line.glyphs[1], 0, 24);
  EXPECT_EQ(Joined(line.ink, line.glyphs[0], stem).box, (Rect{10, kBaseline - 30, 24, kBaseline}));
  EXPECT_EQ(Joined(line.ink, stem, line.glyphs[0]).box, (Rect{10, kBaseline - 30, 24, kBaseline}));
}

TEST(LineMetricsTest, BaselineAndXHeightComeFromTheLettersAndPlacesJudgeCandidates) {
  std::vector<Rect> boxes;
  for (std::int32_t i = 0; i < 8; ++i) boxes.push_back({i * 20, kBaseline - 20, i * 20 + 12, kBaseline});  // o
  for (std::int32_t i = 8; i < 11; ++i) boxes.push_back({i * 20, kBaseline - 30, i * 20 + 12, kBaseline});  // l
  boxes.push_back({230, kBaseline - 20, 242, kBaseline + 9});  // p
  boxes.push_back({250, kBaseline - 4, 254, kBaseline + 4});   // ,
  const LineMetrics metrics = MeasureLine(boxes);
  ASSERT_TRUE(metrics.known);
  EXPECT_EQ(metrics.baseline, kBaseline);
  EXPECT_EQ(metrics.x_height, 20);
  EXPECT_EQ(metrics.ascender, 30);

  struct Case {
    Rect box;
    Char1252 fits;
    Char1252 contradicts;
  };
  const Case cases[] = {
      {boxes[0], 'o', 'O'},
      {boxes[8], 'O', 'o'},
      {boxes[11], 'p', 'P'},
      {boxes[12], ',', '\''},
      {{260, kBaseline - 22, 264, kBaseline - 14}, '\'', ','},
      {{270, kBaseline - 12, 280, kBaseline - 9}, '-', '.'},
      // A monospaced face's square full stop: as tall as a hyphen is thick, but on the baseline.
      {{290, kBaseline - 8, 298, kBaseline}, '.', '-'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.fits)));
    EXPECT_LE(ClassMisfit(ClassOf(c.fits), c.box, metrics), kClassContradiction);
    EXPECT_GT(ClassMisfit(ClassOf(c.contradicts), c.box, metrics), kClassContradiction);
  }
  // A line of capitals alone gives no x-height and judges nothing by height.
  const LineMetrics capitals = MeasureLine(std::vector<Rect>(boxes.begin() + 8, boxes.begin() + 11));
  EXPECT_FALSE(capitals.known);
  EXPECT_EQ(ClassMisfit(ClassOf('o'), boxes[8], capitals), 0);
}

TEST(LineMetricsTest, OnALineOfShortCapitalsAnXHeightBoxStillContradictsACapital) {
  // Capitals 26 high over an x-height of 20: an o misses an O's top by less than the usual
  // bar, so a typeset line lowers the bar; a hand's line, whose letters of one height
  // differ, keeps it.
  const auto line = [](const std::vector<std::int32_t>& heights) {
    std::vector<Rect> boxes;
    for (const std::int32_t height : heights) {
      const std::int32_t left = static_cast<std::int32_t>(boxes.size()) * 20;
      boxes.push_back({left, kBaseline - height, left + 12, kBaseline});
    }
    return boxes;
  };
  const std::vector<Rect> typeset = line({20, 20, 20, 20, 20, 20, 20, 20, 26, 26, 26});
  const LineMetrics metrics = MeasureLine(typeset);
  ASSERT_TRUE(metrics.known);
  ASSERT_EQ(metrics.jitter, 0);
  const std::int32_t bar = ReadingContradiction(metrics);
  EXPECT_LT(bar, kClassContradiction);
  EXPECT_GT(ClassMisfit(ClassOf('O'), typeset[0], metrics), bar);
  EXPECT_LE(ClassMisfit(ClassOf('o'), typeset[0], metrics), bar);
  EXPECT_GT(ClassMisfit(ClassOf('o'), typeset[8], metrics), bar);
  EXPECT_LE(ClassMisfit(ClassOf('O'), typeset[8], metrics), bar);

  const LineMetrics hand = MeasureLine(line({18, 22, 19, 21, 20, 23, 17, 20, 30, 27, 33, 29, 31, 28}));
  ASSERT_TRUE(hand.known);
  ASSERT_GT(hand.jitter, 0);
  EXPECT_EQ(ReadingContradiction(hand), kClassContradiction);
  EXPECT_EQ(ReadingContradiction(LineMetrics{}), kClassContradiction);
}

TEST(LineMetricsTest, ALineOfOneHeightBorrowsThePagesMetrics) {
  std::vector<std::vector<Rect>> lines(2);
  for (std::int32_t i = 0; i < 6; ++i) lines[0].push_back({i * 20, 40 - (i < 4 ? 20 : 30), i * 20 + 12, 40});
  for (std::int32_t i = 0; i < 6; ++i) lines[1].push_back({i * 20, 100 - 20, i * 20 + 12, 100});
  std::vector<LineMetrics> metrics{MeasureLine(lines[0]), MeasureLine(lines[1])};
  ASSERT_TRUE(metrics[0].known);
  ASSERT_FALSE(metrics[1].known);
  LendPageMetrics(metrics, lines);
  ASSERT_TRUE(metrics[1].known);
  EXPECT_EQ(metrics[1].baseline, 100);
  EXPECT_EQ(metrics[1].x_height, 20);
  EXPECT_EQ(metrics[1].ascender, 30);
}

// Boxes 20 high and `width` wide, left to right with the given gaps between them.
std::vector<Rect> Row(const std::vector<std::int32_t>& gaps, std::int32_t width = 12) {
  std::vector<Rect> boxes{{0, 0, width, 20}};
  for (const std::int32_t gap : gaps) {
    const std::int32_t left = boxes.back().right + gap;
    boxes.push_back({left, 0, left + width, 20});
  }
  return boxes;
}

TEST(WordGapsTest, SpacesAreTheGapsClearlyWiderThanTheLinesLetterGaps) {
  struct Case {
    const char* what;
    std::vector<std::vector<Rect>> lines;
    std::vector<std::vector<bool>> spaces;
  };
  const Case cases[] = {
      {"two clear groups",
       {Row({2, 3, 1, 12, 2, 3, 14, 2, 0, 3}), Row({3, 2, 13, 1, 2})},
       {{false, false, false, true, false, false, true, false, false, false}, {false, false, true, false, false}}},
      {"touching boxes (a speck against a letter) are letter gaps, not a group of their own",
       {Row({0, 0, 2, 0, 3, 12, 0, 2, 1, 0, 0, 13, 2, 0, 0, 3, 0})},
       {{false, false, false, false, false, true, false, false, false, false, false, true, false, false, false, false,
         false}}},
      {"a line whose gaps run evenly from 2 to 9 pixels keeps the page's border, not the step from 2 to 3",
       {Row({2, 3, 9, 2, 3, 10, 2, 3}), Row({3, 2, 10, 3, 2, 9, 3, 2}), Row({2, 3, 9, 2, 3, 10, 3, 2}),
        Row({2, 3, 4, 5, 2, 6, 3, 7, 8, 2, 9})},
       {{false, false, true, false, false, true, false, false},
        {false, false, true, false, false, true, false, false},
        {false, false, true, false, false, true, false, false},
        {false, false, false, true, false, true, false, true, true, false, true}}},
      {"even gaps: a sample sheet", {Row({40, 44, 38, 41, 43, 40}), Row({42, 39, 41, 40})}, {{}, {}}},
      {"one line of single words borrows nothing it lacks", {Row({2, 2, 3, 2})}, {{}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = FindWordSpaces(c.lines, std::vector<LineMetrics>(c.lines.size()));
    ASSERT_EQ(found.size(), c.lines.size());
    for (std::size_t l = 0; l < c.lines.size(); ++l) {
      std::vector<bool> expected = c.spaces[l];
      if (expected.empty()) expected.assign(c.lines[l].size() - 1, false);
      EXPECT_EQ(found[l], expected) << "line " << l;
    }
  }
}

TEST(WordGapsTest, AFixedPitchFaceHasItsSpacesWhereACellIsEmpty) {
  // Cells 30 wide; narrow letters leave wide gaps that are no spaces.
  const std::int32_t widths[] = {24, 8, 24, 6, 24, 24, 10, 24, 24, 8, 24, 24};
  const bool empty_cell_before[] = {false, false, false, true, false, false, true, false, false, false, true, false};
  std::vector<std::vector<Rect>> lines(1);
  std::int32_t cell = 0;
  std::vector<bool> expected;
  for (std::size_t i = 0; i < std::size(widths); ++i) {
    if (empty_cell_before[i]) ++cell;
    const std::int32_t left = cell * 30 + (30 - widths[i]) / 2;
    lines[0].push_back({left, 0, left + widths[i], 20});
    if (i > 0) expected.push_back(empty_cell_before[i]);
    ++cell;
  }
  EXPECT_EQ(FindWordSpaces(lines, {LineMetrics{}})[0], expected);
}

TEST(WordGapsTest, NoSpaceBeforeAStopNorInsideANumberWhoseNarrowOneLeavesAWideGap) {
  // Digits 28 apart centre to centre; a 1 is 6 wide against 16, so its gaps are as wide as
  // the word space between "14" and "60" (centres 40 apart). The gaps as the boxes gave
  // them: a space after each 1, between the numbers, and before the comma.
  const auto at = [](std::int32_t centre, std::int32_t width) {
    return Rect{centre - width / 2, 0, centre + width / 2, 20};
  };
  const std::vector<std::vector<Rect>> lines{
      {at(10, 6), at(38, 16), at(78, 16), at(106, 16), at(123, 4)},  // 1 4  6 0 ,
      {at(10, 16), at(38, 16), at(66, 6), at(94, 16)}};             // 2 5 1 7
  const std::vector<std::vector<Char1252>> chars{{'1', '4', '6', '0', ','}, {'2', '5', '1', '7'}};
  std::vector<std::vector<bool>> spaces{{true, true, false, true}, {false, false, true}};
  DropSpacesTheReadingRulesOut(spaces, lines, chars);
  EXPECT_EQ(spaces[0], (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(spaces[1], (std::vector<bool>{false, false, false}));

  // Too few digits to tell their usual step: the gaps stand as found.
  std::vector<std::vector<bool>> few{{true, true, false, true}};
  DropSpacesTheReadingRulesOut(few, {lines[0]}, {{'1', '4', 'a', 'b', 'c'}});
  EXPECT_EQ(few[0], (std::vector<bool>{true, true, false, true}));
}

TEST(WordGapsTest, AnFsHookOverAWordSpaceDoesNotCloseIt) {
  // An f: a stem from the ascender to the baseline, a hook along its top reaching 12
  // columns right, a crossbar at the x-height reaching 6. Its gaps are judged from the
  // crossbar's end; any other reading, a line with no known x-height, or a hand's line
  // (whose f joins the next letter at its top) keeps the box.
  GreyRaster page = BlankPage(100, 80);
  Ink(page, 20, 20, 3, 40);  // stem, rows 20-59: baseline 60
  Ink(page, 20, 20, 15, 3);  // hook
  Ink(page, 17, 40, 9, 3);   // crossbar at the x-height (20 rows above the baseline)
  const LineInk line = FindLineGlyphs(page, {0, 10, 100, 70});
  ASSERT_EQ(line.glyphs.size(), 1u);
  const LineGlyph& f = line.glyphs[0];
  LineMetrics metrics;
  metrics.known = true;
  metrics.baseline = 60;
  metrics.x_height = 20;
  metrics.ascender = 40;
  EXPECT_EQ(f.box.right, 35);
  EXPECT_EQ(SpacingBox(line.ink, f, 'f', metrics).right, 26);
  EXPECT_EQ(SpacingBox(line.ink, f, 'f', metrics).left, f.box.left);
  EXPECT_EQ(SpacingBox(line.ink, f, 't', metrics).right, 35);
  EXPECT_EQ(SpacingBox(line.ink, f, 'f', LineMetrics{}).right, 35);
  LineMetrics hand = metrics;
  hand.jitter = 2;
  EXPECT_EQ(SpacingBox(line.ink, f, 'f', hand).right, 35);
}

TEST(PatternBankTest, NearestGivesEachCharactersNearestPatternNearestFirst) {
  PatternBank bank(64);
  const GreyRaster e = Glyph({{0, 0, 12, 64}, {0, 0, 64, 10}, {0, 27, 50, 37}, {0, 54, 64, 64}});
  const GreyRaster f = Glyph({{0, 0, 12, 64}, {0, 0, 64, 10}, {0, 27, 50, 37}});
  const GreyRaster l = Glyph({{0, 0, 12, 64}, {0, 54, 64, 64}});
  bank.learn('E', e, false, 0);
  bank.learn('F', f, false, 0);
  bank.learn('L', l, false, 0);
  bank.learn('F', Glyph({{0, 0, 14, 64}, {0, 0, 64, 10}, {0, 27, 50, 37}}), false, 0);

  const auto nearest = bank.nearest(f, 5);
  ASSERT_GE(nearest.size(), 2u);
  EXPECT_EQ(nearest[0].ch, 'F');
  EXPECT_EQ(nearest[0].index, 1);
  EXPECT_EQ(nearest[0].distance, 0);
  for (std::size_t i = 1; i < nearest.size(); ++i) {
    EXPECT_NE(nearest[i].ch, 'F');
    EXPECT_GE(nearest[i].distance, nearest[i - 1].distance);
  }
  EXPECT_EQ(bank.nearest(f, 1).size(), 1u);
  EXPECT_TRUE(bank.nearest(f, 0).empty());

  // The bank's distance barely sees the E's bar that the F lacks; both sides do.
  EXPECT_LT(bank.pattern(0).distance(f), 20);
  EXPECT_GT(TwoSidedDistance(bank.pattern(0).raster, f), TwoSidedDistance(bank.pattern(1).raster, f));
}

TEST(GlyphMatcherTest, TwoSidedDistanceCountsEitherSidesInk) {
  // The same sum pixel by pixel, on random patterns and samples.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    Pattern bank_pattern(64);
    GreyRaster& pattern = bank_pattern.raster;
    GreyRaster sample(64, 64);
    // Some rounds with much pure ink in the pattern, which the bank's distance counts.
    const unsigned pure_ink = round % 2 == 0 ? 0 : 3;
    for (std::int32_t y = 0; y < 64; ++y) {
      for (std::int32_t x = 0; x < 64; ++x) {
        pattern.scan_line(y)[x] =
            pure_ink > 0 && random() % pure_ink == 0 ? kInk : static_cast<std::uint8_t>(random() % 255);
        sample.scan_line(y)[x] = random() % 3 == 0 ? kInk : kWhite;
      }
    }
    // What lets a reader pass over glyphs no pattern comes near: the two-sided distance
    // is never below the smaller of the bank's distance and 128.
    EXPECT_GE(TwoSidedDistance(pattern, sample), std::min(bank_pattern.distance(sample), 128));
    std::int64_t sum = 0;
    std::int64_t count = 0;
    for (std::int32_t y = 0; y < 64; ++y) {
      for (std::int32_t x = 0; x < 64; ++x) {
        const std::uint8_t p = pattern.scan_line(y)[x];
        const bool ink = sample.scan_line(y)[x] == kInk;
        if (ink) sum += p;
        if (!ink && p < 128) sum += kWhite - p;
        if (ink || p < 128) ++count;
      }
    }
    EXPECT_EQ(TwoSidedDistance(pattern, sample), sum / count);
  }
  GreyRaster blank = BlankPage(64, 64);
  EXPECT_EQ(TwoSidedDistance(blank, blank), 254);
  EXPECT_EQ(TwoSidedDistance(blank, Glyph({{0, 0, 64, 64}})), 254);
}

// An o of box letters standing on kBaseline: a ring 14 wide and 20 (the x-height) tall.
void DrawRing(GreyRaster& page, std::int32_t x) {
  Ink(page, x, kBaseline - 20, 14, 3);
  Ink(page, x, kBaseline - 3, 14, 3);
  Ink(page, x, kBaseline - 20, 3, 20);
  Ink(page, x + 11, kBaseline - 20, 3, 20);
}

TEST(GlyphMatcherTest, APlaceDecidesBetweenShapesAlikeButNotAgainstAShapePlainlyNearer) {
  // A line of o, l, a (a block) and two h whose ascenders stand far lower than the l's:
  // by their place x-height letters. The bank learns h from the bolder one; the other is
  // still plainly nearer h than the block, which lies within the candidates' spread.
  GreyRaster page = BlankPage(200, 80);
  const auto h = [&](std::int32_t x, std::int32_t pen) {
    Ink(page, x, kBaseline - 24, pen, 24);
    Ink(page, x, kBaseline - 16, 14, pen);
    Ink(page, x + 14 - pen, kBaseline - 16, pen, 16);
  };
  DrawRing(page, 10);
  Ink(page, 30, kBaseline - 40, 4, 40);  // l
  Ink(page, 40, kBaseline - 20, 14, 20);  // a
  h(60, 3);
  Ink(page, 80, kBaseline - 40, 4, 40);  // l
  DrawRing(page, 90);
  h(110, 5);
  const LineInk line = FindLineGlyphs(page, {0, 0, 200, 80});
  ASSERT_EQ(line.glyphs.size(), 7u);
  const LineMetrics metrics = MeasureLine(BoxesOf(line));

  PatternBank bank(64);
  GlyphMatcher matcher(bank);
  // O learned from the very shape of o: only the place tells them apart.
  const std::vector<std::pair<Char1252, std::size_t>> learned = {{'o', 0}, {'O', 0}, {'l', 1}, {'a', 2}, {'h', 6}};
  for (const auto& [ch, g] : learned) bank.learn(ch, matcher.normalise(line.ink, line.glyphs[g]), false, 0);
  std::string read;
  for (const LineGlyph& glyph : line.glyphs) read += static_cast<char>(matcher.choose(line.ink, glyph, metrics).ch);
  EXPECT_EQ(read, "olahloh");
}

TEST(SplitMarksTest, TheTicksOfADoubleQuoteHeldApartAreJoinedWhereTheBankNamesThePair) {
  // o l " o l " ' o: the bank learns " from the first pair of ticks, a pixel apart; the
  // second pair stands three apart, as a turned page may leave it. The lone tick after it
  // stays an apostrophe: too far from its neighbour.
  GreyRaster page = BlankPage(260, 80);
  const auto tick = [&](std::int32_t x) { Ink(page, x, kBaseline - 30, 3, 9); };
  DrawRing(page, 10);
  Ink(page, 30, kBaseline - 30, 4, 30);  // l
  tick(40);
  tick(44);
  DrawRing(page, 60);
  Ink(page, 80, kBaseline - 30, 4, 30);
  tick(90);
  tick(96);
  tick(115);
  DrawRing(page, 130);
  const LineInk line = FindLineGlyphs(page, {0, 0, 260, 80});
  ASSERT_EQ(line.glyphs.size(), 10u);
  const LineMetrics metrics = MeasureLine(BoxesOf(line));

  PatternBank bank(64);
  GlyphMatcher matcher(bank);
  bank.learn('o', matcher.normalise(line.ink, line.glyphs[0]), false, 0);
  bank.learn('l', matcher.normalise(line.ink, line.glyphs[1]), false, 0);
  bank.learn('\'', matcher.normalise(line.ink, line.glyphs[2]), false, 0);
  bank.learn('"', matcher.normalise(line.ink, Joined(line.ink, line.glyphs[2], line.glyphs[3])), false, 0);
  std::vector<ExplainedGlyph> explained;
  for (const LineGlyph& glyph : line.glyphs) explained.push_back({glyph, matcher.choose(line.ink, glyph, metrics)});
  JoinSplitMarks(explained, line.ink, metrics, matcher);
  std::string read;
  for (const ExplainedGlyph& glyph : explained) read += static_cast<char>(glyph.choice.ch);
  EXPECT_EQ(read, "ol\"ol\"'o");
}

TEST(GlyphMatcherTest, AChoiceWantedBelowAScoreIsTheWholeChoiceOrNoMatch) {
  // Glyphs and column pieces of them, some near a pattern and some far from every one,
  // each asked for with bounds below, at and above its score.
  PatternBank bank(64);
  bank.learn('l', Glyph({{26, 0, 38, 64}}), false, 0);
  bank.learn('o', Glyph({{0, 0, 64, 10}, {0, 54, 64, 64}, {0, 0, 10, 64}, {54, 0, 64, 64}}), false, 0);
  bank.learn('m', Glyph({{0, 0, 64, 12}, {0, 0, 10, 64}, {27, 0, 37, 64}, {54, 0, 64, 64}}), false, 0);
  bank.learn('.', Glyph({{20, 20, 44, 44}}), false, 0);
  GreyRaster page = BlankPage(300, 80);
  std::int32_t x = 10;
  for (const char c : std::string("lom moll")) {
    if (c == ' ') {
      x += 12;
    } else {
      DrawBoxLetter(page, x, 60, c, 14, 3);
    }
  }
  Ink(page, x + 4, 56, 4, 4);
  const LineInk line = FindLineGlyphs(page, {0, 0, 300, 80});
  const LineMetrics metrics = MeasureLine(BoxesOf(line));
  std::vector<LineGlyph> probes;
  for (const LineGlyph& glyph : line.glyphs) {
    probes.push_back(glyph);
    for (std::int32_t cut = 2; cut < glyph.box.width(); cut += 3) {
      probes.push_back(PieceOf(line.ink, glyph, glyph.box.left, glyph.box.left + cut));
      probes.push_back(PieceOf(line.ink, glyph, glyph.box.left + cut, glyph.box.right));
    }
  }
  GlyphMatcher whole(bank);
  GlyphMatcher bounded(bank);
  std::int32_t passed_over = 0;
  for (std::size_t p = 0; p < probes.size(); ++p) {
    const GlyphChoice full = whole.choose(line.ink, probes[p], metrics);
    for (const std::int32_t worth : {0, 1, 20, full.score, full.score + 1, 60, 101, 200, 255}) {
      const GlyphChoice got = bounded.choose(line.ink, probes[p], metrics, worth);
      const std::string where = "probe " + std::to_string(p) + ", worth " + std::to_string(worth);
      const bool same = got.ch == full.ch && got.distance == full.distance && got.score == full.score;
      if (full.ch != PatternBank::kNoMatchChar && full.score < worth) {
        EXPECT_TRUE(same) << where << ": got '" << got.ch << "' " << got.score << ", not '" << full.ch << "' "
                          << full.score;
      } else if (!same) {
        EXPECT_EQ(got.ch, PatternBank::kNoMatchChar) << where;
        EXPECT_EQ(got.score, 254) << where;
        ++passed_over;
      }
    }
  }
  EXPECT_GT(passed_over, 0);
}

TEST(GlyphMatcherTest, AGlyphReadFarIsReadAgainWithItsBoxMovedAPixel) {
  // A ring learned as drawn, then met with its foot a row thicker (as a turned page draws
  // an edge a pixel out): read again with the box's bottom a pixel up, it is the learned
  // letter again. A glyph read near is left as it was read.
  GreyRaster page = BlankPage(120, 80);
  Frame(page, 10, kBaseline - 8, 8, 1);  // small and thin: a row is much of its height
  Frame(page, 30, kBaseline - 8, 8, 1);
  Ink(page, 30, kBaseline, 8, 1);
  const LineInk line = FindLineGlyphs(page, {0, 20, 120, 75});
  ASSERT_EQ(line.glyphs.size(), 2u);
  PatternBank bank(64);
  GlyphMatcher learner(bank);
  bank.learn('o', learner.normalise(line.ink, line.glyphs[0]), false, 0);
  bank.learn('l', Glyph({{26, 0, 38, 64}}), false, 0);
  GlyphMatcher matcher(bank);
  const LineMetrics unknown;

  const GlyphChoice near = matcher.choose(line.ink, line.glyphs[0], unknown);
  ASSERT_EQ(near.ch, 'o');
  const GlyphChoice kept = matcher.reread(line.ink, line.glyphs[0], unknown, near);
  EXPECT_EQ(kept.ch, near.ch);
  EXPECT_EQ(kept.distance, near.distance);
  EXPECT_EQ(kept.score, near.score);

  const GlyphChoice far = matcher.choose(line.ink, line.glyphs[1], unknown);
  EXPECT_GT(far.distance, 20);
  const GlyphChoice again = matcher.reread(line.ink, line.glyphs[1], unknown, far);
  EXPECT_EQ(again.ch, 'o');
  EXPECT_EQ(again.distance, 0);
}

// A page of two lines, each three words of letters from a small alphabet of box shapes:
// o a small box, l a tall narrow one, m a wide small one.
struct ShapePage {
  std::vector<std::string> lines;
  GreyRaster page;
};

ShapePage MakeShapePage(std::int32_t pen = 3) {
  const std::vector<std::string> lines = {"lom moll ol", "moo lol mom"};
  return {lines, BoxPage(lines, {.pen = pen})};
}

TEST(TextReaderTest, ALearnedPageReadsBackWithItsWordSpaces) {
  const ShapePage shapes = MakeShapePage();
  PageScanner scanner;
  RasterPage page(shapes.page);
  const TranscriptReport report = scanner.learn_text(&page, shapes.lines, false, 90);
  EXPECT_EQ(report.page_lines, 2);
  EXPECT_EQ(report.learned, 18);
  EXPECT_EQ(report.left_out, 0);
  EXPECT_TRUE(report.unplaced.empty());

  const PageReading reading = scanner.read_text(&page);
  EXPECT_EQ(reading.lines(), shapes.lines);
  ASSERT_EQ(reading.blocks.size(), 1u);
  const ReadLine& first = reading.blocks[0].lines[0];
  ASSERT_EQ(first.words.size(), 3u);
  EXPECT_EQ(first.words[1].text(), "moll");
  EXPECT_EQ(first.words[1].glyphs.size(), 4u);
  EXPECT_EQ(first.baseline, 50);
  EXPECT_EQ(first.x_height, 20);
}

// A page drawn with grey anti-aliased edges (as a PDF page is drawn) learns and reads as
// the one-bit page it stands for, even where its strokes are too thin to be black anywhere.
TEST(TextReaderTest, AGreyAntiAliasedPageReadsAsItsOneBitTwin) {
  const ShapePage shapes = MakeShapePage(1);
  RasterPage one_bit(shapes.page);
  RasterPage grey(test_support::AntiAliased(shapes.page));
  for (const bool learn_grey : {false, true}) {
    SCOPED_TRACE(learn_grey ? "learned from the grey page" : "learned from the one-bit page");
    PageScanner scanner;
    EXPECT_EQ(scanner.learn_text(learn_grey ? &grey : &one_bit, shapes.lines, false, 90).learned, 18);
    EXPECT_EQ(scanner.read_text(learn_grey ? &one_bit : &grey).lines(), shapes.lines);
  }
}

// A turned page is straightened and read against the patterns of the level page, its
// letters' edges stepped by the turns there and back.
TEST(TextReaderTest, ATurnedPageReadsAsTheLevelPageItWasLearnedFrom) {
  const ShapePage shapes = MakeShapePage();
  PageScanner scanner;
  RasterPage level(shapes.page);
  ASSERT_EQ(scanner.learn_text(&level, shapes.lines, false, 90).learned, 18);
  for (const double degrees : {-2.5, 1.5}) {
    SCOPED_TRACE(degrees);
    RasterPage turned(test_support::TurnPage(shapes.page, degrees));
    const PageReading reading = scanner.read_text(&turned);
    EXPECT_EQ(reading.lines(), shapes.lines);
    EXPECT_NEAR(reading.skew_degrees, degrees, 0.5);  // two short lines measure it roughly
  }
}

TEST(TextReaderTest, AnEmptyBankReadsEveryGlyphAsNoMatchAndABlankPageAsNothing) {
  const ShapePage shapes = MakeShapePage();
  PageScanner scanner;
  RasterPage page(shapes.page);
  EXPECT_EQ(scanner.read_text(&page).lines(), (std::vector<std::string>{"~~~ ~~~~ ~~", "~~~ ~~~ ~~~"}));
  RasterPage blank(BlankPage(100, 100));
  EXPECT_TRUE(scanner.read_text(&blank).lines().empty());
  EXPECT_TRUE(scanner.read_text(nullptr).blocks.empty());
  FailingPage failing(true);
  EXPECT_TRUE(scanner.read_text(&failing).blocks.empty());
}

TEST(TextReaderTest, ShowsItsProgressLineByLineAndAStopKeepsTheLinesRead) {
  const ShapePage shapes = MakeShapePage();
  PageScanner scanner;
  RasterPage page(shapes.page);
  for (const int stop_after : {-1, 0, 1}) {
    std::vector<std::pair<int, int>> progress;
    scanner.on_process_messages = [&] {
      progress.emplace_back(scanner.lines_done(), scanner.line_count());
      if (scanner.lines_done() == stop_after) scanner.request_stop();
    };
    const std::vector<std::string> lines = scanner.read_text(&page).lines();
    const std::vector<std::string> all = {"~~~ ~~~~ ~~", "~~~ ~~~ ~~~"};
    const std::size_t read = stop_after < 0 ? all.size() : static_cast<std::size_t>(stop_after);
    EXPECT_EQ(lines, std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(read)))
        << "stop after " << stop_after;
    std::vector<std::pair<int, int>> expected;
    for (std::size_t done = 0; done <= read; ++done) expected.emplace_back(static_cast<int>(done), 2);
    EXPECT_EQ(progress, expected) << "stop after " << stop_after;
    EXPECT_FALSE(scanner.busy());
  }
}

TEST(TextReaderTest, AStopEndsLearningFromATranscriptWithWhatWasLearned) {
  const ShapePage shapes = MakeShapePage();
  RasterPage page(shapes.page);
  PageScanner scanner;
  int calls = 0;
  scanner.on_process_messages = [&] {
    ++calls;
    if (scanner.lines_done() == 1) scanner.request_stop();
  };
  const TranscriptReport stopped = scanner.learn_text(&page, shapes.lines, false, 90);
  // Before the first line and after it, where the stop came.
  EXPECT_EQ(calls, 2);
  EXPECT_GT(stopped.learned, 0);
  EXPECT_LT(stopped.learned, 18);
  EXPECT_EQ(scanner.bank().size() > 0, true);
  EXPECT_FALSE(scanner.busy());
}

}  // namespace
}  // namespace lexavo::test_support
