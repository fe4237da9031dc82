// Layout of a 300-dpi A4 page of text (2480 x 3508): straight, turned by 2 degrees, and
// dusty; its parts alone (connected ink, skew, blocks) to see where the time goes.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/layout/page_layout.h"
#include "engine/layout/skew.h"
#include "engine/raster/connected_components.h"
#include "tests/support/text_like_page.h"

namespace lexavo {
namespace {

constexpr std::int32_t kWidth = 2480, kHeight = 3508;

// Two columns of 11-pt text: x-height 22 pixels, 58 pixels a line.
const GreyRaster& StraightPage() {
  static const GreyRaster page = [] {
    GreyRaster raster = test_support::BlankPage(kWidth, kHeight);
    const test_support::TextLikeStyle style{22, 4, 58, 1};
    test_support::DrawTextLike(raster, {300, 300, 1200, kHeight - 300}, style);
    test_support::DrawTextLike(raster, {1280, 300, kWidth - 300, kHeight - 300}, {22, 4, 58, 2});
    return raster;
  }();
  return page;
}

const GreyRaster& TurnedPage() {
  static const GreyRaster page = test_support::TurnPage(StraightPage(), 2.0);
  return page;
}

const GreyRaster& DustyPage() {
  static const GreyRaster page = [] {
    GreyRaster raster = StraightPage();
    std::mt19937 random(1);
    // About 0.1 specks per thousand pixels, one to three pixels a side.
    for (int i = 0; i < kWidth * kHeight / 10000; ++i) {
      const auto side = static_cast<std::int32_t>(1 + random() % 3);
      test_support::Ink(raster, static_cast<std::int32_t>(random() % (kWidth - 3)),
                   static_cast<std::int32_t>(random() % (kHeight - 3)), side, side);
    }
    return raster;
  }();
  return page;
}

void Analyse(benchmark::State& state, const GreyRaster& page) {
  std::size_t blocks = 0;
  for (auto _ : state) {
    const PageLayout layout = AnalyseLayout(page);
    blocks = layout.blocks.size();
    benchmark::DoNotOptimize(layout.page.scan_line(0));
  }
  state.counters["blocks"] = static_cast<double>(blocks);
}

void BM_LayoutStraightPage(benchmark::State& state) { Analyse(state, StraightPage()); }
BENCHMARK(BM_LayoutStraightPage)->Unit(benchmark::kMillisecond);

void BM_LayoutTurnedPage(benchmark::State& state) { Analyse(state, TurnedPage()); }
BENCHMARK(BM_LayoutTurnedPage)->Unit(benchmark::kMillisecond);

void BM_LayoutDustyPage(benchmark::State& state) { Analyse(state, DustyPage()); }
BENCHMARK(BM_LayoutDustyPage)->Unit(benchmark::kMillisecond);

void BM_ConnectedInkOfAPage(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FindInkComponents(TurnedPage(), TurnedPage().clip_rect()));
}
BENCHMARK(BM_ConnectedInkOfAPage)->Unit(benchmark::kMillisecond);

void BM_StraightenAPage(benchmark::State& state) {
  const Straightening straightening(2.0, kWidth, kHeight);
  for (auto _ : state) benchmark::DoNotOptimize(straightening.apply(TurnedPage()));
}
BENCHMARK(BM_StraightenAPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lexavo
