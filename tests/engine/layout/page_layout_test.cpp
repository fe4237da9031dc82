// Layout of scanned pages: straightening, specks, margins and pictures, blocks in reading
// order, and pages with nothing to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/layout/page_layout.h"
#include "engine/raster/ink_threshold.h"
#include "tests/support/synthetic_page.h"
#include "tests/support/text_like_page.h"

namespace lexavo {
namespace {

using test_support::BlankPage;
using test_support::DrawTextLike;
using test_support::Frame;
using test_support::Ink;
using test_support::InkCount;
using test_support::TextLikeInk;
using test_support::TextLikeStyle;

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The index of the block holding `box`, or -1.
int BlockOf(const PageLayout& layout, const Rect& box) {
  for (std::size_t i = 0; i < layout.blocks.size(); ++i)
    if (Inside(box, layout.blocks[i])) return static_cast<int>(i);
  return -1;
}

// Whether no pixel of `area` (inside the page) is ink.
bool NoInkIn(const GreyRaster& page, const Rect& area) {
  for (std::int32_t y = area.top; y < area.bottom; ++y)
    for (std::int32_t x = area.left; x < area.right; ++x)
      if (page.scan_line(y)[x] == kInk) return false;
  return true;
}

// Pixels inked in one raster and not the other.
int Difference(const GreyRaster& a, const GreyRaster& b) {
  int n = 0;
  for (std::int32_t y = 0; y < a.height(); ++y)
    for (std::int32_t x = 0; x < a.width(); ++x) n += (a.scan_line(y)[x] == kInk) != (b.scan_line(y)[x] == kInk);
  return n;
}

bool Warns(const PageLayout& layout, const std::string& part) {
  for (const std::string& warning : layout.warnings)
    if (warning.find(part) != std::string::npos) return true;
  return false;
}

// A page of one column of text with dots and full stops.
struct TextPage {
  GreyRaster page;
  TextLikeInk ink;
};
TextPage OneColumn(std::int32_t width = 900, std::int32_t height = 700, TextLikeStyle style = {}) {
  TextPage text{BlankPage(width, height), {}};
  text.ink = DrawTextLike(text.page, {60, 60, width - 60, height - 60}, style);
  return text;
}

TEST(PageLayout, AStraightCleanPageComesBackUnchangedInOneBlock) {
  const TextPage text = OneColumn();
  ASSERT_GT(text.ink.marks.size(), 20u);
  const PageLayout layout = AnalyseLayout(text.page);
  EXPECT_FALSE(layout.straightened);
  EXPECT_NEAR(layout.skew_degrees, 0.0, 0.1);
  EXPECT_TRUE(layout.page == text.page);
  EXPECT_EQ(layout.specks_removed, 0u);
  EXPECT_TRUE(layout.left_out.empty());
  EXPECT_TRUE(layout.warnings.empty());
  ASSERT_EQ(layout.blocks.size(), 1u);
  for (const Rect& letter : text.ink.letters) EXPECT_TRUE(Inside(letter, layout.blocks[0]));
  for (const Rect& mark : text.ink.marks) EXPECT_TRUE(Inside(mark, layout.blocks[0]));
}

TEST(PageLayout, TurnedPagesAreMeasuredAndStraightened) {
  const TextPage text = OneColumn(1000, 800);
  for (const double degrees : {-4.0, -3.0, -1.5, -0.5, 0.8, 2.0, 3.0, 4.5}) {
    SCOPED_TRACE(degrees);
    const PageLayout layout = AnalyseLayout(test_support::TurnPage(text.page, degrees));
    EXPECT_NEAR(layout.skew_degrees, degrees, 0.2);
    EXPECT_TRUE(layout.straightened);
    EXPECT_TRUE(layout.warnings.empty());
    // Straight again: the lines' rows are blank between them, as on the straight page.
    int blank_rows = 0, straight_blank_rows = 0;
    for (std::int32_t y = 100; y < 700; ++y) {
      const std::uint8_t* row = layout.page.scan_line(y);
      const std::uint8_t* straight_row = text.page.scan_line(y);
      blank_rows += std::find(row + 100, row + 900, kInk) == row + 900;
      straight_blank_rows += std::find(straight_row + 100, straight_row + 900, kInk) == straight_row + 900;
    }
    EXPECT_GE(blank_rows, straight_blank_rows - 30);
  }
}

TEST(PageLayout, SpecksGoAndDotsStopsAndSmallLettersStay) {
  const TextPage text = OneColumn();
  GreyRaster speckled = text.page;
  // Dust everywhere the letters leave room: between lines, in the margins, between words.
  std::mt19937 random(5);
  int placed = 0;
  for (int tries = 0; tries < 20000 && placed < 300; ++tries) {
    const std::int32_t x = 2 + static_cast<std::int32_t>(random() % 894);
    const std::int32_t y = 2 + static_cast<std::int32_t>(random() % 694);
    const std::int32_t side = 1 + static_cast<std::int32_t>(random() % 3);
    // Apart from the letters and from each other, and off the rows of letters near it,
    // where stops and quotes sit.
    const Rect speck{x, y, x + side, y + side};
    const auto near = [&](const Rect& box) {
      return speck.left < box.right + 30 && box.left < speck.right + 30 && speck.top < box.bottom + 8 &&
             box.top < speck.bottom + 8;
    };
    bool clear = std::none_of(text.ink.letters.begin(), text.ink.letters.end(), near) &&
                 std::none_of(text.ink.marks.begin(), text.ink.marks.end(), near);
    for (std::int32_t dy = -3; dy < side + 3 && clear; ++dy)
      for (std::int32_t dx = -3; dx < side + 3 && clear; ++dx)
        clear = speckled.scan_line(std::clamp(y + dy, 0, 699))[std::clamp(x + dx, 0, 899)] != kInk;
    if (!clear) continue;
    Ink(speckled, x, y, side, side);
    ++placed;
  }
  ASSERT_EQ(placed, 300);
  const PageLayout layout = AnalyseLayout(speckled);
  EXPECT_FALSE(layout.straightened);
  EXPECT_EQ(layout.specks_removed, 300u);
  EXPECT_EQ(Difference(layout.page, text.page), 0);
  ASSERT_EQ(layout.blocks.size(), 1u);
}

// Dust among the text of a page: each piece goes, and the text's own stops and dots stay.
TEST(PageLayout, DustGoesAndTheTextsOwnMarksStay) {
  struct Dust {
    Rect box;
    Rect clear;  // placed only where this holds no ink yet
  };
  struct Case {
    const char* name;
    TextLikeStyle style;
    std::vector<Dust> (*dust)(const TextLikeInk& text);
    std::size_t least_placed;
  };
  const Case cases[] = {
      // A mark the size of a full stop goes in the margin and above the text, far from any
      // letter.
      {"stops' size apart from the text", {},
       [](const TextLikeInk& text) {
         const std::int32_t side = text.marks.back().width();
         const Rect margin{20, 20, 20 + side, 20 + side}, above{450, 20, 450 + side, 20 + side};
         return std::vector<Dust>{{margin, margin}, {above, above}};
       },
       2},
      // Stops and dots of 5 x 5; dust of 2 x 2 and 3 x 3 where a stop sits (on a letter's
      // baseline just after it) or all but touching a letter's side, and of 3 x 4 (under
      // half a stop) where a stop sits, far enough clear not to be a broken stroke and only
      // after a letter standing on the baseline.
      {"much smaller than the page's marks, beside letters", {20, 5, 48, 2},
       [](const TextLikeInk& text) {
         std::vector<Dust> dust;
         for (std::size_t i = 0; i < text.letters.size(); i += 3) {
           const Rect& letter = text.letters[i];
           const std::int32_t side = 2 + static_cast<std::int32_t>((i / 3) % 3);
           if (side == 4 && letter.height() != 20) continue;
           const std::int32_t x = letter.right + (side == 4 ? 3 : 1);
           const std::int32_t y = i % 4 == 0 || side == 4 ? letter.bottom - side : letter.top + 6;
           const std::int32_t ring = side == 4 ? 3 : 1;
           dust.push_back({{x, y, x + (side == 4 ? 3 : side), y + side},
                           {x - ring, y - ring, x + side + ring, y + side + ring}});
         }
         return dust;
       },
       21},
      // On a thin face (strokes, dots and stops 3 pixels wide) dust of 2 x 3 has most of a
      // stop's pixels, but no more than two strokes' widths: it goes where a stop sits.
      {"two by three where a thin face's stop sits", {20, 3, 48, 4},
       [](const TextLikeInk& text) {
         std::vector<Dust> dust;
         for (std::size_t i = 0; i < text.letters.size(); i += 3) {
           const Rect& letter = text.letters[i];
           if (letter.height() != 20) continue;  // on the baseline, no descender
           const bool wide = (i / 3) % 2 == 0;
           const Rect box{letter.right + 4, letter.bottom - (wide ? 2 : 3), letter.right + (wide ? 7 : 6),
                          letter.bottom};
           dust.push_back({box, {box.left - 3, box.top - 3, box.right + 3, box.bottom + 3}});
         }
         return dust;
       },
       11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextPage text = OneColumn(900, 700, c.style);
    ASSERT_GT(text.ink.marks.size(), 20u);
    GreyRaster page = text.page;
    std::size_t placed = 0;
    for (const Dust& dust : c.dust(text.ink)) {
      if (!NoInkIn(page, dust.clear)) continue;
      Ink(page, dust.box.left, dust.box.top, dust.box.width(), dust.box.height());
      ++placed;
    }
    ASSERT_GE(placed, c.least_placed);
    const PageLayout layout = AnalyseLayout(page);
    EXPECT_EQ(layout.specks_removed, placed);
    EXPECT_EQ(Difference(layout.page, text.page), 0);
  }
}

TEST(PageLayout, ABoldFacesDotsStayThoughTheyAreLittleMoreThanHalfItsStops) {
  // Stops of 7 x 7 and dots of 5 x 5, as a bold face's: each dot has 51% of a stop's
  // pixels. Most dots are left off their stems so that the stops are the typical mark.
  const TextPage text = OneColumn(900, 700, {30, 5, 64, 3});
  GreyRaster page = text.page;
  std::size_t stops = 0, dots = 0;
  for (std::size_t i = 0; i < text.ink.marks.size(); ++i) {
    const Rect& mark = text.ink.marks[i];
    const bool stop = std::none_of(text.ink.letters.begin(), text.ink.letters.end(),
                                   [&](const Rect& letter) { return letter.left == mark.left && letter.top > mark.top; });
    if (stop) {
      Ink(page, mark.left, mark.top - 2, 7, 7);
      ++stops;
    } else if (i % 4 != 0) {
      for (std::int32_t y = mark.top; y < mark.bottom; ++y)
        for (std::int32_t x = mark.left; x < mark.right; ++x) page.scan_line(y)[x] = kWhite;
    } else {
      ++dots;
    }
  }
  ASSERT_GT(stops, dots);
  ASSERT_GT(dots, 5u);
  const PageLayout layout = AnalyseLayout(page);
  EXPECT_EQ(layout.specks_removed, 0u);
  EXPECT_EQ(Difference(layout.page, page), 0);
}

TEST(PageLayout, MarginsPicturesAndRulesAreLeftOut) {
  const std::int32_t width = 1000, height = 800;
  GreyRaster clean = BlankPage(width, height);
  DrawTextLike(clean, {120, 60, 560, 740}, {});
  DrawTextLike(clean, {600, 400, 940, 740}, {16, 3, 40, 3});
  GreyRaster page = clean;
  // The scanner's margin down the left edge, ragged.
  for (std::int32_t y = 0; y < height; ++y) Ink(page, 0, y, 50 + (y / 7) % 9, 1);
  // A solid picture and a dithered one at the top of the right column.
  Ink(page, 600, 60, 150, 120);
  test_support::DrawDitheredPicture(page, {780, 200, 940, 360});
  // A rule under them.
  Ink(page, 600, 380, 340, 3);

  const PageLayout layout = AnalyseLayout(page);
  EXPECT_EQ(Difference(layout.page, clean), 0);
  int borders = 0, pictures = 0, rules = 0;
  for (const LeftOutRegion& region : layout.left_out) {
    borders += region.role == InkRole::border;
    pictures += region.role == InkRole::picture;
    rules += region.role == InkRole::rule;
  }
  EXPECT_EQ(borders, 1);
  EXPECT_GE(pictures, 2);
  EXPECT_EQ(rules, 1);
  // Nothing left out lies inside a block.
  for (const Rect& block : layout.blocks) EXPECT_TRUE(block.left >= 100) << block.left;
}

TEST(PageLayout, AHeadingThenEachColumnTopToBottomLeftFirst) {
  struct Case {
    const char* name;
    std::int32_t right_column_top;  // lower when a picture heads the right column
    std::int32_t right_pitch;       // rows of the two columns line up or not
  };
  const Case cases[] = {{"rows in line", 160, 40}, {"rows apart", 160, 37}, {"right column lower", 420, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GreyRaster page = BlankPage(1100, 900);
    const TextLikeInk heading = DrawTextLike(page, {60, 40, 1040, 110}, {24, 4, 60, 11});
    const TextLikeInk left = DrawTextLike(page, {60, 160, 520, 860}, {16, 3, 40, 12});
    const TextLikeInk right = DrawTextLike(page, {580, c.right_column_top, 1040, 860}, {16, 3, c.right_pitch, 13});
    const PageLayout layout = AnalyseLayout(page);
    ASSERT_EQ(layout.blocks.size(), 3u);
    for (const Rect& box : heading.letters) EXPECT_EQ(BlockOf(layout, box), 0);
    for (const Rect& box : left.letters) EXPECT_EQ(BlockOf(layout, box), 1);
    for (const Rect& box : right.letters) EXPECT_EQ(BlockOf(layout, box), 2);
  }
}

TEST(PageLayout, ColumnsUnderAFullWidthParagraphAndAFooterKeepTheirOrder) {
  GreyRaster page = BlankPage(1100, 1000);
  const TextLikeInk intro = DrawTextLike(page, {60, 40, 1040, 180}, {16, 3, 40, 21});
  const TextLikeInk left = DrawTextLike(page, {60, 240, 520, 640}, {16, 3, 40, 22});
  const TextLikeInk right = DrawTextLike(page, {580, 240, 1040, 640}, {16, 3, 40, 23});
  const TextLikeInk footer = DrawTextLike(page, {60, 700, 1040, 960}, {16, 3, 40, 24});
  const PageLayout layout = AnalyseLayout(page);
  const std::vector<const TextLikeInk*> order{&intro, &left, &right, &footer};
  int last = -1;
  for (const TextLikeInk* part : order) {
    const int block = BlockOf(layout, part->letters.front());
    ASSERT_GE(block, 0);
    for (const Rect& box : part->letters) EXPECT_EQ(BlockOf(layout, box), block);
    EXPECT_GT(block, last);
    last = block;
  }
}

TEST(PageLayout, AMonospacedFacesStopsAfterDescendersAndSemicolonsStay) {
  // Cells of 26 pixels, letters 18 high: a stop set mid-cell after a y stands a cell's
  // width from the letters on the baseline, and above the y's bottom; a semicolon's dot
  // after a d is neither beside its top nor over its ink, but stands on a comma that is too
  // tall to be small.
  GreyRaster page = BlankPage(1100, 260);
  constexpr std::int32_t kCell = 26, kX = 18, kPen = 3;
  for (const std::int32_t base : {80, 180}) {
    std::int32_t cell = 40;
    for (const char* word : {"ooo", "oy.", "od;", "oooo", "oy.", "ooo", "od;", "oo", "oy.", "oo"}) {
      for (const char* c = word; *c != '\0'; ++c, cell += kCell) {
        const std::int32_t x = cell + 4;
        if (*c == '.' || *c == ';') {
          Ink(page, cell + 11, *c == '.' ? base - 4 : base - kX, 4, 4);
          if (*c == ';') Ink(page, cell + 11, base - 4, 4, 11);
          continue;
        }
        Frame(page, x, base - kX, kX, kPen);
        if (*c == 'y') Ink(page, x + kX - kPen, base - kX, kPen, kX + 9);
        if (*c == 'd') Ink(page, x + kX - kPen, base - kX - 10, kPen, kX + 10);
      }
      cell += kCell;
    }
  }
  const PageLayout layout = AnalyseLayout(page);
  EXPECT_EQ(layout.specks_removed, 0u);
  EXPECT_EQ(Difference(layout.page, page), 0);
}

TEST(PageLayout, ARowOfWidelySpacedWordsStaysOneLineOfItsParagraph) {
  // Like a monospaced face's words after commas: gaps wider than a letter height, with
  // nothing in the rows above or below to show a column.
  GreyRaster page = BlankPage(1100, 500);
  DrawTextLike(page, {60, 40, 1040, 140}, {16, 3, 40, 31});
  std::vector<Rect> row;
  for (std::int32_t left : {60, 420, 780}) {
    const TextLikeInk words = DrawTextLike(page, {left, 160, left + 260, 200}, {16, 3, 40, static_cast<std::uint32_t>(32 + left)});
    row.insert(row.end(), words.letters.begin(), words.letters.end());
  }
  DrawTextLike(page, {60, 220, 1040, 320}, {16, 3, 40, 33});
  const PageLayout layout = AnalyseLayout(page);
  const int block = BlockOf(layout, row.front());
  ASSERT_GE(block, 0);
  for (const Rect& box : row) EXPECT_EQ(BlockOf(layout, box), block);
}

// Where a grey page's ink ends: between the darkest grey of paper and the lightest of ink;
// none on a one-bit page or one without ink.
TEST(GreyInkThreshold, SplitsInkFromPaperOnlyOnGreyPages) {
  const TextPage text = OneColumn(500, 300);
  // Dark grey text on tinted paper, its edges a little lighter.
  GreyRaster tinted(500, 300);
  for (std::int32_t y = 0; y < 300; ++y)
    for (std::int32_t x = 0; x < 500; ++x) {
      const std::uint8_t pixel = text.page.scan_line(y)[x];
      tinted.scan_line(y)[x] = pixel == kInk ? static_cast<std::uint8_t>(40 + (x + y) % 20) : 200;
    }
  GreyRaster black(100, 100);
  black.fill(kInk);
  GreyRaster flat(100, 100);
  flat.fill(180);

  struct Case {
    const char* name;
    GreyRaster page;
    int lowest;  // the threshold's range; -1: none
    int highest;
  };
  const Case cases[] = {
      {"one-bit text", text.page, -1, -1},
      {"white", BlankPage(100, 100), -1, -1},
      {"black", black, -1, -1},
      {"flat tint", flat, -1, -1},
      // Ink pixels are at least 9/16 covered (grey 111); paper at most 7/16 (grey 143).
      {"anti-aliased text", test_support::AntiAliased(text.page), 111, 142},
      {"grey text on tinted paper", tinted, 59, 199},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::uint8_t> threshold = GreyInkThreshold(c.page);
    if (c.lowest < 0) {
      EXPECT_FALSE(threshold.has_value());
    } else {
      ASSERT_TRUE(threshold.has_value());
      EXPECT_GE(*threshold, c.lowest);
      EXPECT_LE(*threshold, c.highest);
    }
  }
}

TEST(PageLayout, AGreyAntiAliasedPageIsLaidOutAsItsOneBitTwin) {
  const TextPage text = OneColumn(1000, 800);
  for (const double degrees : {0.0, 2.0}) {
    SCOPED_TRACE(degrees);
    const GreyRaster one_bit = degrees == 0 ? text.page : test_support::TurnPage(text.page, degrees);
    const PageLayout twin = AnalyseLayout(one_bit);
    const PageLayout layout = AnalyseLayout(test_support::AntiAliased(one_bit));
    EXPECT_EQ(layout.skew_degrees, twin.skew_degrees);
    EXPECT_EQ(layout.blocks, twin.blocks);
    EXPECT_TRUE(layout.page == twin.page);
    EXPECT_TRUE(layout.warnings.empty());
  }
}

// A grey picture in black and white by error diffusion (Floyd and Steinberg), as a
// scanner in black-and-white mode gives a photograph: dots and worms of every size.
GreyRaster ErrorDiffused(const GreyRaster& grey) {
  const std::int32_t width = grey.width(), height = grey.height();
  std::vector<double> level(static_cast<std::size_t>(width) * height);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) level[static_cast<std::size_t>(y) * width + x] = grey.scan_line(y)[x];
  GreyRaster out = BlankPage(width, height);
  const auto spread = [&](std::int32_t x, std::int32_t y, double error) {
    if (x >= 0 && x < width && y < height) level[static_cast<std::size_t>(y) * width + x] += error;
  };
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const double old = level[static_cast<std::size_t>(y) * width + x];
      const double now = old < 127 ? 0 : kWhite;
      if (now == 0) out.scan_line(y)[x] = kInk;
      const double error = old - now;
      spread(x + 1, y, error * 7 / 16);
      spread(x - 1, y + 1, error * 3 / 16);
      spread(x, y + 1, error * 5 / 16);
      spread(x + 1, y + 1, error / 16);
    }
  }
  return out;
}

TEST(PageLayout, PagesWithNothingToReadGiveNoBlocksAndSaySo) {
  GreyRaster black(600, 400);
  black.fill(kInk);
  GreyRaster photo = BlankPage(600, 400);
  test_support::DrawDitheredPicture(photo, {20, 20, 580, 380});
  // A grey photograph: light to dark across the page, grainy.
  std::mt19937 random(5);
  GreyRaster grey_photo(600, 400);
  for (std::int32_t y = 0; y < 400; ++y)
    for (std::int32_t x = 0; x < 600; ++x)
      grey_photo.scan_line(y)[x] = static_cast<std::uint8_t>(30 + 170 * (x + y) / 1000 + random() % 50);
  // Paper with a scanner's faint noise and nothing on it.
  GreyRaster noise(600, 400);
  for (std::int32_t y = 0; y < 400; ++y)
    for (std::int32_t x = 0; x < 600; ++x) noise.scan_line(y)[x] = static_cast<std::uint8_t>(230 + random() % 25);
  const TextPage upright = OneColumn(700, 500);

  struct Case {
    const char* name;
    GreyRaster page;
    const char* warning;
  };
  const Case cases[] = {
      {"no pixels", GreyRaster(), "no text"},
      {"white", BlankPage(600, 400), "no text"},
      {"black", black, "no text"},
      {"photograph", photo, "no text"},
      {"grey photograph", grey_photo, "no text"},
      {"faint noise", noise, "no text"},
      {"on its side", test_support::TurnOnSide(upright.page), "on its side"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageLayout layout = AnalyseLayout(c.page);
    EXPECT_TRUE(layout.blocks.empty());
    EXPECT_TRUE(Warns(layout, c.warning));
    EXPECT_EQ(layout.page.width(), c.page.width());
    EXPECT_EQ(layout.page.height(), c.page.height());
  }

  // A photograph diffused into dots and worms of every size: where its tones pass through
  // the middle grey a little of it still looks like letters, but its dust must not, and
  // what is left among its dark and light parts is no text block.
  const GreyRaster diffused = ErrorDiffused(grey_photo);
  EXPECT_LT(20 * InkCount(AnalyseLayout(diffused).page), InkCount(diffused));
  const PageLayout diffused_layout = AnalyseLayout(diffused);
  EXPECT_TRUE(diffused_layout.blocks.empty());
  EXPECT_TRUE(Warns(diffused_layout, "no text"));
}

}  // namespace
}  // namespace lexavo
