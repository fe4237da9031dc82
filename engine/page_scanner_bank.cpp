// The page scanner's bank file operations: plain forwards to its bank, whose errors reach
// the caller unchanged.
#include "engine/page_scanner.h"

namespace lexavo {

void PageScanner::load_bank(const std::string& file_name) { bank_.load_from_file(file_name); }

void PageScanner::save_bank(const std::string& file_name) { bank_.save_to_file(file_name); }

}  // namespace lexavo
