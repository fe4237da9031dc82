// One page into its reading, as `read`, `scan --read` and the batch share it.
#pragma once

#include <string>

#include "engine/reading/page_reading.h"
#include "engine/scanner/page_scanner.h"

namespace lexavo::cli {

// Text reading (word spaces, cuts and joins, case by place) or the design's exact pass.
enum class ReadingMode { kText, kExact };

// The page read with the scanner's bank: blocks, lines, words and glyphs with their boxes.
// The exact pass gives one block, each line one word.
PageReading ReadPageWith(PageScanner& scanner, const PageSource& page, ReadingMode mode);

// Tells on standard error what the reading warns of (no text found, a page on its side),
// naming the page.
void WarnAboutPage(const PageReading& reading, const std::string& page);

}  // namespace lexavo::cli
