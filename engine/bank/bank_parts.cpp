/*
 * Marks patterns with a part number as they are appended, finds the runs again from those numbers,
 * and copies a bank with the other runs left out.
 */
#include "engine/bank/bank_parts.h"

#include <algorithm>
#include <utility>

namespace lexavo {

void AppendAsPart(PatternBank& bank, const PatternBank& from, std::int32_t part) {
  for (std::int32_t i = 0; i < from.size(); ++i) {
    auto pattern = std::make_unique<Pattern>(from.pattern(i));
    pattern->zones[kPartZone] = part;
    bank.add(std::move(pattern));
  }
}

std::vector<BankPart> PartsFrom(const PatternBank& bank, std::int32_t begin) {
  std::vector<BankPart> parts;
  for (std::int32_t i = begin; i < bank.size(); ++i) {
    // Only neighbours are compared: from 0, the numbers 1 1 2 1 give [0, 2), [2, 3) and [3, 4),
    // while adjacent runs of equal number merge.
    if (parts.empty() || bank.pattern(i).zones[kPartZone] != bank.pattern(i - 1).zones[kPartZone]) {
      parts.push_back({i, i + 1});
    } else {
      parts.back().end = i + 1;
    }
  }
  return parts;
}

std::unique_ptr<PatternBank> BankWithOnePart(const PatternBank& bank, const std::vector<BankPart>& parts,
                                             std::size_t keep) {
  // Patterns that lie in no part are never marked, so they stay in the copy whatever `keep` is.
  std::vector<bool> left_out(static_cast<std::size_t>(bank.size()), false);
  for (std::size_t p = 0; p < parts.size(); ++p) {
    if (p == keep) continue;
    for (std::int32_t i = parts[p].begin; i < parts[p].end && i < bank.size(); ++i)
      left_out[static_cast<std::size_t>(i)] = true;
  }
  auto copy = std::make_unique<PatternBank>(bank.pattern_size());
  copy->reserve(static_cast<std::size_t>(std::count(left_out.begin(), left_out.end(), false)));
  for (std::int32_t i = 0; i < bank.size(); ++i) {
    if (!left_out[static_cast<std::size_t>(i)]) copy->add_copy(bank, i);
  }
  return copy;
}

}  // namespace lexavo
