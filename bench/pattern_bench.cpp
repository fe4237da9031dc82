// Distance and Recognize against a plain per-pixel reference loop, in the same run; the
// nearest patterns of text reading in a big bank against weighing every distance.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "engine/bank/distance_kernel.h"
#include "engine/bank/pattern_bank.h"

namespace lexavo {
namespace {

// A glyph-like raster: white with a few thick random strokes of ink and some greys.
GreyRaster RandomGlyph(std::mt19937& random) {
  GreyRaster glyph(64, 64);
  std::uniform_int_distribution<int> coordinate(4, 59);
  for (int stroke = 0; stroke < 3; ++stroke) {
    const int x0 = coordinate(random), y0 = coordinate(random), x1 = coordinate(random), y1 = coordinate(random);
    for (int t = 0; t <= 64; ++t) {
      const int x = x0 + (x1 - x0) * t / 64, y = y0 + (y1 - y0) * t / 64;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) glyph.scan_line(std::clamp(y + dy, 0, 63))[std::clamp(x + dx, 0, 63)] = kInk;
    }
  }
  return glyph;
}

// A pattern of two blended glyphs and a third glyph to measure it against.
template <std::int32_t (Pattern::*distance)(const GreyRaster&) const>
void BM_Distance(benchmark::State& state) {
  std::mt19937 random(1);
  Pattern pattern(64);
  pattern.merge_sample(RandomGlyph(random), false);
  pattern.merge_sample(RandomGlyph(random), false);
  const GreyRaster sample = RandomGlyph(random);
  for (auto _ : state) benchmark::DoNotOptimize((pattern.*distance)(sample));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Distance<&Pattern::distance_plain>)->Name("BM_DistancePlain");
BENCHMARK(BM_Distance<&Pattern::distance>)->Name("BM_DistanceFast");

// A bank of n patterns whose zones all pass the zone test of the probe, so every
// pattern's distance is computed: the worst case for Recognize.
struct Bank {
  explicit Bank(int n) : list(64) {
    std::mt19937 random(2);
    probe = RandomGlyph(random);
    for (int i = 0; i < n; ++i) {
      auto pattern = std::make_unique<Pattern>(64);
      pattern->char_code = static_cast<Char1252>('A' + i % 26);
      pattern->merge_sample(RandomGlyph(random), false);
      list.compute_zones(probe);
      pattern->zones = list.candidate_zones;
      list.add(std::move(pattern));
    }
  }
  PatternBank list;
  GreyRaster probe;
};

// The same decision as Recognize, through the plain per-pixel distance.
Char1252 RecognizePlain(PatternBank& list, const GreyRaster& glyph) {
  list.compute_zones(glyph);
  std::int32_t best = std::numeric_limits<std::int32_t>::max();
  Char1252 result = PatternBank::kNoMatchChar;
  for (std::int32_t i = 0; i < list.size(); ++i) {
    std::int32_t difference = 0;
    if (!list.pattern(i).zones_match(list.candidate_zones, difference)) continue;
    const std::int32_t distance = list.pattern(i).distance_plain(glyph);
    if (distance < best) {
      best = distance;
      result = list.pattern(i).char_code;
    }
  }
  return best > PatternBank::kAcceptDistance ? PatternBank::kNoMatchChar : result;
}

void BM_RecognizePlain(benchmark::State& state) {
  Bank bank(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(RecognizePlain(bank.list, bank.probe));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RecognizePlain)->Arg(100)->Arg(1000)->Arg(10000);

void BM_Recognize(benchmark::State& state) {
  Bank bank(static_cast<int>(state.range(0)));
  if (bank.list.recognize(bank.probe) != RecognizePlain(bank.list, bank.probe)) state.SkipWithError("forms disagree");
  for (auto _ : state) benchmark::DoNotOptimize(bank.list.recognize(bank.probe));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Recognize)->Arg(100)->Arg(1000)->Arg(10000);

// A bank of learned-looking patterns (blends of a few glyphs, each with its own zones) of
// 80 characters, and probes drawn alike: about the size of a bank of nine faces.
struct TextBank {
  explicit TextBank(int n) : list(64) {
    std::mt19937 random(3);
    for (int i = 0; i < n; ++i) {
      auto pattern = std::make_unique<Pattern>(64);
      pattern->char_code = static_cast<Char1252>('!' + i % 80);
      for (int k = 0; k < 1 + i % 3; ++k) pattern->merge_sample(RandomGlyph(random), false);
      list.add(std::move(pattern));
    }
    for (int i = 0; i < 64; ++i) probes.push_back(RandomGlyph(random));
  }
  PatternBank list;
  std::vector<GreyRaster> probes;
};

// What nearest gives, from every distance of the patterns that pass the zone test.
std::size_t NearestEveryDistance(const PatternBank& list, const GreyRaster& glyph, std::size_t count) {
  const auto found = ZonesOf(glyph);
  ZoneVector zones{};
  std::copy(found.begin(), found.end(), zones.begin());
  std::vector<std::pair<std::int32_t, Char1252>> best;
  for (std::int32_t i = 0; i < list.size(); ++i) {
    std::int32_t difference = 0;
    if (!list.pattern(i).zones_match(zones, difference)) continue;
    best.push_back({list.pattern(i).distance(glyph), list.pattern(i).char_code});
  }
  std::sort(best.begin(), best.end());
  return std::min(best.size(), count);
}

void BM_NearestEveryDistance(benchmark::State& state) {
  TextBank bank(static_cast<int>(state.range(0)));
  std::size_t probe = 0;
  for (auto _ : state) benchmark::DoNotOptimize(NearestEveryDistance(bank.list, bank.probes[probe++ % 64], 4));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NearestEveryDistance)->Arg(2000);

void BM_Nearest(benchmark::State& state) {
  TextBank bank(static_cast<int>(state.range(0)));
  std::size_t probe = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bank.list.nearest(bank.probes[probe++ % 64], 4, 20));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Nearest)->Arg(200)->Arg(2000);

}  // namespace
}  // namespace lexavo
