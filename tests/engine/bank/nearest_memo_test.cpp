// What text reading keeps of earlier questions: kept answers must be the bank's answers
// now, and a kept normalised glyph the glyph asked about.
#include "engine/bank/nearest_memo.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/reading/glyph_matcher.h"
#include "engine/reading/line_glyphs.h"
#include "tests/support/candidates.h"
#include "tests/support/synthetic_page.h"

namespace lexavo::test_support {
namespace {

TEST(NearestMemo, AnswersAsTheBankDoesNowEvenAfterItLearns) {
  const GreyRaster e = Glyph({{0, 0, 12, 64}, {0, 0, 64, 10}, {0, 27, 50, 37}, {0, 54, 64, 64}});
  const GreyRaster f = Glyph({{0, 0, 12, 64}, {0, 0, 64, 10}, {0, 27, 50, 37}});
  const GreyRaster l = Glyph({{0, 0, 12, 64}, {0, 54, 64, 64}});
  GreyRaster grey_f = f;
  grey_f.scan_line(40)[40] = 100;  // neither ink nor white
  PatternBank bank(64);
  bank.learn('E', e, false, 0);
  bank.learn('L', l, false, 0);
  NearestMemo memo;
  struct Question {
    const GreyRaster* sample;
    std::size_t count;
    std::int32_t spread;
  };
  const Question questions[] = {{&f, 4, 20}, {&e, 4, 20}, {&f, 4, 20}, {&f, 1, 255}, {&grey_f, 4, 20}, {&f, 4, 20}};
  for (const Question& q : questions)
    ExpectSameCandidates(memo.nearest(bank, *q.sample, q.count, q.spread), bank.nearest(*q.sample, q.count, q.spread), "asked");

  // The same sample asked about some characters only is another question.
  CharSet only_l;
  only_l.set('L');
  PatternBank::Search search(bank, f);
  const auto among_l = memo.nearest(search, 4, 20, &only_l);
  EXPECT_TRUE(std::none_of(among_l.begin(), among_l.end(), [](const auto& c) { return c.ch == 'E'; }));
  ExpectSameCandidates(among_l, PatternBank::Search(bank, f).nearest(4, 20, &only_l), "some characters only");
  EXPECT_EQ(memo.nearest(bank, f, 4, 20).front().ch, 'E');

  // An F learned after the question was kept is the answer from then on.
  bank.learn('F', f, false, 0);
  const auto after = memo.nearest(bank, f, 4, 20);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front().ch, 'F');
  ExpectSameCandidates(after, bank.nearest(f, 4, 20), "after learning");

  // Another bank, even one learned alike, is asked afresh.
  PatternBank other(64);
  other.learn('L', f, false, 0);
  ExpectSameCandidates(memo.nearest(other, f, 4, 20), other.nearest(f, 4, 20), "another bank");
  bank.clear();
  EXPECT_TRUE(memo.nearest(bank, f, 4, 20).empty());
}

// A sample found out of one reach is out of every nearer one, but not of a further one,
// and not once the bank has learned something nearer.
TEST(NearestMemo, ASampleOutOfReachStaysSoOnlyForNearerReachesOfTheSameBank) {
  const GreyRaster e = Glyph({{0, 0, 12, 64}, {0, 0, 64, 10}, {0, 27, 50, 37}, {0, 54, 64, 64}});
  const GreyRaster f = Glyph({{0, 0, 12, 64}, {0, 0, 64, 10}, {0, 27, 50, 37}});
  PatternBank bank(64);
  bank.learn('E', e, false, 0);
  const auto expected = bank.nearest(f, 4, 20);
  ASSERT_FALSE(expected.empty());
  const std::int32_t nearest = expected.front().distance;
  ASSERT_GT(nearest, 2);
  NearestMemo memo;
  const auto ask = [&](std::int32_t reach_below) {
    PatternBank::Search search(bank, f);
    return memo.nearest(search, 4, 20, nullptr, reach_below);
  };
  // Found out of reach, and then the F learned lies nearer.
  ASSERT_TRUE(ask(nearest).empty());
  PatternBank before(64);
  before.add_copy(bank, 0);
  bank.learn('F', f, false, 0);
  const auto after = ask(nearest - 1);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front().ch, 'F');
  ExpectSameCandidates(after, bank.nearest(f, 4, 20), "after learning");
  bank.clear();
  bank.add_copy(before, 0);
  struct Case {
    std::int32_t reach_below;
    bool answered;
  };
  // Found out of reach, then asked nearer, as far again, and further: only the last is
  // within reach.
  for (const Case c : {Case{nearest, false}, Case{nearest - 2, false}, Case{nearest, false}, Case{nearest + 1, true}}) {
    const auto got = ask(c.reach_below);
    if (c.answered) {
      ExpectSameCandidates(got, expected, "within reach");
    } else {
      EXPECT_TRUE(got.empty()) << "reach below " << c.reach_below;
    }
  }
}

// Two lines whose glyphs have the same boxes but different ink.
TEST(GlyphMatcherTest, KeptNormalisedGlyphsAreTheGlyphsAskedAbout) {
  GreyRaster first = BlankPage(120, 60);
  Ink(first, 10, 10, 6, 40);  // a bar
  Ink(first, 40, 10, 30, 40);  // a block
  Ink(first, 80, 10, 20, 6);  // a flat bar, then a post: two touching shapes
  Ink(first, 96, 10, 6, 40);
  GreyRaster second = BlankPage(120, 60);
  Ink(second, 10, 10, 6, 40);
  Ink(second, 40, 10, 30, 6);  // the block's outline only
  Ink(second, 40, 44, 30, 6);
  Ink(second, 40, 10, 6, 40);
  Ink(second, 64, 10, 6, 40);
  Ink(second, 80, 10, 6, 40);
  Ink(second, 96, 10, 6, 6);
  Ink(second, 80, 44, 22, 6);
  Ink(second, 96, 10, 6, 40);
  const LineInk a = FindLineGlyphs(first, {0, 0, 120, 60});
  const LineInk b = FindLineGlyphs(second, {0, 0, 120, 60});
  ASSERT_EQ(a.glyphs.size(), 3u);
  ASSERT_EQ(b.glyphs.size(), 3u);

  PatternBank bank(64);
  GlyphMatcher kept(bank);
  struct Ask {
    const LineInk* line;
    LineGlyph glyph;
  };
  std::vector<Ask> asks;
  for (const LineInk* line : {&a, &b, &a})
    for (const LineGlyph& glyph : line->glyphs) asks.push_back({line, glyph});
  asks.push_back({&a, PieceOf(a.ink, a.glyphs[2], 80, 96)});
  asks.push_back({&a, a.glyphs[2]});
  asks.push_back({&b, PieceOf(b.ink, b.glyphs[2], 80, 96)});
  for (std::size_t k = 0; k < asks.size(); ++k) {
    GlyphMatcher fresh(bank);
    const GreyRaster expected = fresh.normalise(asks[k].line->ink, asks[k].glyph);
    EXPECT_EQ(kept.normalise(asks[k].line->ink, asks[k].glyph), expected) << "ask " << k;
  }
}

}  // namespace
}  // namespace lexavo::test_support
