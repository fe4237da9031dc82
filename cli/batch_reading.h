// Reading many pages at once: one scanner per thread, the readings handed on in page order.
#pragma once

#include <QImage>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/page_reading.h"
#include "engine/reading/page_reading.h"
#include "engine/scanner/page_scanner.h"

namespace lexavo::cli {

// One page of the files given: the file's place in the list, the page's in the file.
struct PageOfFile {
  std::size_t file = 0;
  int index = 0;
  int count = 1;  // pages in the file
};

struct ReadPageResult {
  PageReading reading;
  QImage image;  // the page, when asked for
};

struct BatchReadingOptions {
  unsigned threads = 1;
  ReadingMode mode = ReadingMode::kText;
  bool keep_images = false;
  // When set, a file that cannot be read, or one of its pages, is reported here and its
  // other pages are skipped while the others are read; without it the error is raised.
  std::function<void(std::size_t file, const std::string& message)> on_failure;
};

// Reads every page of each page file with a scanner whose bank holds the patterns of
// `scanner`'s bank, on `options.threads` threads (the calling thread only waits and hands
// on), and calls `on_page` on the calling thread with each page's reading in page order, as
// soon as that page and all before it are read. Without on_failure, a page that cannot be
// read raises its error on the calling thread after the pages before it were handed on; no
// later page is handed on then. With one thread or one page, everything runs on the calling
// thread with `scanner`.
void ReadPageFiles(PageScanner& scanner, const std::vector<std::string>& paths, const BatchReadingOptions& options,
                   const std::function<void(const PageOfFile& page, ReadPageResult& result)>& on_page);

}  // namespace lexavo::cli
