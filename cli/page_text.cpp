#include "page_text.h"

#include "output_files.h"
#include "page_files.h"
#include "text_encoding.h"
#include "text_file.h"

namespace lexavo::cli {

std::vector<std::string> ReadPageLines(PageScanner& scanner, const PageSource& page, ReadingMode mode) {
  if (mode == ReadingMode::kText) return scanner.read_text(&page).Lines();
  StringListSink lines;
  scanner.ReadPage(&page, 0, nullptr, &lines);
  return std::move(lines.lines);
}

void PageTextOutput::AddPage(const std::vector<std::string>& lines) {
  if (path_) {
    lines_.insert(lines_.end(), lines.begin(), lines.end());
  } else {
    WriteStandardOutput(Utf8Lines(lines));
  }
}

void PageTextOutput::Finish() {
  // A name without an extension gets ".RTF", as the window's Save As gives it.
  if (path_) SaveRecognisedLines(lines_, WithDefaultExtension(FileName(*path_)));
}

}  // namespace lexavo::cli
