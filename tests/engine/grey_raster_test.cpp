/*
 * Checks white rasters, the mapping of colours to grey, and the stretch copy that scales a
 * rectangle of one raster onto another. Small hand-made cases pin single rules: exact 1:1 copies,
 * ink kept when shrinking, white outside the source, clipping at the destination. NaiveStretch
 * then works out the same result pixel by pixel and is the reference for 600 random rectangles,
 * half filling the destination and half placed on a canvas. The last test holds the column
 * resampler's two loops against each other.
 */
#include "column_resampler.h"
#include "grey_raster.h"

#include <gtest/gtest.h>

#include <random>

namespace lexavo {
namespace {

int InkCount(const GreyRaster& raster) {
  int ink = 0;
  for (int y = 0; y < raster.Height(); ++y)
    for (int x = 0; x < raster.Width(); ++x) ink += raster.ScanLine(y)[x] == kInk;
  return ink;
}

TEST(GreyRaster, FreshRasterIsWhiteWithoutInk) {
  GreyRaster raster;
  InitGreyRaster(raster, 64);
  ASSERT_EQ(raster.Width(), 64);
  ASSERT_EQ(raster.Height(), 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(raster.ScanLine(y)[x], 254);
}

TEST(GreyRaster, ColoursMapToNearestGreyNever255) {
  struct Case {
    int r, g, b, grey;
  };
  // 254 is the top grey, so 255 comes down to it, and one step of red alone is nearest to 0.
  for (const Case& c : {Case{0, 0, 0, 0}, Case{255, 255, 255, 254}, Case{20, 20, 20, 20}, Case{254, 254, 254, 254},
                        Case{1, 0, 0, 0}, Case{3, 3, 3, 3}}) {
    EXPECT_EQ(GreyFromRgb(c.r, c.g, c.b), c.grey) << c.r << "," << c.g << "," << c.b;
  }
}

// Counts up from 1 in reading order, so the 91 pixels of a 13 by 7 raster all differ and a copy
// shifted by a row or column cannot pass.
GreyRaster Numbered(int width, int height) {
  GreyRaster raster(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) raster.ScanLine(y)[x] = static_cast<std::uint8_t>(1 + (y * width + x) % 250);
  return raster;
}

TEST(StretchCopy, SameSizeCopyIsExact) {
  const GreyRaster source = Numbered(13, 7);
  GreyRaster dest(13, 7);
  StretchCopy(dest, dest.ClipRect(), source, source.ClipRect());
  EXPECT_EQ(dest, source);

  // Also when only a sub-rectangle is copied, 1:1, to another place.
  GreyRaster part(4, 3);
  // Right and bottom are exclusive: columns 5 to 8 and rows 2 to 4 make 4 by 3, the destination's
  // size, so nothing is scaled.
  StretchCopy(part, part.ClipRect(), source, Rect{5, 2, 9, 5});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(part.ScanLine(y)[x], source.ScanLine(y + 2)[x + 5]);
}

TEST(StretchCopy, ShrinkingKeepsASingleInkPixel) {
  // With 65 columns onto 64, the last destination column merges source columns 63 and 64, so ink
  // in column 64 survives; taking one source pixel for each destination pixel could drop it.
  for (const auto& [width, height, x, y] :
       {std::array{200, 300, 0, 0}, std::array{200, 300, 199, 299}, std::array{65, 65, 64, 32},
        std::array{1000, 70, 517, 33}}) {
    GreyRaster page(width, height);
    page.ScanLine(y)[x] = kInk;
    GreyRaster glyph(64, 64);
    StretchCopy(glyph, glyph.ClipRect(), page, page.ClipRect());
    EXPECT_GE(InkCount(glyph), 1) << width << "x" << height << " ink at " << x << "," << y;
  }
}

TEST(StretchCopy, EnlargingRepeatsPixelsAndAxesScaleIndependently) {
  GreyRaster source(2, 1);
  source.ScanLine(0)[0] = kInk;
  source.ScanLine(0)[1] = 100;
  GreyRaster dest(64, 64);
  StretchCopy(dest, dest.ClipRect(), source, source.ClipRect());
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 32; ++x) ASSERT_EQ(dest.ScanLine(y)[x], kInk);
    for (int x = 32; x < 64; ++x) ASSERT_EQ(dest.ScanLine(y)[x], 100);
  }
}

TEST(StretchCopy, ShrinkingAndsMergedValuesAndNeverGives255) {
  GreyRaster source(2, 2);
  source.ScanLine(0)[0] = 254;
  source.ScanLine(0)[1] = 200;
  source.ScanLine(1)[0] = 254;
  source.ScanLine(1)[1] = 254;
  GreyRaster dest(1, 1);
  StretchCopy(dest, dest.ClipRect(), source, source.ClipRect());
  // AND works on bits and is not the minimum: 11111110 and 11001000 give 200 here, but 100 and 200
  // would give 64.
  EXPECT_EQ(dest.ScanLine(0)[0], 254 & 200);
}

TEST(StretchCopy, OutsideTheSourceReadsWhite) {
  GreyRaster source(4, 4);
  source.Fill(kInk);
  GreyRaster dest(8, 4);
  // A box widened past the left edge by 4 columns.
  StretchCopy(dest, dest.ClipRect(), source, Rect{-4, 0, 4, 4});
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dest.ScanLine(y)[x], kWhite);
    for (int x = 4; x < 8; ++x) EXPECT_EQ(dest.ScanLine(y)[x], kInk);
  }
}

