// Measuring a page's skew from its letters, and straightening it.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/layout/skew.h"
#include "engine/raster/connected_components.h"
#include "tests/support/synthetic_page.h"
#include "tests/support/text_like_page.h"

namespace lexavo {
namespace {

using test_support::BlankPage;
using test_support::DrawTextLike;
using test_support::TextLikeInk;
using test_support::TurnBox;

std::vector<Rect> TurnedLetters(const std::vector<Rect>& letters, double degrees, std::int32_t width,
                                std::int32_t height) {
  std::vector<Rect> turned;
  for (const Rect& box : letters) turned.push_back(TurnBox(box, degrees, width, height));
  return turned;
}

TEST(Skew, MeasuresTheAngleALetterPageWasTurnedBy) {
  struct Case {
    double degrees;
    std::int32_t width, height, x_height;
  };
  const Case cases[] = {
      {0.0, 800, 600, 16},   {0.3, 800, 600, 16},  {-0.7, 800, 600, 16}, {1.5, 800, 600, 16},
      {-2.5, 1200, 900, 20}, {3.0, 1200, 900, 20}, {-4.2, 800, 600, 12}, {4.9, 800, 600, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    GreyRaster page = BlankPage(c.width, c.height);
    const TextLikeInk ink =
        DrawTextLike(page, {40, 40, c.width - 40, c.height - 40}, {c.x_height, 3, c.x_height * 5 / 2, 7});
    const SkewMeasure measure = MeasureSkew(TurnedLetters(ink.letters, c.degrees, c.width, c.height));
    EXPECT_FALSE(measure.too_few_letters);
    EXPECT_FALSE(measure.turned_on_side);
    EXPECT_NEAR(measure.degrees, c.degrees, 0.2);
  }
}

TEST(Skew, APageOnItsSideOrWithTooFewLettersIsToldApart) {
  GreyRaster page = BlankPage(800, 600);
  const TextLikeInk ink = DrawTextLike(page, {40, 40, 760, 560}, {});
  std::vector<Rect> on_side;
  for (const Rect& box : ink.letters) on_side.push_back({600 - box.bottom, box.left, 600 - box.top, box.right});
  EXPECT_TRUE(MeasureSkew(on_side).turned_on_side);

  const std::vector<Rect> few(ink.letters.begin(), ink.letters.begin() + 3);
  const SkewMeasure measure = MeasureSkew(few);
  EXPECT_TRUE(measure.too_few_letters);
  EXPECT_EQ(measure.degrees, 0.0);
  EXPECT_TRUE(MeasureSkew({}).too_few_letters);
}

TEST(Skew, MattersOnlyWhenTheFarEndMovesTwoPixels) {
  EXPECT_FALSE(SkewMatters(0.0, 2480));
  EXPECT_FALSE(SkewMatters(0.04, 2480));  // 1.7 pixels over the width
  EXPECT_TRUE(SkewMatters(0.05, 2480));   // 2.2 pixels
  EXPECT_TRUE(SkewMatters(-0.05, 2480));
  EXPECT_FALSE(SkewMatters(0.5, 100));
}

TEST(Skew, StraighteningLevelsTheLinesAndKeepsTheSize) {
  const std::int32_t width = 900, height = 700;
  GreyRaster page = BlankPage(width, height);
  const TextLikeInk ink = DrawTextLike(page, {60, 60, width - 60, height - 60}, {});
  for (const double degrees : {-3.0, 2.0}) {
    SCOPED_TRACE(degrees);
    const GreyRaster turned = test_support::TurnPage(page, degrees);
    const Straightening straightening(degrees, width, height);
    const GreyRaster level = straightening.apply(turned);
    ASSERT_EQ(level.width(), width);
    ASSERT_EQ(level.height(), height);
    // Told where the ink lies, it looks only there and comes out the same.
    std::vector<Rect> ink_boxes;
    for (const InkComponent& piece : FindInkComponents(turned, turned.clip_rect()).components)
      ink_boxes.push_back(piece.box);
    EXPECT_EQ(straightening.apply(turned, ink_boxes), level);
    // Nearly every ink pixel is back where it was, give or take a pixel.
    int back = 0, total = 0;
    for (std::int32_t y = 1; y + 1 < height; ++y) {
      for (std::int32_t x = 1; x + 1 < width; ++x) {
        if (page.scan_line(y)[x] != kInk) continue;
        ++total;
        bool near = false;
        for (std::int32_t dy = -1; dy <= 1 && !near; ++dy)
          for (std::int32_t dx = -1; dx <= 1 && !near; ++dx) near = level.scan_line(y + dy)[x + dx] == kInk;
        back += near;
      }
    }
    EXPECT_GT(back, total * 97 / 100);
    // A letter's box maps onto where its ink lies again.
    const Rect mapped = straightening.map_box(TurnBox(ink.letters[40], degrees, width, height));
    EXPECT_NEAR(mapped.top, ink.letters[40].top, 2 + ink.letters[40].width() * 0.06);
    EXPECT_NEAR(mapped.left, ink.letters[40].left, 2 + ink.letters[40].height() * 0.06);
    // And back onto the turned page, around where the letter lies there.
    const Rect back_on_page = straightening.page_box(mapped);
    const Rect turned_letter = TurnBox(ink.letters[40], degrees, width, height);
    EXPECT_NEAR(back_on_page.left, turned_letter.left, 4);
    EXPECT_NEAR(back_on_page.top, turned_letter.top, 4);
    EXPECT_NEAR(back_on_page.right, turned_letter.right, 4);
    EXPECT_NEAR(back_on_page.bottom, turned_letter.bottom, 4);
  }
}

// `page` turned by `degrees` as a scanner sees a turned sheet: each pixel takes the ink
// around the point it comes from, weighed by nearness, and is ink when that is over half.
GreyRaster ScanTurned(const GreyRaster& page, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const double cx = page.width() / 2.0, cy = page.height() / 2.0;
  const auto ink = [&](std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && x < page.width() && y < page.height() && page.scan_line(y)[x] == kInk ? 1.0 : 0.0;
  };
  GreyRaster out = BlankPage(page.width(), page.height());
  for (std::int32_t y = 0; y < page.height(); ++y) {
    for (std::int32_t x = 0; x < page.width(); ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double sx = cx + c * dx + s * dy - 0.5, sy = cy - s * dx + c * dy - 0.5;
      const auto left = static_cast<std::int32_t>(std::floor(sx)), top = static_cast<std::int32_t>(std::floor(sy));
      const double u = sx - left, v = sy - top;
      const double cover = (ink(left, top) * (1 - u) + ink(left + 1, top) * u) * (1 - v) +
                           (ink(left, top + 1) * (1 - u) + ink(left + 1, top + 1) * u) * v;
      if (cover > 0.5) out.scan_line(y)[x] = kInk;
    }
  }
  return out;
}

TEST(Skew, StraighteningAScannedTurnKeepsThinStrokesWholeAndAsWide) {
  // Upright bars two pixels wide, at every offset to the pixel grid, turned as a scanner
  // turns them and straightened back: each row of a bar holds one run of its width, give
  // or take a pixel.
  const std::int32_t width = 900, height = 400, pen = 2;
  GreyRaster page = BlankPage(width, height);
  std::vector<std::int32_t> lefts;
  for (std::int32_t x = 100; x < 800; x += 23) {
    test_support::Ink(page, x, 100, pen, 200);
    lefts.push_back(x);
  }
  for (const double degrees : {-3.0, 1.7, 3.0}) {
    SCOPED_TRACE(degrees);
    const GreyRaster level = Straightening(degrees, width, height).apply(ScanTurned(page, degrees));
    int broken = 0, thinned = 0;
    for (const std::int32_t bar : lefts) {
      for (std::int32_t y = 110; y < 290; ++y) {
        const std::uint8_t* row = level.scan_line(y);
        std::int32_t runs = 0, inked = 0;
        for (std::int32_t x = bar - 4; x < bar + pen + 4; ++x) {
          if (row[x] != kInk) continue;
          ++inked;
          if (row[x - 1] != kInk) ++runs;
        }
        broken += runs != 1;
        thinned += inked < pen;
      }
    }
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(thinned, 0);
  }
}

}  // namespace
}  // namespace lexavo
