// The page scanner's banks: its bank file operations, whose errors reach the caller
// unchanged, the record of which patterns the shipped banks added, and the choice of the
// bank (shipped part, straightened-page patterns) that reads a page.
#include "engine/scanner/page_scanner.h"

#include <memory>
#include <vector>

#include "engine/bank/step_tolerant_bank.h"
#include "engine/scanner/bank_choice.h"

namespace lexavo {

void PageScanner::load_bank(const std::string& file_name) { bank_.load_from_file(file_name); }

void PageScanner::load_shipped_bank(const std::string& file_name) {
  const std::int32_t begin = bank_.size();
  bank_.load_from_file(file_name);
  // Only patterns from `begin` on are split, so those loaded or learned earlier belong to no part
  // and stay in every part's bank. With 10 patterns before and 30 added, 20 of part 0 and then 10
  // of part 1, this gives [10, 30) and [30, 40).
  const std::vector<BankPart> parts = PartsFrom(bank_, begin);
  shipped_parts_.insert(shipped_parts_.end(), parts.begin(), parts.end());
}

void PageScanner::copy_bank_from(const PageScanner& other) {
  bank_.clear();
  bank_.reserve(static_cast<std::size_t>(other.bank_.size()));
  // Copying in index order keeps each pattern's position, which the index ranges taken over below
  // depend on.
  for (std::int32_t i = 0; i < other.bank_.size(); ++i) bank_.add_copy(other.bank_, i);
  shipped_parts_ = other.shipped_parts_;
}

PatternBank& PageScanner::bank_for_page(const std::vector<std::vector<SegmentedLine>>& segmented) {
  if (!chooses_shipped_bank()) return bank_;
  // Building the part banks copies patterns, so they are kept until the number of parts or the
  // bank's generation differs from what they were made for.
  if (part_banks_.size() != shipped_parts_.size() || part_banks_generation_ != bank_.generation()) {
    part_banks_.clear();
    for (std::size_t part = 0; part < shipped_parts_.size(); ++part)
      part_banks_.push_back(BankWithOnePart(bank_, shipped_parts_, part));
    part_banks_generation_ = bank_.generation();
  }
  std::vector<const PatternBank*> candidates;
  for (const auto& bank : part_banks_) candidates.push_back(bank.get());
  // Candidates stand in the order of `part_banks_`, so the chosen index fits both. The scanner
  // keeps ownership, and the reference lasts only until the next rebuild.
  return *part_banks_[ChooseBankForPage(candidates, segmented)];
}

PatternBank& PageScanner::bank_for_layout(const PageLayout& layout,
                                          const std::vector<std::vector<SegmentedLine>>& segmented) {
  PatternBank& bank = bank_for_page(segmented);
  if (!layout.straightened) return bank;
  if (!step_tolerant_bank_ || step_tolerant_generation_ != bank.generation()) {
    step_tolerant_bank_ = StepTolerantBank(bank);
    step_tolerant_generation_ = bank.generation();
  }
  return *step_tolerant_bank_;
}

void PageScanner::save_bank(const std::string& file_name) { bank_.save_to_file(file_name); }

}  // namespace lexavo
