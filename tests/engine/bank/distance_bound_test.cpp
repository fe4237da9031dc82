// The floors under the pattern distance, and the nearest patterns of a bank found through
// them: a floor above the distance would make text reading lose the right character.
#include "engine/bank/distance_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "engine/bank/distance_bound_variants.h"
#include "engine/bank/pattern_bank.h"
#include "engine/base/memory_stream.h"
#include "tests/support/candidates.h"
#include "tests/support/kernel_forms.h"

namespace lexavo::test_support {
namespace {

// White with a few thick strokes of ink, like a normalised glyph.
GreyRaster Strokes(std::mt19937& random, int strokes, std::uint8_t background = kWhite) {
  GreyRaster glyph(64, 64);
  glyph.fill(background);
  std::uniform_int_distribution<int> coordinate(2, 61);
  std::uniform_int_distribution<int> thickness(1, 4);
  for (int stroke = 0; stroke < strokes; ++stroke) {
    const int x0 = coordinate(random), y0 = coordinate(random), x1 = coordinate(random), y1 = coordinate(random);
    const int half = thickness(random);
    for (int t = 0; t <= 64; ++t) {
      const int x = x0 + (x1 - x0) * t / 64, y = y0 + (y1 - y0) * t / 64;
      for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) glyph.scan_line(std::clamp(y + dy, 0, 63))[std::clamp(x + dx, 0, 63)] = kInk;
    }
  }
  return glyph;
}

// Random greys off the ink: the least of them sets how little a pattern-only pixel adds.
void SpeckleGreys(std::mt19937& random, GreyRaster& glyph, int least) {
  std::uniform_int_distribution<int> grey(least, 254);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (glyph.scan_line(y)[x] != kInk) glyph.scan_line(y)[x] = static_cast<std::uint8_t>(grey(random));
}

// A pattern blended from a few samples, so that its raster holds greys as a learned one does.
Pattern Blended(std::mt19937& random, int samples, bool slow) {
  Pattern pattern(64);
  for (int i = 0; i < samples; ++i) pattern.merge_sample(Strokes(random, 3), slow);
  return pattern;
}

TEST(DistanceFloor, NeverAboveTheDistanceAndTheBatchAndBandedDistanceAgree) {
  std::mt19937 random(7);
  GreyRaster all_ink(64, 64);
  all_ink.fill(kInk);
  GreyRaster blank(64, 64);
  blank.fill(kWhite);
  std::vector<Pattern> patterns;
  for (int i = 0; i < 40; ++i) patterns.push_back(Blended(random, 1 + i % 4, i % 2 == 0));
  Pattern solid(64);
  solid.raster.fill(kInk);
  patterns.push_back(solid);
  Pattern white(64);
  patterns.push_back(white);

  std::vector<GreyRaster> samples;
  for (int i = 0; i < 20; ++i) samples.push_back(Strokes(random, 1 + i % 4));
  for (int least : {1, 40, 120}) {
    GreyRaster grey = Strokes(random, 3);
    SpeckleGreys(random, grey, least);
    samples.push_back(grey);
  }
  samples.push_back(all_ink);
  samples.push_back(blank);
  // A pattern against a sample of its own ink: distance near 0.
  samples.push_back(patterns[0].raster);

  std::vector<PatternBlocks<8>> coarse;
  std::vector<std::int32_t> indices;
  for (const Pattern& pattern : patterns) {
    indices.push_back(static_cast<std::int32_t>(coarse.size()));
    coarse.push_back(BlocksOfPattern<8>(pattern.raster));
  }
  std::int32_t above_zero = 0;
  for (std::size_t s = 0; s < samples.size(); ++s) {
    const GreyRaster& sample = samples[s];
    const SampleSummary summary = SummaryOfSample(sample, SampleInkOf(sample, 64).least_quarter);
    std::vector<std::uint8_t> floors;
    DistanceFloors(coarse, indices, summary, floors);
    ASSERT_EQ(floors.size(), patterns.size());
    for (std::size_t p = 0; p < patterns.size(); ++p) {
      const std::int32_t distance = patterns[p].distance(sample);
      const std::int32_t rough = DistanceFloor(coarse[p], summary);
      const std::int32_t close = DistanceFloor(BlocksOfPattern<4>(patterns[p].raster), summary);
      EXPECT_LE(rough, distance) << "sample " << s << ", pattern " << p;
      EXPECT_LE(close, distance) << "sample " << s << ", pattern " << p;
      EXPECT_EQ(floors[p], std::min(rough, 255)) << "sample " << s << ", pattern " << p;
      for (const std::int32_t limit : {0, 1, distance, distance + 1, 255}) {
        const std::int32_t banded =
            BandedDistanceBelow(patterns[p].raster.scan_line(0), BlocksOfPattern<4>(patterns[p].raster), sample, summary, limit);
        if (distance < limit) {
          EXPECT_EQ(banded, distance) << "sample " << s << ", pattern " << p << ", limit " << limit;
        } else {
          EXPECT_GE(banded, limit) << "sample " << s << ", pattern " << p << ", limit " << limit;
        }
      }
      above_zero += close > 0 ? 1 : 0;
    }
  }
  // Floors that are always 0 would prune nothing.
  EXPECT_GT(above_zero, static_cast<std::int32_t>(samples.size() * patterns.size() / 2));
}

// The block summaries pixel by pixel: a least grey too low or an ink count off by one
// still gives a floor under the distance, so only this shows such a fault.
TEST(DistanceFloor, BlocksHoldEachBlocksInkAndLeastGreyOffIt) {
  std::mt19937 random(5);
  std::vector<GreyRaster> rasters;
  for (int i = 0; i < 6; ++i) rasters.push_back(Blended(random, 1 + i % 3, i % 2 == 0).raster);
  GreyRaster greys = Strokes(random, 2);
  SpeckleGreys(random, greys, 1);
  rasters.push_back(greys);
  GreyRaster all_ink(64, 64);
  all_ink.fill(kInk);
  rasters.push_back(all_ink);
  for (std::size_t r = 0; r < rasters.size(); ++r) {
    const GreyRaster& raster = rasters[r];
    const PatternBlocks<4> fine = BlocksOfPattern<4>(raster);
    const PatternBlocks<8> coarse = BlocksOfPattern<8>(raster);
    for (const auto& [side, least, ink] :
         {std::tuple{4, fine.least_off_ink.data(), fine.ink.data()},
          std::tuple{8, coarse.least_off_ink.data(), coarse.ink.data()}}) {
      const int per_side = 64 / side;
      for (int block = 0; block < per_side * per_side; ++block) {
        int expected_least = 255;
        int expected_ink = 0;
        for (int y = block / per_side * side; y < (block / per_side + 1) * side; ++y)
          for (int x = block % per_side * side; x < (block % per_side + 1) * side; ++x) {
            const std::uint8_t grey = raster.scan_line(y)[x];
            if (grey == kInk) {
              ++expected_ink;
            } else {
              expected_least = std::min<int>(expected_least, grey);
            }
          }
        EXPECT_EQ(least[block], expected_least) << "raster " << r << ", side " << side << ", block " << block;
        EXPECT_EQ(ink[block], expected_ink) << "raster " << r << ", side " << side << ", block " << block;
      }
    }
  }
}

TEST(DistanceFloor, NoFloorForRastersOfAnotherSize) {
  std::mt19937 random(3);
  GreyRaster small(32, 32);
  small.fill(kWhite);
  const PatternBlocks<8> blocks = BlocksOfPattern<8>(small);
  EXPECT_TRUE(std::all_of(blocks.least_off_ink.begin(), blocks.least_off_ink.end(), [](std::uint8_t v) { return v == 0; }));
  const GreyRaster sample = Strokes(random, 3);
  EXPECT_EQ(DistanceFloor(blocks, SummaryOfSample(sample, 63)), 0);
  const Pattern pattern = Blended(random, 2, false);
  EXPECT_EQ(DistanceFloor(BlocksOfPattern<4>(pattern.raster), SummaryOfSample(small, 63)), 0);
}

#if defined(__x86_64__) || defined(__i386__)
// Counts anywhere in a block's range and greys anywhere, with each end of both among them.
template <std::int32_t kBlock>
PatternBlocks<kBlock> RandomBlocks(std::mt19937& random) {
  constexpr int kPixels = kBlock * kBlock;
  std::uniform_int_distribution<int> ink(0, kPixels), grey(0, 255), end(0, 4);
  PatternBlocks<kBlock> blocks;
  for (std::size_t i = 0; i < blocks.kCount; ++i) {
    const int which = end(random);
    blocks.ink[i] = static_cast<std::uint8_t>(which == 0 ? 0 : which == 1 ? kPixels : ink(random));
    blocks.least_off_ink[i] = static_cast<std::uint8_t>(which == 2 ? 0 : which == 3 ? 255 : grey(random));
  }
  return blocks;
}

void FillInk(std::mt19937& random, std::int8_t* ink, std::size_t count, int pixels) {
  std::uniform_int_distribution<int> any(0, pixels), end(0, 4);
  for (std::size_t i = 0; i < count; ++i) {
    const int which = end(random);
    ink[i] = static_cast<std::int8_t>(which == 0 ? 0 : which == 1 ? pixels : any(random));
  }
}

template <std::int32_t kBlock>
using SumsKernel = BlockSums (*)(const PatternBlocks<kBlock>&, const std::int8_t*, std::size_t, std::size_t);

template <std::int32_t kBlock>
void ExpectPlainBlockSums(const KernelForm<SumsKernel<kBlock>>& kernel) {
  constexpr std::size_t kCount = PatternBlocks<kBlock>::kCount;
  std::mt19937 random(kBlock);
  for (int round = 0; round < 40; ++round) {
    const PatternBlocks<kBlock> pattern = RandomBlocks<kBlock>(random);
    SampleSummary sample;
    std::int8_t* ink = kBlock == 4 ? sample.fine.data() : sample.coarse.data();
    FillInk(random, ink, kCount, kBlock * kBlock);
    // From each whole vector on: one vector, a band of the banded distance, and the rest.
    for (std::size_t first = 0; first < kCount; first += 32) {
      for (const std::size_t n : {std::size_t{32}, std::size_t{64}, kCount - first}) {
        if (first + n > kCount) continue;
        EXPECT_EQ(kernel.form(pattern, ink, first, n), kernel.plain(pattern, ink, first, n))
            << "round " << round << ", blocks " << first << " to " << first + n;
      }
    }
  }
}

using FineSumsForms = KernelFormTest<SumsKernel<4>>;
using CoarseSumsForms = KernelFormTest<SumsKernel<8>>;

TEST_P(FineSumsForms, GiveThePlainSums) { ExpectPlainBlockSums<4>(GetParam()); }
TEST_P(CoarseSumsForms, GiveThePlainSums) { ExpectPlainBlockSums<8>(GetParam()); }

INSTANTIATE_TEST_SUITE_P(EachForm, FineSumsForms,
                         testing::Values(KernelForm<SumsKernel<4>>{"BlockSumsAvx2", Needs::kAvx2, BlockSumsAvx2<4>,
                                                                   BlockSumsPlain<4>}),
                         FormName());
INSTANTIATE_TEST_SUITE_P(EachForm, CoarseSumsForms,
                         testing::Values(KernelForm<SumsKernel<8>>{"BlockSumsAvx2", Needs::kAvx2, BlockSumsAvx2<8>,
                                                                   BlockSumsPlain<8>}),
                         FormName());

using FloorsKernel = void (*)(const std::vector<PatternBlocks<8>>&, std::span<const std::int32_t>,
                              const SampleSummary&, std::vector<std::uint8_t>&);
using DistanceFloorsForms = KernelFormTest<FloorsKernel>;

TEST_P(DistanceFloorsForms, GiveThePlainFloors) {
  std::mt19937 random(12);
  std::vector<PatternBlocks<8>> patterns;
  for (int i = 0; i < 24; ++i) patterns.push_back(BlocksOfPattern<8>(Blended(random, 1 + i % 3, i % 2 == 0).raster));
  for (int i = 0; i < 8; ++i) patterns.push_back(RandomBlocks<8>(random));
  std::vector<GreyRaster> samples;
  for (int i = 0; i < 6; ++i) samples.push_back(Strokes(random, 1 + i % 4));
  for (const int least : {1, 120}) {
    GreyRaster grey = Strokes(random, 3);
    SpeckleGreys(random, grey, least);
    samples.push_back(grey);
  }
  GreyRaster all_ink(64, 64);
  all_ink.fill(kInk);
  samples.push_back(all_ink);
  // No ink: no floor.
  GreyRaster blank(64, 64);
  blank.fill(kWhite);
  samples.push_back(blank);
  std::uniform_int_distribution<std::int32_t> any(0, static_cast<std::int32_t>(patterns.size()) - 1);
  for (std::size_t s = 0; s < samples.size(); ++s) {
    const SampleSummary summary = SummaryOfSample(samples[s], SampleInkOf(samples[s], 64).least_quarter);
    // Counts around the four patterns a step, the patterns in any order and some twice.
    for (const std::size_t count : {0, 1, 3, 4, 5, 7, 8, 31}) {
      std::vector<std::int32_t> indices(count);
      for (std::int32_t& index : indices) index = any(random);
      std::vector<std::uint8_t> got(count, 99), expected(count, 7);
      GetParam().form(patterns, indices, summary, got);
      GetParam().plain(patterns, indices, summary, expected);
      EXPECT_EQ(got, expected) << "sample " << s << ", " << count << " patterns";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachForm, DistanceFloorsForms,
                         testing::Values(KernelForm<FloorsKernel>{"DistanceFloorsAvx2", Needs::kAvx2,
                                                                  DistanceFloorsAvx2, DistanceFloorsPlain}),
                         FormName());
#endif

TEST(FloorsInRange, TheFastFormTakesWhatThePlainOneDoesAndBothTakeTheRange) {
  std::mt19937 random(9);
  std::uniform_int_distribution<int> grey(0, 255);
  struct Range {
    std::int32_t from, span;
  };
  const Range ranges[] = {{0, 1}, {0, 64}, {0, 256}, {64, 37}, {100, 156}, {255, 1}, {17, 1}};
  for (const std::size_t n : {std::size_t{0}, std::size_t{5}, std::size_t{32}, std::size_t{33}, std::size_t{2233}}) {
    std::vector<std::uint8_t> floors(n);
    for (std::uint8_t& floor : floors) floor = static_cast<std::uint8_t>(grey(random));
    if (n > 3) {
      floors[n - 1] = 255;
      floors[n - 2] = 0;
    }
    for (const Range range : ranges) {
      std::vector<std::uint32_t> expected;
      for (std::size_t k = 0; k < n; ++k)
        if (floors[k] >= range.from && floors[k] < range.from + range.span) expected.push_back(static_cast<std::uint32_t>(k));
      for (const auto take : {FloorsInRangePlain, FloorsInRangeFast}) {
        std::vector<std::uint32_t> taken(n);
        taken.resize(take(floors.data(), n, range.from, range.span, taken.data()));
        EXPECT_EQ(taken, expected) << n << " floors from " << range.from << ", span " << range.span;
      }
    }
  }
}

// What PatternBank::nearest promises, from every distance: each character's nearest
// pattern of those that pass the zone test, the first `count` by distance then index,
// those within `spread` of the first.
std::vector<PatternBank::Candidate> NearestByEveryDistance(const PatternBank& bank, const GreyRaster& glyph,
                                                           std::size_t count, std::int32_t spread,
                                                           const CharSet* only = nullptr) {
  const auto found = ZonesOf(glyph);
  ZoneVector zones{};
  std::copy(found.begin(), found.end(), zones.begin());
  std::vector<PatternBank::Candidate> best;
  for (std::int32_t i = 0; i < bank.size(); ++i) {
    std::int32_t difference = 0;
    if (!bank.pattern(i).zones_match(zones, difference)) continue;
    if (only != nullptr && !only->test(bank.pattern(i).char_code)) continue;
    const PatternBank::Candidate candidate{bank.pattern(i).char_code, bank.pattern(i).distance(glyph), i};
    const auto same = std::find_if(best.begin(), best.end(), [&](const auto& c) { return c.ch == candidate.ch; });
    if (same == best.end()) {
      best.push_back(candidate);
    } else if (candidate.distance < same->distance) {
      *same = candidate;
    }
  }
  std::sort(best.begin(), best.end(), [](const auto& a, const auto& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.index < b.index;
  });
  if (best.size() > count) best.resize(count);
  while (!best.empty() && best.back().distance > best.front().distance + spread) best.pop_back();
  return best;
}

// A bank of many characters' shapes; every other pattern takes the probes' zones, so that
// most pass the zone test and the floors, not the zones, decide what is weighed. Some
// patterns are copies of earlier ones: equal distances go to the earlier.
struct RandomBank {
  explicit RandomBank(std::uint32_t seed) : bank(64), random(seed) {
    probes.push_back(Strokes(random, 3));
    for (int i = 0; i < 6; ++i) probes.push_back(Strokes(random, 1 + i % 3));
    const auto found = ZonesOf(probes[0]);
    for (int i = 0; i < 240; ++i) {
      auto pattern = std::make_unique<Pattern>(Blended(random, 1 + i % 3, i % 3 == 0));
      pattern->char_code = static_cast<Char1252>('a' + i % 23);
      if (i % 2 == 0) std::copy(found.begin(), found.end(), pattern->zones.begin());
      if (i % 37 == 5) *pattern = bank.pattern(i / 2);
      bank.add(std::move(pattern));
    }
    // Probes that are (nearly) patterns of the bank: clear winners.
    probes.push_back(bank.pattern(10).raster);
    probes.push_back(bank.pattern(11).raster);
  }
  PatternBank bank;
  std::mt19937 random;
  std::vector<GreyRaster> probes;
};

void ExpectNearestAsEveryDistance(const PatternBank& bank, const std::vector<GreyRaster>& probes,
                                  const std::string& where) {
  struct Case {
    std::size_t count;
    std::int32_t spread;
  };
  const Case cases[] = {{1, 255}, {4, 20}, {4, 255}, {10, 0}, {3, 5}, {40, 255}, {12, 255}, {2, 10}};
  for (std::size_t p = 0; p < probes.size(); ++p) {
    // One search of the probe asked every case in turn: each question goes on from what
    // the ones before found, and must answer as a fresh one.
    PatternBank::Search search(bank, probes[p]);
    // Whether any pattern lies nearer than a limit, asked first: the questions after it go
    // on from what it found.
    const auto nearest_one = NearestByEveryDistance(bank, probes[p], 1, 255);
    const std::int32_t least = nearest_one.empty() ? 255 : nearest_one[0].distance;
    for (const std::int32_t limit : {0, least / 2, least, least + 1, 101, 255}) {
      const std::string label = where + ": probe " + std::to_string(p) + ", reaching below " + std::to_string(limit);
      EXPECT_EQ(PatternBank::Search(bank, probes[p]).reaches(limit), least < limit) << label;
      EXPECT_EQ(search.reaches(limit), least < limit) << label << ", asked after the others";
    }
    for (const Case c : cases) {
      const std::string label = where + ": probe " + std::to_string(p) + ", count " + std::to_string(c.count) +
                                ", spread " + std::to_string(c.spread);
      const auto expected = NearestByEveryDistance(bank, probes[p], c.count, c.spread);
      ExpectSameCandidates(bank.nearest(probes[p], c.count, c.spread), expected, label);
      ExpectSameCandidates(search.nearest(c.count, c.spread), expected, label + ", asked after the others");
    }
    // Only some characters: the vowels, then every other letter.
    CharSet vowels, every_other;
    for (const char ch : std::string("aeiou")) vowels.set(static_cast<unsigned char>(ch));
    for (char ch = 'a'; ch <= 'z'; ch += 2) every_other.set(static_cast<unsigned char>(ch));
    for (const CharSet* only : {&vowels, &every_other}) {
      for (const Case c : cases) {
        const std::string label = where + ": probe " + std::to_string(p) + ", count " + std::to_string(c.count) +
                                  ", spread " + std::to_string(c.spread) + ", only " + only->to_string();
        ExpectSameCandidates(search.nearest(c.count, c.spread, only),
                             NearestByEveryDistance(bank, probes[p], c.count, c.spread, only), label);
      }
    }
  }
}

TEST(NearestPatterns, SameAsWeighingEveryDistance) {
  RandomBank random_bank(11);
  ExpectNearestAsEveryDistance(random_bank.bank, random_bank.probes, "as added");

  // Learning blends samples into patterns: what the bank knows of them must follow.
  for (int i = 0; i < 30; ++i)
    random_bank.bank.learn(static_cast<Char1252>('a' + i % 23), random_bank.probes[i % 3], i % 2 == 0, 254);
  ExpectNearestAsEveryDistance(random_bank.bank, random_bank.probes, "after learning");

  // A bank loaded from its image knows its patterns as well as the one it was saved from.
  MemoryStream image;
  random_bank.bank.save_to_compressed_stream(image);
  image.set_position(0);
  PatternBank loaded(64);
  loaded.load_from_compressed_stream(image, "image");
  ExpectNearestAsEveryDistance(loaded, random_bank.probes, "loaded");

  loaded.clear();
  EXPECT_TRUE(loaded.nearest(random_bank.probes[0], 4).empty());
}

}  // namespace
}  // namespace lexavo::test_support
