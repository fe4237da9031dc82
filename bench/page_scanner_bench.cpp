// The page scanner on the built-in sample sheet: segmentation alone, then whole recognition
// and learning passes with the default bank (the sheet learned in formatted mode at
// tolerance 90, as the build makes Default.OCR).
#include <utility>
#include <benchmark/benchmark.h>

#include "engine/raster/in_memory_host.h"
#include "engine/scanner/page_scanner.h"
#include "tools/sample_sheet.h"

namespace lexavo {
namespace {

const RasterPage& Sheet() {
  static const RasterPage sheet(DrawSampleSheet(kDefaultSampleSheetSeed));
  return sheet;
}

void LearnDefaultBank(PageScanner& scanner) {
  scanner.learn_page(&Sheet(), LearnOptions{.formatted = true});
}

// Lines, character bands and trimmed boxes through the scanner's public steps, without
// normalising or recognising anything.
void BM_Segmentation(benchmark::State& state) {
  PageScanner scanner;
  GreyRaster page;
  Sheet().copy_into(page);
  scanner.set_page_raster(std::move(page));
  std::int64_t boxes = 0;
  for (auto _ : state) {
    std::int32_t top = 0, bottom = 0;
    while (scanner.find_next_line(top, bottom)) {
      std::int32_t left = 0, right = 0;
      while (scanner.find_next_char(top, bottom, left, right)) {
        Rect box{left, top, right, bottom};
        if (scanner.trim_char_rect(box)) ++boxes;
        left = right;
      }
      top = bottom;
    }
  }
  benchmark::DoNotOptimize(boxes);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Segmentation)->Unit(benchmark::kMillisecond);

void BM_ReadPage(benchmark::State& state) {
  PageScanner scanner;
  LearnDefaultBank(scanner);
  StringListSink lines;
  for (auto _ : state) scanner.read_page(&Sheet(), nullptr, &lines);
  state.SetItemsProcessed(state.iterations());
  state.counters["patterns"] = scanner.bank().size();
}
BENCHMARK(BM_ReadPage)->Unit(benchmark::kMillisecond);

// One formatted learning pass into the default bank (which then grows a little each pass
// at most; at tolerance 90 the sheet blends into one pattern per letter).
void BM_LearnPage(benchmark::State& state) {
  PageScanner scanner;
  LearnDefaultBank(scanner);
  for (auto _ : state) LearnDefaultBank(scanner);
  state.SetItemsProcessed(state.iterations());
  state.counters["patterns"] = scanner.bank().size();
}
BENCHMARK(BM_LearnPage)->Unit(benchmark::kMillisecond);

// The page copy alone: the in-memory page into page_raster.
void BM_PageCopy(benchmark::State& state) {
  GreyRaster raster;
  for (auto _ : state) {
    Sheet().copy_into(raster);
    benchmark::DoNotOptimize(raster.scan_line(0));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageCopy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lexavo
