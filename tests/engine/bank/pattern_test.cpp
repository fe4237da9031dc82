/*
 * Checks the arithmetic of a single pattern: how a sample is blended into its raster, how the ink
 * is shared out into zones, and how far a sample lies from it. Expected values come from
 * hand-worked cases or from a plain rule applied pixel by pixel to many rasters. The operations
 * meet in is_new, which merge_sample clears and compute_zones reads, so their order matters. The
 * last test holds the bounded distance against the full one.
 */
#include "engine/bank/pattern.h"

#include <gtest/gtest.h>

#include <random>

namespace lexavo {
namespace {

GreyRaster Glyph(std::uint8_t fill = kWhite) {
  GreyRaster glyph(64, 64);
  glyph.fill(fill);
  return glyph;
}

TEST(Pattern, CreatedBlankAndNew) {
  Pattern pattern(64);
  EXPECT_TRUE(pattern.is_new);
  EXPECT_EQ(pattern.char_code, 0);
  EXPECT_EQ(pattern.zones, ZoneVector{});
  EXPECT_EQ(pattern.raster, Glyph());
}

// One pixel of a fresh or prepared pattern under one pixel of sample, in both modes.
TEST(Pattern, BlendingValues) {
  struct Case {
    std::uint8_t pattern, sample;
    bool slow;
    std::uint8_t result;
  };
  // The normal blend gives (2 * pattern + sample) / 3, so 254 with 200 becomes 708 / 3 = 236. The
  // slow one gives (5 * pattern + sample) / 6, so 0 with 254 becomes 42. Sample ink is a case
  // apart: it sets the pixel to 0, or halves it when slow.
  const Case cases[] = {
      {254, 0, false, 0},   {254, 254, false, 254}, {254, 200, false, 236}, {0, 254, false, 84},
      {254, 0, true, 127},  {254, 254, true, 254},  {0, 254, true, 42},     {100, 0, false, 0},
  };
  for (const Case& c : cases) {
    Pattern pattern(64);
    pattern.raster.fill(c.pattern);
    GreyRaster sample = Glyph(c.sample);
    sample.scan_line(63)[63] = kInk;  // every sample the engine passes holds ink
    pattern.merge_sample(sample, c.slow);
    EXPECT_EQ(pattern.raster.scan_line(0)[0], c.result)
        << int(c.pattern) << " with " << int(c.sample) << (c.slow ? " slow" : " normal");
    EXPECT_FALSE(pattern.is_new);
  }
}

// Every pattern grey under every sample grey, sixteen to a row as the blend takes them.
TEST(Pattern, BlendingEveryPairOfGreys) {
  for (const bool slow : {false, true}) {
    // There are 256 * 256 = 65536 pairs and 4096 pixels in a raster, so sixteen rasters hold them
    // all.
    for (int block = 0; block < 16; ++block) {
      Pattern pattern(64);
      GreyRaster sample = Glyph();
      // The pair's number carries the pattern grey in its high byte and the sample grey in its low
      // one: block 1, pixel 5 is 4101, pattern 16 under sample 5.
      const auto pair_at = [&](int k) { return block * 4096 + k; };
      for (int k = 0; k < 4096; ++k) {
        pattern.raster.scan_line(k / 64)[k % 64] = static_cast<std::uint8_t>(pair_at(k) / 256);
        sample.scan_line(k / 64)[k % 64] = static_cast<std::uint8_t>(pair_at(k) % 256);
      }
      pattern.merge_sample(sample, slow);
      for (int k = 0; k < 4096; ++k) {
        const unsigned p = static_cast<unsigned>(pair_at(k) / 256);
        const unsigned s = static_cast<unsigned>(pair_at(k) % 256);
        // Worked in unsigned because the sums outgrow a byte: 5 * 255 + 255 = 1530. Division cuts
        // the fraction off, and the blend must do the same for every pair.
        const unsigned want = slow ? (s == 0 ? p / 2 : (5 * p + s) / 6) : (s == 0 ? 0 : (2 * p + s) / 3);
        ASSERT_EQ(pattern.raster.scan_line(k / 64)[k % 64], want) << p << " with " << s << (slow ? " slow" : "");
      }
    }
  }
}

TEST(Pattern, SlowInkReachesZeroInEightSteps) {
  Pattern pattern(64);
  const GreyRaster ink = Glyph(kInk);
  // Each merge halves the grey and drops the remainder, from the white 254 down to 0.
  const std::uint8_t steps[] = {127, 63, 31, 15, 7, 3, 1, 0};
  for (std::uint8_t expected : steps) {
    pattern.merge_sample(ink, true);
    EXPECT_EQ(pattern.raster.scan_line(10)[10], expected);
  }
}

// 100 ink pixels: 50 left, 30 top-right, 20 bottom-right.
GreyRaster ZoneSample() {
  GreyRaster sample = Glyph();
  // Rows 0 to 49 cross the middle of the glyph, yet all fifty pixels belong to one zone, since the
  // left half is not split by height.
  for (int i = 0; i < 50; ++i) sample.scan_line(i)[i % 32] = kInk;
  for (int i = 0; i < 30; ++i) sample.scan_line(i)[32 + i] = kInk;
  for (int i = 0; i < 20; ++i) sample.scan_line(32 + i)[40 + i] = kInk;
  return sample;
}

TEST(Pattern, ZonesOfASampleAndTheirAverage) {
  EXPECT_EQ(ZonesOf(ZoneSample()), (std::array<std::int32_t, 4>{5, 3, 2, 0}));

  GreyRaster left = Glyph();
  left.scan_line(5)[3] = kInk;
  left.scan_line(60)[31] = kInk;
  EXPECT_EQ(ZonesOf(left), (std::array<std::int32_t, 4>{10, 0, 0, 0}));

  Pattern pattern(64);
  pattern.is_new = false;
  // Each of the first four entries becomes the mean with the sample's zone, cut to a whole number:
  // (6 + 5) / 2 = 5, (2 + 3) / 2 = 2, (1 + 2) / 2 = 1.
  pattern.zones = {6, 2, 1, 0, 7};
  pattern.compute_zones(ZoneSample());
  EXPECT_EQ(pattern.zones, (ZoneVector{5, 2, 1, 0, 7})) << "entry 4 is never touched";

  // A new pattern takes the sample's zones as they are. Since merge_sample clears is_new, zones
  // computed after the first merge would be averaged with the blank pattern's zeros.
  pattern.is_new = true;
  pattern.compute_zones(ZoneSample());
  EXPECT_EQ(pattern.zones, (ZoneVector{5, 3, 2, 0, 7}));
}

TEST(Pattern, ZonesAgreeWithThePixelByPixelRuleOnRandomRasters) {
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    // Full glyphs, and smaller rasters whose bands end in the middle of a vector.
    const int width = round % 2 == 0 ? 64 : 1 + static_cast<int>(random() % 64);
    const int height = round % 2 == 0 ? 64 : 1 + static_cast<int>(random() % 64);
    GreyRaster raster(width, height);
    std::array<std::int32_t, 4> expected{};
    std::int32_t ink = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool is_ink = random() % 4 == 0;
        // Other greys start at 1, because a pixel counts as ink only when it is exactly 0.
        raster.scan_line(y)[x] = is_ink ? kInk : static_cast<std::uint8_t>(1 + random() % 254);
        if (!is_ink) continue;
        ++ink;
        // The product is 0 for the left half at any height, 1 for the top right and 2 for the
        // bottom right, so the fourth entry stays 0.
        expected[(x / 32) * (y / 32 + 1)] += 1;
      }
    }
    // A small raster, down to 1 x 1, may hold no ink; its zones are then all zero and nothing is
    // divided.
    if (ink > 0)
      for (auto& zone : expected) zone = zone * 10 / ink;
    ASSERT_EQ(ZonesOf(raster), expected) << width << "x" << height << " round " << round;
  }
}

