// A 20-page PDF of scanned text pages read into a searchable PDF, page by page: what the
// PDF step costs (bringing the page in at 300 dpi, writing it out with its text) beside
// what reading the page costs. Prints one row a page and the means, in milliseconds.
//
// The pages are the page maker's text pages (A4, 1-bit, 300 dpi, a 12-point serif face,
// the two built-in proses in turn, each page its own seed); the bank is learned from the
// first page's transcription, as `learn --truth` does. The input PDF holds the page
// images only, as a scanner's PDF does, written by our own writer.
//
//   pdf_pages_bench [FONT_FILE]     (default: Liberation Serif)
#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "engine/base/codepage_1252.h"
#include "engine/scanner/page_scanner.h"
#include "io/page_file.h"
#include "io/page_image.h"
#include "io/searchable_pdf.h"
#include "tools/page_maker.h"
#include "tools/page_prose.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPages = 20;
constexpr std::int32_t kTolerance = 90;  // learn's default
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A transcription line in the engine's characters; the page maker sets only characters
// the code page has.
std::string Line1252(const QString& line) {
  std::string bytes;
  for (const char32_t code_point : line.toUcs4()) {
    if (const auto ch = lexavo::Char1252Of(code_point)) bytes.push_back(static_cast<char>(*ch));
  }
  return bytes;
}

lexavo::pages::Page TextPage(const QString& font, int number) {
  lexavo::pages::PageOptions options;
  options.font_file = font;
  options.paragraphs = lexavo::pages::ProseParagraphs(1 + number % 2);
  options.seed = static_cast<std::uint32_t>(number + 1);
  return lexavo::pages::MakePage(options);
}

std::size_t WordCount(const lexavo::PageReading& reading) {
  std::size_t words = 0;
  for (const auto& block : reading.blocks)
    for (const auto& line : block.lines) words += line.words.size();
  return words;
}

int Run(const QString& font) {
  QTemporaryDir folder;
  const QString in_path = folder.filePath(QStringLiteral("scans.pdf"));
  const QString out_path = folder.filePath(QStringLiteral("searchable.pdf"));

  lexavo::PageScanner scanner;
  {
    lexavo::SearchablePdfWriter scans(in_path);
    for (int number = 0; number < kPages; ++number) {
      const lexavo::pages::Page page = TextPage(font, number);
      if (number == 0) {
        std::vector<std::string> truth;
        for (const QString& line : page.lines) truth.push_back(Line1252(line));
        const lexavo::ImagePage learned(page.image);
        scanner.learn_text(&learned, truth, false, kTolerance);
      }
      scans.add_page(page.image, {});
    }
    scans.finish();
  }

  std::printf("page  in ms  read ms  out ms  PDF step ms  PDF step / read  words\n");
  const auto run_start = Clock::now();
  const lexavo::PageFile scans(in_path);
  lexavo::SearchablePdfWriter out(out_path);
  double in_total = 0, read_total = 0, out_total = 0;
  for (int page = 0; page < scans.page_count(); ++page) {
    auto start = Clock::now();
    const QImage image = scans.page(page);
    const double in = MillisecondsSince(start);

    start = Clock::now();
    const lexavo::ImagePage source(image);
    const lexavo::PageReading reading = scanner.read_text(&source);
    const double read = MillisecondsSince(start);

    start = Clock::now();
    out.add_page(image, reading);
    if (page + 1 == scans.page_count()) out.finish();
    const double written = MillisecondsSince(start);

    std::printf("%4d  %5.1f  %7.1f  %6.1f  %11.1f  %15.2f  %5zu\n", page + 1, in, read, written, in + written,
                (in + written) / read, WordCount(reading));
    in_total += in;
    read_total += read;
    out_total += written;
  }
  const double n = scans.page_count();
  std::printf("mean  %5.1f  %7.1f  %6.1f  %11.1f  %15.2f\n", in_total / n, read_total / n, out_total / n,
              (in_total + out_total) / n, (in_total + out_total) / read_total);
  std::printf("%d pages in %.0f ms\n", scans.page_count(), MillisecondsSince(run_start));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  try {
    return Run(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromLatin1(kDefaultFont));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pdf_pages_bench: %s\n", error.what());
    return 1;
  }
}