TEST(StretchCopy, DestinationIsClippedAndClearPaintsWhite) {
  GreyRaster source(64, 64);
  source.Fill(kInk);
  GreyRaster canvas(100, 64);
  // A cell reaching past the right edge is cut, not written outside.
  StretchCopy(canvas, Rect{64, 0, 128, 64}, source, source.ClipRect());
  EXPECT_EQ(canvas.ScanLine(10)[99], kInk);
  EXPECT_EQ(canvas.ScanLine(10)[63], kWhite);
  ClearToWhite(canvas, Rect{-5, -5, 500, 500});
  EXPECT_EQ(InkCount(canvas), 0);
}

// The stretch rule spelled out pixel by pixel: each destination pixel ANDs the source
// pixels d*s/n .. (d+1)*s/n (at least one) on both axes, white outside the source.
GreyRaster NaiveStretch(const GreyRaster& source, const Rect& from, int width, int height) {
  GreyRaster dest(width, height);
  // Integer division makes neighbouring spans meet without a gap when shrinking: 5 onto 2 gives 0
  // to 2 and 2 to 5, ends exclusive. When enlarging 2 onto 64, d = 1 gives 0 to 0, which the max
  // widens to one pixel.
  auto span = [](int d, int source_len, int dest_len) {
    const int first = d * source_len / dest_len;
    return std::pair{first, std::max((d + 1) * source_len / dest_len, first + 1)};
  };
  for (int dy = 0; dy < height; ++dy) {
    for (int dx = 0; dx < width; ++dx) {
      std::uint8_t value = 0xFF;
      const auto [y0, y1] = span(dy, from.Height(), height);
      const auto [x0, x1] = span(dx, from.Width(), width);
      for (int sy = from.Top + y0; sy < from.Top + y1; ++sy)
        for (int sx = from.Left + x0; sx < from.Left + x1; ++sx) {
          const bool inside = sx >= 0 && sy >= 0 && sx < source.Width() && sy < source.Height();
          value &= inside ? source.ScanLine(sy)[sx] : kWhite;
        }
      dest.ScanLine(dy)[dx] = value;
    }
  }
  return dest;
}

TEST(StretchCopy, AgreesWithThePixelByPixelRuleOnRandomRectangles) {
  std::mt19937 random(3);
  GreyRaster source(90, 70);
  std::uniform_int_distribution<int> grey(0, 254);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 90; ++x) source.ScanLine(y)[x] = random() % 3 == 0 ? kInk : static_cast<std::uint8_t>(grey(random));
  // Rectangles may start at -10 or run far past the 90 by 70 source; one starting at column 90 or
  // later lies wholly outside it.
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
      StretchCopy(dest, dest.ClipRect(), source, from);
      ASSERT_EQ(dest, expected) << "round " << round;
      continue;
    }
    // Onto a rectangle somewhere in a canvas, perhaps partly off it: the pixels inside
    // the rectangle are the stretch, all others stay as they were.
    GreyRaster canvas(100, 80);
    canvas.Fill(77);
    const int x0 = place(random), y0 = place(random);
    StretchCopy(canvas, Rect{x0, y0, x0 + width, y0 + height}, source, from);
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x) {
        // A negative x0 cuts the stretch and does not rescale it: with x0 = -40, canvas column 0
        // must show expected column 40.
        const bool inside = x >= x0 && x < x0 + width && y >= y0 && y < y0 + height;
        ASSERT_EQ(canvas.ScanLine(y)[x], inside ? expected.ScanLine(y - y0)[x - x0] : 77)
            << "round " << round << " at " << x << "," << y;
      }
    }
  }
}

TEST(ColumnResampler, ShuffleAndPlainLoopGiveTheSameBytes) {
  std::mt19937 random(4);
  std::vector<std::uint8_t> row(400 + ColumnResampler::kSourcePadding);
  for (auto& byte : row) byte = static_cast<std::uint8_t>(random() % 255);
  ColumnResampler columns;
  for (int dest = 1; dest <= 80; ++dest) {
    // Steps by 1 up to 16, then by growing strides, so short sources are tried at each length
    // without running all 400.
    for (int source = 1; source <= 400; source += 1 + source / 16) {
      columns.Plan(dest, source);
      // Resample gets OutputLength() bytes, asked for after Plan, while the plain loop gets just
      // dest; the resize drops whatever lies past dest before comparing.
      std::vector<std::uint8_t> fast(columns.OutputLength()), plain(dest);
      columns.Resample(row.data(), fast.data());
      columns.ResamplePlain(row.data(), plain.data());
      fast.resize(dest);
      ASSERT_EQ(fast, plain) << source << " onto " << dest;
    }
  }
}

}  // namespace
}  // namespace lexavo