TEST(Pattern, ZonesMatchBelowFour) {
  Pattern pattern(64);
  // The 99 in the fifth entry would spoil every match if it were compared; only the first four
  // count.
  pattern.zones = {5, 3, 2, 0, 99};
  struct Case {
    ZoneVector other;
    std::int32_t difference;
    bool match;
  };
  for (const Case& c : {Case{{5, 3, 2, 0, 0}, 0, true}, Case{{4, 4, 3, 0, 0}, 3, true},
                        Case{{3, 3, 2, 2, 0}, 4, false}, Case{{9, 3, 2, 0, 0}, 4, false}}) {
    // Starting from -1 shows that the difference is written on a refusal as well as on a match.
    std::int32_t difference = -1;
    EXPECT_EQ(pattern.zones_match(c.other, difference), c.match);
    EXPECT_EQ(difference, c.difference);
  }
}

TEST(Pattern, DistanceToItsOwnSampleAndToABlankPattern) {
  const GreyRaster sample = ZoneSample();
  Pattern own(64);
  own.merge_sample(sample, false);
  EXPECT_EQ(own.distance(sample), 0);

  Pattern blank(64);
  // All 100 ink pixels lie over white at 254 each, so the average is 254, the greatest distance
  // there is.
  EXPECT_EQ(blank.distance(sample), 254);

  // Pattern ink under white sample: 254 / 4 = 63 for each such pixel.
  Pattern inked(64);
  inked.raster.scan_line(0)[0] = kInk;
  GreyRaster one = Glyph();
  one.scan_line(0)[0] = kInk;
  one.scan_line(0)[1] = kInk;
  inked.raster.scan_line(0)[2] = kInk;
  // pixels: (0,0) both ink -> 0; (0,1) sample ink over 254 -> 254; (0,2) pattern ink -> 63.
  EXPECT_EQ(inked.distance(one), (0 + 254 + 63) / 3);
}

