// libFuzzer target of text reading and learning from a transcription, through the page
// scanner's text passes (layout, segmentation, the text reader, the transcript learner):
// any small page with any transcription is read, learned from and read again with what it
// taught, without a crash or a hang. The input is
//   0 page width - 1   1 page height - 1   2 flags (bit 0: a grey page, a byte a pixel, else
//   one bit a pixel, 1 for ink, rows padded to whole bytes; bit 1: slow learning)
//   3 tolerance (modulo 101)   then the transcription, its lines split at '\n', up to a 0
//   byte   then the page's pixels row by row; pixels the input does not reach are white.
// Pages are at most 256 x 256 pixels, so every input is read in a bounded time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/raster/grey_raster.h"
#include "engine/raster/in_memory_host.h"
#include "engine/scanner/page_scanner.h"
#include "tests/support/synthetic_page.h"

using lexavo::GreyRaster;
using lexavo::PageReading;
using lexavo::PageScanner;
using lexavo::RasterPage;
using lexavo::TranscriptReport;

namespace {

constexpr std::size_t kHeaderBytes = 4;

// A scanner whose bank learned a small page of the tests' box letters from its
// transcription, so that every input is read with patterns to match and learned into a
// bank that knows some of its characters already. Made once: each input reads with a copy.
const PageScanner& Teacher() {
  static const PageScanner* teacher = [] {
    const std::vector<std::string> texts = {"lom mol loom", "moll olm ml", "mool lo lmo"};
    GreyRaster page = lexavo::test_support::BlankPage(320, 40 + 45 * static_cast<std::int32_t>(texts.size()));
    for (std::size_t line = 0; line < texts.size(); ++line) {
      std::int32_t x = 20;
      for (const char letter : texts[line]) {
        if (letter == ' ') {
          x += 8;
        } else {
          lexavo::test_support::DrawBoxLetter(page, x, 50 + 45 * static_cast<std::int32_t>(line), letter);
        }
      }
    }
    auto* scanner = new PageScanner;
    const RasterPage source(std::move(page));
    scanner->learn_text(&source, texts, false, lexavo::LearnOptions::kDefaultTolerance);
    if (scanner->bank().size() == 0) std::abort();  // the fixture no longer teaches: fix it
    return scanner;
  }();
  return *teacher;
}

GreyRaster PageOf(std::int32_t width, std::int32_t height, bool grey, const std::uint8_t* data, std::size_t size) {
  GreyRaster page = lexavo::test_support::BlankPage(width, height);
  const std::size_t row_bytes = grey ? static_cast<std::size_t>(width) : (static_cast<std::size_t>(width) + 7) / 8;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::size_t from = static_cast<std::size_t>(y) * row_bytes;
    if (from >= size) break;
    std::uint8_t* row = page.scan_line(y);
    for (std::int32_t x = 0; x < width; ++x) {
      const std::size_t at = from + (grey ? static_cast<std::size_t>(x) : static_cast<std::size_t>(x) / 8);
      if (at >= size) break;
      // The host hands the engine pages of 0 (ink) to 254 (white).
      row[x] = grey ? std::min(data[at], lexavo::kWhite)
                    : (data[at] >> (7 - x % 8) & 1) != 0 ? lexavo::kInk : lexavo::kWhite;
    }
  }
  return page;
}

std::vector<std::string> LinesOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += static_cast<char>(data[i]);
    }
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderBytes) return 0;
  const std::int32_t width = data[0] + 1;
  const std::int32_t height = data[1] + 1;
  const bool grey = (data[2] & 1) != 0;
  const bool slow = (data[2] & 2) != 0;
  const std::int32_t tolerance = data[3] % 101;
  const std::uint8_t* text = data + kHeaderBytes;
  const std::uint8_t* end = data + size;
  const std::uint8_t* text_end = std::find(text, end, 0);
  const std::vector<std::string> texts = LinesOf(text, static_cast<std::size_t>(text_end - text));
  const std::uint8_t* pixels = text_end == end ? end : text_end + 1;
  const RasterPage page(PageOf(width, height, grey, pixels, static_cast<std::size_t>(end - pixels)));

  PageScanner scanner;
  scanner.copy_bank_from(Teacher());
  const PageReading before = scanner.read_text(&page);
  if (before.width != width || before.height != height) std::abort();

  const std::int32_t patterns_before = scanner.bank().size();
  const TranscriptReport report = scanner.learn_text(&page, texts, slow, tolerance);
  // Both passes lay the page out alike, and learning adds no pattern it did not learn,
  // nor one for a character the transcription does not hold.
  if (static_cast<std::size_t>(report.page_lines) != before.lines().size()) std::abort();
  if (report.text_lines_used < 0 || static_cast<std::size_t>(report.text_lines_used) > texts.size()) std::abort();
  if (report.learned < 0 || report.left_out < 0) std::abort();
  if (scanner.bank().size() < patterns_before || scanner.bank().size() - patterns_before > report.learned) std::abort();
  for (std::int32_t i = patterns_before; i < scanner.bank().size(); ++i) {
    const char ch = static_cast<char>(scanner.bank().pattern(i).char_code);
    const auto holds = [ch](const std::string& line) { return line.find(ch) != std::string::npos; };
    if (std::none_of(texts.begin(), texts.end(), holds)) std::abort();
  }
  for (const auto& [page_line, text_line] : report.unplaced) {
    if (page_line < 1 || page_line > report.page_lines) std::abort();
    if (text_line < 0 || static_cast<std::size_t>(text_line) > texts.size()) std::abort();
  }

  // Read again with what the page taught: patterns made from this page's own glyphs.
  const PageReading after = scanner.read_text(&page);
  if (after.lines().size() != before.lines().size()) std::abort();
  return 0;
}
