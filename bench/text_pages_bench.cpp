// Text reading and learning from a transcription on real pages, in one process so that
// start-up and file loading stay out of the figures. bench/text_speed.sh makes the pages
// and banks and runs this; by hand:
//
//   text_pages_bench [benchmark flags] MERGED.OCR FACE:OWN.OCR:PAGE2:PAGE1:TRUTH1[:TURNED2] ...
//
// For each face: Read/FACE reads page 2 with the merged bank (every face learned),
// ReadOwn/FACE reads it with the face's own bank, Learn/FACE learns page 1 from its
// transcription into an empty bank. Given page 2 turned, ReadTurnedOwn/FACE reads that
// with the face's own bank and Layout/FACE times its layout alone (skew, straightening,
// specks, blocks): the steps a scan adds to reading.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/codepage_1252.h"
#include "engine/layout/page_layout.h"
#include "engine/raster/grey_raster.h"
#include "engine/scanner/page_scanner.h"
#include "io/page_image.h"

namespace lexavo {
namespace {

struct Face {
  std::string name;
  std::string own_bank;
  std::string read_page;
  std::string learn_page;
  std::string truth;
  std::string turned_page;  // may be empty
};

QImage LoadImage(const std::string& path) {
  QImage image(QString::fromStdString(path));
  if (image.isNull()) throw std::runtime_error(path + ": not an image");
  return image;
}

// The transcription's lines as engine characters (the page maker writes UTF-8).
std::vector<std::string> LoadTruth(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(path + ": cannot open");
  std::vector<std::string> lines;
  for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
    if (line.isEmpty()) continue;
    std::string text;
    for (const char32_t code : line.toUcs4()) text += static_cast<char>(Char1252Of(code).value_or('~'));
    lines.push_back(text);
  }
  return lines;
}

void ReadWith(benchmark::State& state, const std::string& bank, const std::string& page_path) {
  PageScanner scanner;
  scanner.load_bank(bank);
  const ImagePage page(LoadImage(page_path));
  std::int64_t glyphs = 0;
  for (auto _ : state) {
    const PageReading reading = scanner.read_text(&page);
    for (const ReadBlock& block : reading.blocks)
      for (const ReadLine& line : block.lines)
        for (const ReadWord& word : line.words) glyphs += static_cast<std::int64_t>(word.glyphs.size());
  }
  state.counters["patterns"] = scanner.bank().size();
  state.counters["glyphs"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kAvgIterations);
}

void Layout(benchmark::State& state, const std::string& page_path) {
  GreyRaster raster;
  if (!ImagePage(LoadImage(page_path)).copy_into(raster)) throw std::runtime_error(page_path + ": cannot copy");
  for (auto _ : state) {
    const PageLayout layout = AnalyseLayout(raster);
    benchmark::DoNotOptimize(layout.page.scan_line(0));
  }
}

void Learn(benchmark::State& state, const Face& face) {
  const ImagePage page(LoadImage(face.learn_page));
  const std::vector<std::string> truth = LoadTruth(face.truth);
  std::int64_t learned = 0;
  std::int32_t patterns = 0;
  for (auto _ : state) {
    PageScanner scanner;
    learned += scanner.learn_text(&page, truth, false, LearnOptions::kDefaultTolerance).learned;
    patterns = scanner.bank().size();
  }
  state.counters["patterns"] = patterns;
  state.counters["glyphs"] = benchmark::Counter(static_cast<double>(learned), benchmark::Counter::kAvgIterations);
}

Face ParseFace(const std::string& spec) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t colon; (colon = spec.find(':', start)) != std::string::npos; start = colon + 1)
    parts.push_back(spec.substr(start, colon - start));
  parts.push_back(spec.substr(start));
  if (parts.size() != 5 && parts.size() != 6)
    throw std::runtime_error(spec + ": want FACE:OWN.OCR:PAGE2:PAGE1:TRUTH1[:TURNED2]");
  return Face{parts[0], parts[1], parts[2], parts[3], parts[4], parts.size() == 6 ? parts[5] : std::string()};
}

}  // namespace
}  // namespace lexavo

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc < 3) {
    std::cerr << "usage: text_pages_bench [benchmark flags] MERGED.OCR FACE:OWN.OCR:PAGE2:PAGE1:TRUTH1[:TURNED2] ...\n";
    return 2;
  }
  try {
    const std::string merged = argv[1];
    for (int i = 2; i < argc; ++i) {
      const lexavo::Face face = lexavo::ParseFace(argv[i]);
      benchmark::RegisterBenchmark(("Read/" + face.name).c_str(),
                                   [merged, face](benchmark::State& state) {
                                     lexavo::ReadWith(state, merged, face.read_page);
                                   })
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("ReadOwn/" + face.name).c_str(),
                                   [face](benchmark::State& state) {
                                     lexavo::ReadWith(state, face.own_bank, face.read_page);
                                   })
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("Learn/" + face.name).c_str(),
                                   [face](benchmark::State& state) { lexavo::Learn(state, face); })
          ->Unit(benchmark::kMillisecond);
      if (face.turned_page.empty()) continue;
      benchmark::RegisterBenchmark(("ReadTurnedOwn/" + face.name).c_str(),
                                   [face](benchmark::State& state) {
                                     lexavo::ReadWith(state, face.own_bank, face.turned_page);
                                   })
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("Layout/" + face.name).c_str(),
                                   [face](benchmark::State& state) { lexavo::Layout(state, face.turned_page); })
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& error) {
    std::cerr << "text_pages_bench: " << error.what() << '\n';
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
