// A 20-page PDF of scanned pages read into a searchable PDF, page by page: what the PDF
// step costs (drawing the page in at 300 dpi, writing it out with its text) beside what
// reading the page costs. Prints one row a page and the means.
//
// The pages are sample sheets of 20 seeds (bi-level, 300 dpi), the bank the sheet of the
// default seed learned as the build learns Default.OCR; the input PDF is written by our own
// writer with the page images only, as a scanner's PDF holds them.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/plain_page_reading.h"
#include "page_file.h"
#include "page_image.h"
#include "sample_sheet.h"
#include "searchable_pdf.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QImage SheetImage(std::uint32_t seed) {
  const lexavo::GreyRaster sheet = lexavo::DrawSampleSheet(seed);
  QImage image(sheet.width(), sheet.height(), QImage::Format_Mono);
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  for (int y = 0; y < sheet.height(); ++y)
    for (int x = 0; x < sheet.width(); ++x) image.setPixel(x, y, sheet.scan_line(y)[x] == lexavo::kInk ? 1 : 0);
  image.setDotsPerMeterX(11811);  // 300 dpi
  image.setDotsPerMeterY(11811);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  constexpr int kPages = 20;
  QTemporaryDir folder;
  const QString in_path = folder.filePath(QStringLiteral("scans.pdf"));
  const QString out_path = folder.filePath(QStringLiteral("searchable.pdf"));

  lexavo::PageScanner scanner;
  const lexavo::RasterPage default_sheet(lexavo::DrawSampleSheet(lexavo::kDefaultSampleSheetSeed));
  scanner.learn_page(&default_sheet, 0, true, false, 90, nullptr, nullptr);
  {
    lexavo::SearchablePdfWriter scans(in_path);
    for (int page = 0; page < kPages; ++page) scans.add_page(SheetImage(static_cast<std::uint32_t>(page + 1)), {});
    scans.finish();
  }

  std::printf("page  draw in ms  read ms  write out ms  PDF step ms  PDF step / read\n");
  const auto run_start = Clock::now();
  const lexavo::PageFile scans(in_path);
  lexavo::SearchablePdfWriter out(out_path);
  double draw_total = 0, read_total = 0, write_total = 0;
  for (int page = 0; page < scans.page_count(); ++page) {
    auto start = Clock::now();
    const QImage image = scans.page(page);
    const double draw = MillisecondsSince(start);

    start = Clock::now();
    const lexavo::PageReading reading = lexavo::ReadPageBoxes(scanner, lexavo::ImagePage(image));
    const double read = MillisecondsSince(start);

    start = Clock::now();
    out.add_page(image, reading);
    if (page + 1 == scans.page_count()) out.finish();
    const double write = MillisecondsSince(start);

    std::printf("%4d  %10.1f  %7.1f  %12.1f  %11.1f  %15.2f\n", page + 1, draw, read, write, draw + write,
                (draw + write) / read);
    draw_total += draw;
    read_total += read;
    write_total += write;
  }
  const double n = scans.page_count();
  std::printf("mean  %10.1f  %7.1f  %12.1f  %11.1f  %15.2f\n", draw_total / n, read_total / n, write_total / n,
              (draw_total + write_total) / n, (draw_total + write_total) / read_total);
  std::printf("%d pages in %.0f ms\n", scans.page_count(), MillisecondsSince(run_start));
  return 0;
}
