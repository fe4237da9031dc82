// The plain recognition pass's result as a PageReading: one block, each text line one word
// whose glyphs are the pass's character boxes. Stands in for text reading's own structure
// (word gaps, blocks) until that fills PageReading itself; the writers of PDF and hOCR
// only see the PageReading.
#pragma once

#include "engine/page_reading.h"
#include "engine/page_scanner.h"

namespace lexavo {

// Reads the page with the scanner's bank. A text line without glyphs stays an empty line.
// An empty page, or one that cannot be copied, gives a reading without lines.
PageReading ReadPageBoxes(PageScanner& scanner, const PageSource& page);

}  // namespace lexavo
