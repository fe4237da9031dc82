// Loading a page: a 1-bit scan of 2550 x 3300 (a letter page at 300 dots per inch)
// decoded from its file and copied into the engine's raster, beside a generic conversion
// of the same image for scale.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <random>

#include "io/page_image.h"

namespace lexavo {
namespace {

constexpr int kWidth = 2550;
constexpr int kHeight = 3300;

// Text-like ink: rows of small black blocks on white.
QImage ScannedPage() {
  QImage image(kWidth, kHeight, QImage::Format_Mono);
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  image.fill(0);
  std::mt19937 random(3);
  for (int y = 150; y + 40 < kHeight - 150; y += 60) {
    for (int x = 150; x + 30 < kWidth - 150; x += 36) {
      if (random() % 6 == 0) continue;
      for (int dy = 0; dy < 40; ++dy)
        for (int dx = 0; dx < 28; ++dx)
          if ((dx + dy + static_cast<int>(random() % 3)) % 5 != 0) image.setPixel(x + dx, y + dy, 1);
    }
  }
  return image;
}

const QTemporaryDir& Files() {
  static QTemporaryDir dir;
  static const bool written = [] {
    const QImage page = ScannedPage();
    for (const char* format : {"bmp", "pbm", "png"}) page.save(dir.filePath(QStringLiteral("page.") + format), format);
    return true;
  }();
  (void)written;
  return dir;
}

void BM_LoadPageFile(benchmark::State& state, const char* format) {
  const QString path = Files().filePath(QStringLiteral("page.") + format);
  GreyRaster raster;
  for (auto _ : state) {
    ImagePage page(LoadPageImage(path));
    page.copy_into(raster);
    benchmark::DoNotOptimize(raster.scan_line(0));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_LoadPageFile, bmp, "bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadPageFile, pbm, "pbm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadPageFile, png, "png")->Unit(benchmark::kMillisecond);

// The row-by-row copy of the decoded 1-bit image alone.
void BM_CopyMonoImage(benchmark::State& state) {
  const QImage image = ScannedPage();
  GreyRaster raster;
  for (auto _ : state) {
    CopyImageToRaster(image, raster);
    benchmark::DoNotOptimize(raster.scan_line(0));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyMonoImage)->Unit(benchmark::kMillisecond);

// What a generic path costs: Qt's conversion to 32-bit colour, then a grey per pixel.
void BM_CopyThroughGenericConversion(benchmark::State& state) {
  const QImage image = ScannedPage();
  GreyRaster raster;
  for (auto _ : state) {
    const QImage colour = image.convertToFormat(QImage::Format_ARGB32);
    raster.set_size(colour.width(), colour.height());
    for (int y = 0; y < colour.height(); ++y) {
      std::uint8_t* out = raster.scan_line(y);
      for (int x = 0; x < colour.width(); ++x) {
        const QRgb pixel = colour.pixel(x, y);
        out[x] = GreyFromRgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
      }
    }
    benchmark::DoNotOptimize(raster.scan_line(0));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyThroughGenericConversion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lexavo
