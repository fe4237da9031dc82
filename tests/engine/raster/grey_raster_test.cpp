/*
 * Checks grey page rasters and the copying of rectangles between them at another size. Small
 * hand-made rasters pin down single properties of the stretch: exact 1:1 copies, ink surviving a
 * reduction, white beyond the source and clipping at the destination. A slow reference version of
 * the rule then judges StretchCopy on random rectangles. The column resampler is held against its
 * own plain loop in the same way, so its two routes must agree byte for byte.
 */
#include "engine/raster/column_resampler.h"
#include "engine/raster/grey_raster.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/synthetic_page.h"

namespace lexavo {
namespace {

using test_support::InkCount;

TEST(GreyRaster, FreshRasterIsWhiteWithoutInk) {
  GreyRaster raster;
  InitGreyRaster(raster, 64);
  // The size is asserted before the loop because scan_line and the index into it rely on 64 rows
  // of 64 pixels.
  ASSERT_EQ(raster.width(), 64);
  ASSERT_EQ(raster.height(), 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(raster.scan_line(y)[x], 254);
}

TEST(GreyRaster, ColoursMapToNearestGreyNever255) {
  struct Case {
    int r, g, b, grey;
  };
  // White is stored as 254, so full RGB white comes down by one while 254 stays as it is. A single
  // step of red, {1, 0, 0}, is too little to lift the grey above 0.
  for (const Case& c : {Case{0, 0, 0, 0}, Case{255, 255, 255, 254}, Case{20, 20, 20, 20}, Case{254, 254, 254, 254},
                        Case{1, 0, 0, 0}, Case{3, 3, 3, 3}}) {
    EXPECT_EQ(GreyFromRgb(c.r, c.g, c.b), c.grey) << c.r << "," << c.g << "," << c.b;
  }
}

// Values run from 1 to 250 and then repeat. The 13 x 7 raster has 91 pixels, so there each value
// occurs once and a copy shifted by a row or column cannot pass.
GreyRaster Numbered(int width, int height) {
  GreyRaster raster(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) raster.scan_line(y)[x] = static_cast<std::uint8_t>(1 + (y * width + x) % 250);
  return raster;
}

// Page rasters reuse the memory of pages freed before them: a new one is white all the
// same, and one of another size gets memory of its own size (under the sanitizers a
// smaller block would show as an overflow).
TEST(GreyRaster, APageRasterMadeAfterAnotherIsWhiteAndWholeWhereverItsMemoryComesFrom) {
  constexpr int kWidth = 2480;
  constexpr int kHeight = 3508;
  // Each page is destroyed at the end of its round, so the next may be given its memory. The
  // heights try the same size again, then a taller page, then the first size after the taller one.
  for (const int height : {kHeight, kHeight, kHeight + 400, kHeight}) {
    GreyRaster page(kWidth, height);
    ASSERT_EQ(InkCount(page), 0) << "height " << height;
    // Leaves the memory full of ink, so a later page that reused it without whitening would fail
    // the ink count. The check below reads the last pixel, at the far end of the raster.
    page.fill(kInk);
    ASSERT_EQ(page.scan_line(height - 1)[kWidth - 1], kInk);
  }
}

TEST(StretchCopy, SameSizeCopyIsExact) {
  const GreyRaster source = Numbered(13, 7);
  GreyRaster dest(13, 7);
  StretchCopy(dest, dest.clip_rect(), source, source.clip_rect());
  EXPECT_EQ(dest, source);

  // Also when only a sub-rectangle is copied, 1:1, to another place.
  GreyRaster part(4, 3);
  StretchCopy(part, part.clip_rect(), source, Rect{5, 2, 9, 5});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(part.scan_line(y)[x], source.scan_line(y + 2)[x + 5]);
}

TEST(StretchCopy, ShrinkingKeepsASingleInkPixel) {
  // Sizes that 64 does not divide make uneven spans, where a pixel could be dropped. From 65
  // columns, destination column 63 starts at 63 * 65 / 64 = 63 and ends at 65, so it must merge
  // source columns 63 and 64 to keep the ink at 64.
  for (const auto& [width, height, x, y] :
       {std::array{200, 300, 0, 0}, std::array{200, 300, 199, 299}, std::array{65, 65, 64, 32},
        std::array{1000, 70, 517, 33}}) {
    GreyRaster page(width, height);
    page.scan_line(y)[x] = kInk;
    GreyRaster glyph(64, 64);
    StretchCopy(glyph, glyph.clip_rect(), page, page.clip_rect());
    EXPECT_GE(InkCount(glyph), 1) << width << "x" << height << " ink at " << x << "," << y;
  }
}

TEST(StretchCopy, EnlargingRepeatsPixelsAndAxesScaleIndependently) {
  GreyRaster source(2, 1);
  source.scan_line(0)[0] = kInk;
  source.scan_line(0)[1] = 100;
  GreyRaster dest(64, 64);
  StretchCopy(dest, dest.clip_rect(), source, source.clip_rect());
  for (int y = 0; y < 64; ++y) {
    // Two columns onto 64 repeat each one 32 times, while the single row is repeated 64 times.
    for (int x = 0; x < 32; ++x) ASSERT_EQ(dest.scan_line(y)[x], kInk);
    for (int x = 32; x < 64; ++x) ASSERT_EQ(dest.scan_line(y)[x], 100);
  }
}

TEST(StretchCopy, ShrinkingAndsMergedValuesAndNeverGives255) {
  GreyRaster source(2, 2);
  source.scan_line(0)[0] = 254;
  source.scan_line(0)[1] = 200;
  source.scan_line(1)[0] = 254;
  source.scan_line(1)[1] = 254;
  GreyRaster dest(1, 1);
  StretchCopy(dest, dest.clip_rect(), source, source.clip_rect());
  // The four pixels merge into one: 254 & 254 & 254 & 200 = 200, the darker value here. White has
  // its lowest bit clear, so an AND that includes it cannot give 255.
  EXPECT_EQ(dest.scan_line(0)[0], 254 & 200);
}

TEST(StretchCopy, OutsideTheSourceReadsWhite) {
  GreyRaster source(4, 4);
  source.fill(kInk);
  GreyRaster dest(8, 4);
  // A box widened past the left edge by 4 columns.
  StretchCopy(dest, dest.clip_rect(), source, Rect{-4, 0, 4, 4});
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dest.scan_line(y)[x], kWhite);
    for (int x = 4; x < 8; ++x) EXPECT_EQ(dest.scan_line(y)[x], kInk);
  }
}

TEST(StretchCopy, DestinationIsClippedAndClearPaintsWhite) {
  GreyRaster source(64, 64);
  source.fill(kInk);
  GreyRaster canvas(100, 64);
  // A cell reaching past the right edge is cut, not written outside.
  StretchCopy(canvas, Rect{64, 0, 128, 64}, source, source.clip_rect());
  // The cell spans columns 64 to 127 but the canvas ends at 99, so 36 columns are painted. Column
  // 63, just left of the cell, must stay white.
  EXPECT_EQ(canvas.scan_line(10)[99], kInk);
  EXPECT_EQ(canvas.scan_line(10)[63], kWhite);
  ClearToWhite(canvas, Rect{-5, -5, 500, 500});
  EXPECT_EQ(InkCount(canvas), 0);
}

// The stretch rule spelled out pixel by pixel: each destination pixel ANDs the source
// pixels d*s/n .. (d+1)*s/n (at least one) on both axes, white outside the source.
GreyRaster NaiveStretch(const GreyRaster& source, const Rect& from, int width, int height) {
  GreyRaster dest(width, height);
  auto span = [](int d, int source_len, int dest_len) {
    const int first = d * source_len / dest_len;
    // Ten pixels onto four give the spans 0-2, 2-5, 5-7 and 7-10, ends excluded, with no gap or
    // overlap. Two onto four would give an empty span at d = 0, as 1 * 2 / 4 = 0; the maximum
    // widens it to 0-1, which repeats the pixel.
    return std::pair{first, std::max((d + 1) * source_len / dest_len, first + 1)};
  };
  for (int dy = 0; dy < height; ++dy) {
    for (int dx = 0; dx < width; ++dx) {
      // All bits set leaves the first ANDed pixel unchanged, and a span holds at least one pixel,
      // so this start value does not reach the result by itself.
      std::uint8_t value = 0xFF;
      const auto [y0, y1] = span(dy, from.height(), height);
      const auto [x0, x1] = span(dx, from.width(), width);
      for (int sy = from.top + y0; sy < from.top + y1; ++sy)
        for (int sx = from.left + x0; sx < from.left + x1; ++sx) {
          const bool inside = sx >= 0 && sy >= 0 && sx < source.width() && sy < source.height();
          value &= inside ? source.scan_line(sy)[sx] : kWhite;
        }
      dest.scan_line(dy)[dx] = value;
    }
  }
  return dest;
}

TEST(StretchCopy, AgreesWithThePixelByPixelRuleOnRandomRectangles) {
  // A fixed seed repeats the same rounds on each run, so a reported round number can be found
  // again.
  std::mt19937 random(3);
  GreyRaster source(90, 70);
  std::uniform_int_distribution<int> grey(0, 254);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 90; ++x) source.scan_line(y)[x] = random() % 3 == 0 ? kInk : static_cast<std::uint8_t>(grey(random));
  // With a source of 90 x 70, these ranges yield rectangles that hang over its edges or miss it
  // altogether, and both reductions and enlargements.
  std::uniform_int_distribution<int> edge(-10, 100);
  std::uniform_int_distribution<int> size(1, 130);
  std::uniform_int_distribution<int> place(-40, 60);
  for (int round = 0; round < 600; ++round) {
    int left = edge(random), top = edge(random);
    const Rect from{left, top, left + size(random), top + size(random)};
    const int width = size(random), height = size(random);
    const GreyRaster expected = NaiveStretch(source, from, width, height);
    if (round % 2 == 0) {
      GreyRaster dest(width, height);
      StretchCopy(dest, dest.clip_rect(), source, from);
      ASSERT_EQ(dest, expected) << "round " << round;
      continue;
    }
    // Onto a rectangle somewhere in a canvas, perhaps partly off it: the pixels inside
    // the rectangle are the stretch, all others stay as they were.
    GreyRaster canvas(100, 80);
    canvas.fill(77);
    const int x0 = place(random), y0 = place(random);
    StretchCopy(canvas, Rect{x0, y0, x0 + width, y0 + height}, source, from);
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        const bool inside = x >= x0 && x < x0 + width && y >= y0 && y < y0 + height;
        ASSERT_EQ(canvas.scan_line(y)[x], inside ? expected.scan_line(y - y0)[x - x0] : 77)
            << "round " << round << " at " << x << "," << y;
      }
    }
  }
}

TEST(ColumnResampler, ShuffleAndPlainLoopGiveTheSameBytes) {
  std::mt19937 random(4);
  // The padding gives the fast route readable bytes behind the longest source row of 400.
  std::vector<std::uint8_t> row(400 + ColumnResampler::kSourcePadding);
  for (auto& byte : row) byte = static_cast<std::uint8_t>(random() % 255);
  ColumnResampler columns;
  for (int dest = 1; dest <= 80; ++dest) {
    // Lengths go up one by one to 16, then in steps that grow with the length, which keeps the
    // number of pairs small.
    for (int source = 1; source <= 400; source += 1 + source / 16) {
      // One resampler is planned anew for each pair, so anything left over from the previous plan
      // would show.
      columns.plan(dest, source);
      // The fast route's buffer is sized by output_length(), not by dest; only its first dest
      // bytes are compared.
      std::vector<std::uint8_t> fast(columns.output_length()), plain(dest);
      columns.resample(row.data(), fast.data());
      columns.resample_plain(row.data(), plain.data());
      fast.resize(dest);
      ASSERT_EQ(fast, plain) << source << " onto " << dest;
    }
  }
}

}  // namespace
}  // namespace lexavo
