// What `read` and `scan --read` share: one page into its lines, and where the lines go.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "page_scanner.h"
#include "platform.h"

namespace lexavo::cli {

// Text reading (word spaces, cuts and joins, case by place) or the design's exact pass.
enum class ReadingMode { kText, kExact };

// The page's text lines (Windows-1252), read with the scanner's bank.
std::vector<std::string> ReadPageLines(PageScanner& scanner, const PageSource& page, ReadingMode mode);

// Where the text goes: to standard output as UTF-8, page by page as soon as each is read;
// or, with an output file, saved whole at the end as the window's Save As does (plain
// text for .txt, rich text otherwise), so that a failed run leaves the file as it was.
class PageTextOutput {
 public:
  explicit PageTextOutput(std::optional<std::string> path) : path_(std::move(path)) {}
  void AddPage(const std::vector<std::string>& lines);
  // Saves the output file, when there is one.
  void Finish();

 private:
  std::optional<std::string> path_;
  std::vector<std::string> lines_;
};

}  // namespace lexavo::cli
