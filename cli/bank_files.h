// Which bank files a command starts from.
#pragma once

#include <string>
#include <vector>

#include "engine/page_scanner.h"

namespace lexavo::cli {

// "Default.OCR" beside the running program, or in the install's share/lexavo.
std::string DefaultBankPath();

// Appends each file's patterns to the scanner's bank, in order. Without any file, loads
// the default bank when it exists, and warns when it does not (every glyph then reads
// "~"). Raises std::runtime_error naming the file that cannot be loaded.
void LoadReadingBanks(PageScanner& scanner, const std::vector<std::string>& files);

}  // namespace lexavo::cli
