// Reading many pages at once: one scanner per thread, the text handed on in page order.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "page_scanner.h"
#include "page_text.h"

namespace lexavo::cli {

// Reads each page file with a scanner whose bank holds the patterns of `scanner`'s bank,
// on `threads` threads (the calling thread only waits and hands on), and calls `on_page`
// on the calling thread with each page's lines in page order, as soon as that page and
// all before it are read. A page that cannot be read raises its error on the calling
// thread after the pages before it were handed on; no later page is handed on then.
// With one thread or one page, everything runs on the calling thread with `scanner`.
void ReadPageFiles(PageScanner& scanner, const std::vector<std::string>& paths, unsigned threads, ReadingMode mode,
                   const std::function<void(std::size_t page, const std::vector<std::string>& lines)>& on_page);

}  // namespace lexavo::cli
