// The page scanner's bank file operations: forwards to its bank, whose errors reach the
// caller unchanged, and the record of which patterns the shipped banks added.
#include "engine/page_scanner.h"

#include <memory>
#include <utility>
#include <vector>

namespace lexavo {

void PageScanner::load_bank(const std::string& file_name) { bank_.load_from_file(file_name); }

void PageScanner::load_shipped_bank(const std::string& file_name) {
  const std::int32_t begin = bank_.size();
  bank_.load_from_file(file_name);
  shipped_parts_.push_back({begin, bank_.size()});
}

void PageScanner::copy_bank_from(const PageScanner& other) {
  bank_.clear();
  for (std::int32_t i = 0; i < other.bank_.size(); ++i) bank_.add(std::make_unique<Pattern>(other.bank_.pattern(i)));
  shipped_parts_ = other.shipped_parts_;
}

std::unique_ptr<PatternBank> PageScanner::bank_for_page(const PageLayout& layout) const {
  if (!chooses_shipped_bank()) return nullptr;
  std::vector<std::unique_ptr<PatternBank>> banks;
  std::vector<const PatternBank*> candidates;
  for (std::size_t part = 0; part < shipped_parts_.size(); ++part) {
    banks.push_back(BankWithOnePart(bank_, shipped_parts_, part));
    candidates.push_back(banks.back().get());
  }
  return std::move(banks[ChooseBankForPage(candidates, layout)]);
}

void PageScanner::save_bank(const std::string& file_name) { bank_.save_to_file(file_name); }

}  // namespace lexavo
