// The page scanner's bank file operations: plain forwards to its bank, whose errors reach
// the caller unchanged.
#include "page_scanner.h"

namespace lexavo {

void PageScanner::LoadBank(const std::string& file_name) { Bank.LoadFromFile(file_name); }

void PageScanner::SaveBank(const std::string& file_name) { Bank.SaveToFile(file_name); }

}  // namespace lexavo
