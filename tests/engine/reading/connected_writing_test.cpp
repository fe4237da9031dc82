// Slanted and connected writing: the page's slant and the shear that stands letters
// upright, letters fallen into several pieces joined again, and learning lone glyphs before
// cut ones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/bank/pattern_bank.h"
#include "engine/raster/in_memory_host.h"
#include "engine/reading/glyph_cutting.h"
#include "engine/reading/glyph_matcher.h"
#include "engine/reading/line_glyphs.h"
#include "engine/reading/line_metrics.h"
#include "engine/reading/slant.h"
#include "engine/scanner/page_scanner.h"
#include "tests/support/glyph_boxes.h"
#include "tests/support/synthetic_page.h"

namespace lexavo::test_support {
namespace {

// A stem `height` rows tall and `pen` wide standing on `baseline` at `left`, leaning by
// `slant` columns per row upwards.
void LeaningStem(GreyRaster& page, std::int32_t left, std::int32_t baseline, std::int32_t height, std::int32_t pen,
                 double slant) {
  for (std::int32_t row = 0; row < height; ++row)
    Ink(page, left + static_cast<std::int32_t>(std::lround(slant * row)), baseline - 1 - row, pen, 1);
}

TEST(SlantTest, ALeaningHandMeasuresItsLeanAndAnUprightOneNone) {
  struct Case {
    const char* what;
    double drawn;
    double measured;
  };
  const Case cases[] = {
      {"upright", 0.0, 0.0},
      {"a script face's lean", 0.36, 0.36},
      {"a back-lean", -0.2, -0.2},
      {"a lean too slight to matter", 0.03, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GreyRaster page = BlankPage(600, 100);
    for (std::int32_t x = 40; x < 540; x += 24) LeaningStem(page, x, 70, 40, 3, c.drawn);
    const Rect line{0, 20, 600, 80};
    const InkComponents ink = FindLineInk(page, line);
    EXPECT_NEAR(PageSlant({&ink}), c.measured, 0.021);
  }
}

TEST(SlantTest, TheShearStandsALeaningStemUprightAndItsBoxMapsBack) {
  GreyRaster page = BlankPage(200, 100);
  LeaningStem(page, 50, 70, 40, 3, 0.5);
  const Rect line{0, 20, 200, 80};
  const LineInk upright = FindLineGlyphs(page, line, 0.5);
  ASSERT_EQ(upright.glyphs.size(), 1u);
  // Leaning, the stem spans 23 columns; upright, its pen's width give or take a column.
  EXPECT_LE(upright.glyphs[0].box.width(), 4);
  const Rect back = UnshearBox(upright.glyphs[0].box, upright.slant, upright.slant_origin);
  const LineInk leaning = FindLineGlyphs(page, line);
  EXPECT_LE(back.left, leaning.glyphs[0].box.left);
  EXPECT_GE(back.right, leaning.glyphs[0].box.right);
  EXPECT_LE(back.width(), leaning.glyphs[0].box.width() + 2);
  EXPECT_EQ(back.top, leaning.glyphs[0].box.top);
  EXPECT_EQ(back.bottom, leaning.glyphs[0].box.bottom);
}

// Teaches the bank the glyphs of the text line `line` of `page`, left to right, as the
// characters of `chars`, one each.
void LearnGlyphsOfLine(PatternBank& bank, const GreyRaster& page, const Rect& line, const std::string& chars) {
  const LineInk ink = FindLineGlyphs(page, line);
  ASSERT_EQ(ink.glyphs.size(), chars.size());
  GlyphMatcher matcher(bank);
  for (std::size_t i = 0; i < chars.size(); ++i)
    bank.learn(static_cast<Char1252>(chars[i]), matcher.normalise(ink.ink, ink.glyphs[i]), false, 90);
}

// A bank of a frame ('o', 20 x 20) and a bar ('l', 4 x 30), each learned from its own ink.
void LearnFrameAndBar(PatternBank& bank) {
  GreyRaster page = BlankPage(100, 80);
  Frame(page, 10, 40, 20, 3);
  Ink(page, 50, 30, 4, 30);
  LearnGlyphsOfLine(bank, page, {0, 20, 100, 70}, "ol");
}

TEST(GlyphCuttingTest, ALetterFallenIntoPiecesJoinsAgainAndLettersApartStayApart) {
  PatternBank bank(64);
  LearnFrameAndBar(bank);
  struct Case {
    const char* what;
    void (*draw)(GreyRaster&);
    std::string read;
  };
  const Case cases[] = {
      {"a whole frame and a bar", [](GreyRaster& p) { Frame(p, 10, 40, 20, 3); Ink(p, 40, 30, 4, 30); }, "ol"},
      {"a frame broken in two halves",
       [](GreyRaster& p) {
         Ink(p, 10, 40, 3, 20);  // [ and ] with gaps in the top and bottom bars
         Ink(p, 10, 40, 9, 3);
         Ink(p, 10, 57, 9, 3);
         Ink(p, 21, 40, 9, 3);
         Ink(p, 21, 57, 9, 3);
         Ink(p, 27, 40, 3, 20);
       },
       "o"},
      {"a frame broken in three: two stems and the bars between them",
       [](GreyRaster& p) {
         Ink(p, 10, 40, 3, 20);
         Ink(p, 15, 40, 10, 3);
         Ink(p, 15, 57, 10, 3);
         Ink(p, 27, 40, 3, 20);
       },
       "o"},
      {"two bars close together", [](GreyRaster& p) { Ink(p, 10, 30, 4, 30); Ink(p, 17, 30, 4, 30); }, "ll"},
      {"two frames whose columns overlap but whose ink does not touch",
       [](GreyRaster& p) {
         Frame(p, 10, 40, 20, 3);
         Ink(p, 28, 30, 4, 9);  // a stroke leaning over the frame's corner, as in italic
         Ink(p, 32, 38, 4, 22);
       },
       "o~"},  // the stroke is nothing the bank knows, but no part of the frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GreyRaster page = BlankPage(100, 80);
    c.draw(page);
    const LineInk line = FindLineGlyphs(page, {0, 20, 100, 70});
    LineMetrics metrics = MeasureLine(BoxesOf(line));
    GlyphMatcher matcher(bank);
    std::string read;
    for (const ExplainedGlyph& glyph : ExplainLine(line, metrics, matcher)) read += static_cast<char>(glyph.choice.ch);
    EXPECT_EQ(read, c.read);
  }
}

// Two rings joined by one stroke along the baseline: one glyph.
LineInk TwoRingsJoinedAlongTheBaseline() {
  GreyRaster page = BlankPage(80, 60);
  Frame(page, 10, 20, 20, 3);
  Ink(page, 30, 37, 10, 3);
  Frame(page, 40, 20, 20, 3);
  return FindLineGlyphs(page, {0, 10, 80, 50});
}

// A bank that reads any narrow sliver well, a ring fairly and the whole badly.
std::int32_t SliverScore(const LineGlyph& piece) {
  return piece.box.width() <= 15 ? 5 : piece.box.width() <= 30 ? 10 : 100;
}

TEST(GlyphCuttingTest, ACutGoesThroughTheStrokeJoiningTwoBowlsNotThroughABowl) {
  // Two rings joined by one stroke along the baseline, scored by a bank that reads any
  // narrow sliver well, a ring fairly and the whole badly: halves of the rings must not
  // win over the two rings, cut where they are joined.
  const LineInk line = TwoRingsJoinedAlongTheBaseline();
  ASSERT_EQ(line.glyphs.size(), 1u);
  const PieceScore slivers_read_well = [](const LineGlyph& piece, std::int32_t) { return SliverScore(piece); };
  std::int32_t mean = 0;
  const std::vector<LineGlyph> pieces = SegmentGlyph(line.ink, line.glyphs[0], 2, 50, 100, slivers_read_well, kAnyMean, mean);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].box.left, 10);
  EXPECT_EQ(pieces[1].box.right, 60);
  EXPECT_GT(pieces[0].box.right, 30);
  EXPECT_LT(pieces[1].box.left, 40);
}

TEST(GlyphCuttingTest, ACutThatCannotComeBelowTheBarAsksForNoPieceReadToTheEnd) {
  // The whole glyph reads only so badly: a cut matters only when its mean comes below
  // that bar, so no piece need be read to the end, and a bar the best cut cannot reach
  // leaves the glyph whole without changing which cut wins when it can.
  const LineInk line = TwoRingsJoinedAlongTheBaseline();
  ASSERT_EQ(line.glyphs.size(), 1u);
  bool read_to_the_end = false;
  const PieceScore slivers_read_well = [&](const LineGlyph& piece, std::int32_t worth_below) {
    read_to_the_end = read_to_the_end || worth_below >= 255;
    return SliverScore(piece);
  };
  std::int32_t best_mean = 0;
  const std::vector<LineGlyph> best =
      SegmentGlyph(line.ink, line.glyphs[0], 2, 50, 100, slivers_read_well, kAnyMean, best_mean);
  ASSERT_EQ(best.size(), 2u);
  struct Case {
    std::int32_t bar;
    std::size_t pieces;
  };
  for (const Case c : {Case{best_mean + 1, 2u}, Case{best_mean, 1u}, Case{1, 1u}}) {
    SCOPED_TRACE(c.bar);
    read_to_the_end = false;
    std::int32_t mean = 0;
    const std::vector<LineGlyph> pieces =
        SegmentGlyph(line.ink, line.glyphs[0], 2, 50, 100, slivers_read_well, c.bar, mean);
    EXPECT_FALSE(read_to_the_end);
    ASSERT_EQ(pieces.size(), c.pieces);
    if (c.pieces == 2) {
      EXPECT_EQ(mean, best_mean);
      EXPECT_EQ(pieces[0].box, best[0].box);
    } else {
      EXPECT_EQ(mean, c.bar);
    }
  }
}

TEST(GlyphCuttingTest, ASpeckRightAfterALetterThatReadsAsNothingJoinsTheLetter) {
  // The end of a letter's stroke broken off (a script letter's exit stroke) reads as
  // nothing or as a poor mark: it joins the letter before it. A speck further off, or a
  // mark the bank reads well, stays apart.
  PageScanner scanner;
  {
    GreyRaster taught = BlankPage(100, 80);
    Frame(taught, 10, 30, 20, 3);
    LearnGlyphsOfLine(scanner.bank(), taught, {0, 20, 100, 60}, "o");
  }
  struct Case {
    const char* what;
    std::int32_t gap;  // columns between the frame and the speck
    std::size_t glyphs;
  };
  const Case cases[] = {{"right after the letter", 1, 2}, {"well apart", 12, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GreyRaster page = BlankPage(140, 80);
    Frame(page, 10, 30, 20, 3);
    Ink(page, 30 + c.gap, 46, 4, 4);
    Frame(page, 60, 30, 20, 3);
    const LineInk line = FindLineGlyphs(page, {0, 20, 140, 60});
    ASSERT_EQ(line.glyphs.size(), 3u);
    GlyphMatcher matcher(scanner.bank());
    const std::vector<ExplainedGlyph> read = ExplainLine(line, MeasureLine(BoxesOf(line)), matcher);
    ASSERT_EQ(read.size(), c.glyphs);
    EXPECT_EQ(read[0].choice.ch, 'o');
    if (c.glyphs == 2) {
      EXPECT_EQ(read[0].glyph.box.right, 35);
    }
  }
}

TEST(GlyphCuttingTest, APoorMarkBetweenTwoLettersItTouchesJoinsTheLetterBeforeIt) {
  // A script letter's exit hairline broken off between two letters may read, poorly, as a
  // dot: it joins the letter before it, whose reading stays. A dot the bank reads well, or
  // a poor one standing clear of the next letter (a word's last mark), stays a mark.
  PageScanner scanner;
  {
    GreyRaster taught = BlankPage(100, 80);
    Frame(taught, 10, 30, 20, 3);
    Ink(taught, 40, 45, 5, 5);
    LearnGlyphsOfLine(scanner.bank(), taught, {0, 20, 100, 60}, "o.");
  }
  struct Case {
    const char* what;
    bool hairline;        // a stroke's broken-off end, else a dot like the bank's
    std::int32_t after;   // columns between the piece and the next letter
    const char* read;
  };
  const Case cases[] = {
      {"a hairline touching both letters", true, 1, "oo"},
      {"a hairline clear of the next letter", true, 12, "o.o"},
      {"a dot touching both letters", false, 1, "o.o"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GreyRaster page = BlankPage(160, 80);
    Frame(page, 10, 30, 20, 3);
    if (c.hairline) {
      Ink(page, 31, 44, 4, 2);  // a stroke's end: a dot with its top right corner missing
      Ink(page, 31, 46, 6, 4);
    } else {
      Ink(page, 32, 45, 5, 5);
    }
    const std::int32_t next = 37 + c.after;
    Frame(page, next, 30, 20, 3);
    const LineInk line = FindLineGlyphs(page, {0, 20, 160, 60});
    ASSERT_EQ(line.glyphs.size(), 3u);
    GlyphMatcher matcher(scanner.bank());
    std::string read;
    for (const ExplainedGlyph& glyph : ExplainLine(line, MeasureLine(BoxesOf(line)), matcher))
      read += static_cast<char>(glyph.choice.ch);
    EXPECT_EQ(read, c.read);
  }
}

TEST(GlyphCuttingTest, TwoQuotesSideBySideReadAsTheDoubleQuoteTheBankKnows) {
  // The bank learned ' from many ticks and " from a few of another cut, so each stroke of a
  // double quote reads as ' more nearly than the pair reads as ": the pair is still one
  // mark. Two quotes a word apart stay two.
  PatternBank bank(64);
  LearnFrameAndBar(bank);
  {
    GreyRaster taught = BlankPage(100, 80);
    Frame(taught, 10, 40, 20, 3);
    Ink(taught, 40, 30, 4, 10);
    Ink(taught, 60, 30, 6, 10);
    Ink(taught, 70, 30, 6, 10);
    const LineInk line = FindLineGlyphs(taught, {0, 20, 100, 70});
    ASSERT_EQ(line.glyphs.size(), 4u);
    GlyphMatcher matcher(bank);
    bank.learn('\'', matcher.normalise(line.ink, line.glyphs[1]), false, 90);
    bank.learn('"', matcher.normalise(line.ink, Joined(line.ink, line.glyphs[2], line.glyphs[3])), false, 90);
  }
  struct Case {
    const char* what;
    std::int32_t apart;  // columns between the two ticks
    std::string read;
  };
  const Case cases[] = {{"a double quote", 4, "ol\"lo"}, {"two quotes a word apart", 24, "ol''lo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GreyRaster page = BlankPage(200, 80);
    Frame(page, 10, 40, 20, 3);
    Ink(page, 36, 30, 4, 30);
    Ink(page, 50, 30, 4, 10);
    Ink(page, 54 + c.apart, 30, 4, 10);
    Ink(page, 68 + c.apart, 30, 4, 30);
    Frame(page, 78 + c.apart, 40, 20, 3);
    const LineInk line = FindLineGlyphs(page, {0, 20, 200, 70});
    GlyphMatcher matcher(bank);
    std::string read;
    for (const ExplainedGlyph& glyph : ExplainLine(line, MeasureLine(BoxesOf(line)), matcher))
      read += static_cast<char>(glyph.choice.ch);
    EXPECT_EQ(read, c.read);
  }
}

// Two lines of box letters: in the first, two o's touch (one glyph for two characters);
// in both, lone o's and l's stand apart.
struct TouchingPage {
  GreyRaster page = BlankPage(400, 140);
  std::vector<std::string> lines{"oo lol", "lo ol"};
};

TouchingPage MakeTouchingPage() {
  TouchingPage shapes;
  std::int32_t x = 10;
  Frame(shapes.page, x, 30, 20, 3);  // "oo": two frames sharing a wall
  Frame(shapes.page, x + 17, 30, 20, 3);
  x += 37 + 15;
  for (const char c : std::string("lol")) DrawBoxLetter(shapes.page, x, 50, c, 20);
  x = 10;
  for (const char c : std::string("lo")) DrawBoxLetter(shapes.page, x, 110, c, 20);
  x += 15;
  for (const char c : std::string("ol")) DrawBoxLetter(shapes.page, x, 110, c, 20);
  return shapes;
}

TEST(TranscriptLearningTest, LoneGlyphsAreLearnedFirstAndThenTeachWhereJoinedOnesAreCut) {
  const TouchingPage shapes = MakeTouchingPage();
  RasterPage page(shapes.page);
  PageScanner scanner;
  const TranscriptReport report = scanner.learn_text(&page, shapes.lines, false, 90);
  // Every character is placed: the touching pair is cut into two o's the bank, taught by
  // the lone o's, reads as o.
  EXPECT_EQ(report.learned, 9);
  EXPECT_EQ(report.left_out, 0);
  EXPECT_TRUE(report.unplaced.empty());
  EXPECT_EQ(scanner.read_text(&page).lines(), shapes.lines);
}

TEST(TranscriptLearningTest, AGlyphUnderTheWrongCharacterIsNotLearnedOverTheBanksPattern) {
  // Learned right once, then taught from a transcription that names every letter wrong:
  // nothing of it may be learned, and the bank reads the page as before.
  const TouchingPage shapes = MakeTouchingPage();
  RasterPage page(shapes.page);
  PageScanner scanner;
  scanner.learn_text(&page, shapes.lines, false, 90);
  const std::int32_t patterns = scanner.bank().size();
  const TranscriptReport wrong = scanner.learn_text(&page, {"ll oll", "ol lo"}, false, 90);
  EXPECT_EQ(wrong.learned, 0);
  EXPECT_EQ(scanner.bank().size(), patterns);
  EXPECT_EQ(scanner.read_text(&page).lines(), shapes.lines);
}

TEST(TranscriptLearningTest, TwoFormsOfOneCharacterKeepAPatternEach) {
  // o drawn as a frame and as a ring with a bar across: a hand's two forms of one letter,
  // far apart. Blended, they would make one pattern that fits neither.
  GreyRaster drawn = BlankPage(400, 160);
  for (const std::int32_t top : {30, 90}) {
    std::int32_t x = 10;
    for (const char form : std::string("abab")) {
      Frame(drawn, x, top, 20, 3);
      if (form == 'b') Ink(drawn, x, top + 8, 20, 4);
      x += 20 + (form == 'b' ? 15 : 4);
    }
  }
  RasterPage page(drawn);
  PageScanner scanner;
  const std::vector<std::string> lines{"oo oo", "oo oo"};
  const TranscriptReport report = scanner.learn_text(&page, lines, false, 90);
  EXPECT_EQ(report.learned, 8);
  EXPECT_EQ(scanner.bank().size(), 2);
  EXPECT_EQ(scanner.read_text(&page).lines(), lines);
}

TEST(TranscriptLearningTest, ALoneGlyphNearItsCharactersPatternIsLearnedThoughTheBankReadsItOtherwise) {
  // Letters of one stem (l, I) lie close together: the bank, taught a bar as l and a bar
  // with serifs as I, reads a plain bar of the page as l. Alone between letters that are
  // placed, such a bar under I in the text is learned as I all the same. The same bar cut
  // from a glyph it touches keeps a stub of the stroke that joined them and reads as
  // nothing near: placed with confidence, it is learned as a form of I the bank has not
  // met (as a script letter cut from a word is, unlike its lone form); one that the bank
  // reads as another character is not.
  struct Case {
    const char* what;
    bool touching;  // the bar touches the frame before it
    std::int32_t learned;
  };
  const Case cases[] = {
      {"alone", false, 14},
      {"cut from a wider glyph", true, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageScanner scanner;
    {
      GreyRaster page = BlankPage(200, 80);
      Frame(page, 10, 40, 20, 3);
      Ink(page, 50, 30, 4, 30);
      Ink(page, 80, 30, 4, 30);
      Ink(page, 76, 30, 12, 3);
      Ink(page, 76, 57, 12, 3);
      LearnGlyphsOfLine(scanner.bank(), page, {0, 20, 200, 70}, "olI");
    }
    GreyRaster drawn = BlankPage(400, 160);
    for (const std::int32_t baseline : {60, 120}) {
      std::int32_t x = 10;
      for (const char letter : std::string("oooIooo")) {
        if (letter == 'I') {
          Ink(drawn, x, baseline - 30, 4, 30);
          if (c.touching) Ink(drawn, x - 6, baseline - 3, 8, 3);
          x += 10;
        } else {
          Frame(drawn, x, baseline - 20, 20, 3);
          x += 26;
        }
      }
    }
    RasterPage page(drawn);
    const TranscriptReport report = scanner.learn_text(&page, {"oooIooo", "oooIooo"}, false, 90);
    EXPECT_EQ(report.learned, c.learned);
  }
}

TEST(TranscriptLearningTest, APoorFirstSampleDoesNotKeepOutTheCharactersCutSamples) {
  // The page's only lone o is a blot; every other o is a frame touching another, just
  // like the lone c. The blot, learned first, must
  // not veto the frames: a character new to the bank is judged by it only once the page
  // has taught it a few samples. A bank that knew o before the page keeps its veto.
  GreyRaster drawn = BlankPage(400, 160);
  Ink(drawn, 10, 30, 4, 30);  // l
  Frame(drawn, 30, 40, 20, 3);  // c
  Ink(drawn, 60, 40, 20, 20);  // o, a blot
  std::int32_t x = 10;
  for (std::int32_t pair = 0; pair < 2; ++pair) {
    Frame(drawn, x, 100, 20, 3);
    Frame(drawn, x + 17, 100, 20, 3);
    x += 37 + 15;
  }
  RasterPage page(drawn);
  const std::vector<std::string> lines{"lco", "oo oo"};
  PageScanner scanner;
  const TranscriptReport report = scanner.learn_text(&page, lines, false, 90);
  EXPECT_EQ(report.learned, 7);
  EXPECT_EQ(report.left_out, 0);

  PageScanner taught;
  {
    GreyRaster blot = BlankPage(100, 80);
    Ink(blot, 10, 30, 20, 20);
    LearnGlyphsOfLine(taught.bank(), blot, {0, 20, 100, 60}, "o");
  }
  EXPECT_EQ(taught.learn_text(&page, lines, false, 90).learned, 3);
}

}  // namespace
}  // namespace lexavo::test_support
