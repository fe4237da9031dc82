/*
 * Picks between the scanner's two ways of reading a page, and passes on a reading's warnings, each
 * with the page's name in front.
 */
#include "cli/page_reading.h"

#include "cli/command.h"
#include "engine/scanner/exact_reading.h"

namespace lexavo::cli {

PageReading ReadPageWith(PageScanner& scanner, const PageSource& page, ReadingMode mode) {
  if (mode == ReadingMode::kText) return scanner.read_text(&page);
  return ReadPageExactly(scanner, page);
}

void WarnAboutPage(const PageReading& reading, const std::string& page) {
  for (const std::string& warning : reading.warnings) Warn(page + ": " + warning);
}

}  // namespace lexavo::cli