TEST(Pattern, SampleWithoutInkGivesZeroZonesAndDistance254) {
  Pattern pattern(64);
  pattern.compute_zones(Glyph());
  EXPECT_EQ(pattern.zones, ZoneVector{});
  // With no ink on either side there is nothing to average, and the answer is the greatest
  // distance instead of a division by zero.
  EXPECT_EQ(pattern.distance(Glyph()), 254);
}

// Glyph-like samples: strokes of ink on white, or on a grey background whose quarter is
// small, which weakens the bound; patterns blended from a few such samples.
GreyRaster StrokeSample(std::mt19937& random, bool grey_background) {
  GreyRaster sample(64, 64);
  if (grey_background) {
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) sample.scan_line(y)[x] = static_cast<std::uint8_t>(1 + random() % 254);
  }
  for (int stroke = 0; stroke < 3; ++stroke) {
    const int x0 = random() % 64, y0 = random() % 64, x1 = random() % 64, y1 = random() % 64;
    for (int t = 0; t <= 32; ++t) {
      const int x = x0 + (x1 - x0) * t / 32, y = y0 + (y1 - y0) * t / 32;
      // Each step marks four pixels down a diagonal, which gives the stroke its thickness; the
      // clamp to 63 keeps them inside the raster.
      for (int d = 0; d < 4; ++d) sample.scan_line(std::min(y + d, 63))[std::min(x + d, 63)] = kInk;
    }
  }
  return sample;
}

TEST(Pattern, DistanceBelowIsExactBelowTheLimitAndNeverBelowItOtherwise) {
  std::mt19937 random(6);
  for (int round = 0; round < 400; ++round) {
    Pattern pattern(64);
    // One to three samples are merged, at the slow rate in even rounds, so the patterns range from
    // pure ink and white to mixed greys.
    for (int merge = 0; merge <= round % 3; ++merge) pattern.merge_sample(StrokeSample(random, false), round % 2 == 0);
    const GreyRaster sample = StrokeSample(random, round % 5 == 0);
    // Gathered once for each sample and reused with every limit, as it depends on the sample and
    // not on the pattern.
    const SampleInk ink = SampleInkOf(sample, 64);
    const std::int32_t exact = pattern.distance(sample);
    // The limits next to the exact distance catch a comparison that is off by one; 255 lies above
    // every distance here, so it always asks for the exact value.
    for (const std::int32_t limit : {0, 1, exact - 1, exact, exact + 1, 63, 64, 101, 255}) {
      const std::int32_t bounded = pattern.distance_below(sample, ink, limit);
      if (exact < limit) {
        ASSERT_EQ(bounded, exact) << "round " << round << " limit " << limit;
      } else {
        // At or past the limit the result need not be the true distance, so a caller may only
        // conclude that the pattern is not nearer than the limit.
        ASSERT_GE(bounded, limit) << "round " << round << " exact " << exact;
      }
    }
  }
}

}  // namespace
}  // namespace lexavo
