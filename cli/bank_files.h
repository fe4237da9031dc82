// Which bank files a command starts from.
#pragma once

#include <string>
#include <vector>

#include "engine/scanner/page_scanner.h"

namespace lexavo::cli {

// The banks shipped with the program, in loading order: "Default.OCR" (the sample sheet's
// hand-printed capitals) and "Typed.OCR" (common typed faces), each beside the running
// program or in the install's share/lexavo.
std::vector<std::string> ShippedBankPaths();

// Appends each file's patterns to the scanner's bank, in order. Without any file, loads
// each shipped bank that exists, as shipped (text reading takes the one that fits each
// page), and warns when none does (every glyph then reads "~"). Raises
// std::runtime_error naming the file that cannot be loaded.
void LoadReadingBanks(PageScanner& scanner, const std::vector<std::string>& files);

}  // namespace lexavo::cli
