// The plain recognition pass's result as a PageReading: one block, each text line one word
// whose glyphs are the pass's character boxes. Stands in for text reading's own structure
// (word gaps, blocks) until that fills PageReading itself; the writers of PDF and hOCR
// only see the PageReading.
#pragma once

#include "engine/reading/page_reading.h"
#include "engine/scanner/page_scanner.h"

namespace lexavo {

// Reads the page with the scanner's bank. A text line without glyphs stays an empty line.
// An empty page, or one that cannot be copied, gives a reading without lines. `preview` and
// `lines` (the window's) get what the pass gives them as without this, and the scanner's
// on_char_read still hears each character.
PageReading ReadPageBoxes(PageScanner& scanner, const PageSource& page, Canvas* preview = nullptr,
                          LineSink* lines = nullptr);

}  // namespace lexavo
