// Exact reading: the glyph-by-glyph recognition pass's result as a PageReading, one block,
// each text line one word whose glyphs are the pass's character boxes (no word spaces,
// no layout). The writers of text, PDF and hOCR see it as they see text reading's.
#pragma once

#include "engine/reading/page_reading.h"
#include "engine/scanner/page_scanner.h"

namespace lexavo {

// Reads the page with the scanner's bank. A text line without glyphs stays an empty line.
// An empty page, or one that cannot be copied, gives a reading without lines. `preview` and
// `lines` (the window's) get what the pass gives them as without this, and the scanner's
// on_char_read still hears each character.
PageReading ReadPageExactly(PageScanner& scanner, const PageSource& page, Canvas* preview = nullptr,
                          LineSink* lines = nullptr);

}  // namespace lexavo
