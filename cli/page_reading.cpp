#include "cli/page_reading.h"

#include "engine/plain_page_reading.h"

namespace lexavo::cli {

PageReading ReadPageWith(PageScanner& scanner, const PageSource& page, ReadingMode mode) {
  if (mode == ReadingMode::kText) return scanner.read_text(&page);
  return ReadPageBoxes(scanner, page);
}

}  // namespace lexavo::cli
