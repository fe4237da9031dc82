// The parts of a bank: the runs of patterns each shipped bank, or each family of one,
// added. Shipped banks are read as alternatives (scanner/bank_choice.h), so a bank keeps
// the record of which patterns came from which.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/bank/pattern_bank.h"

namespace lexavo {

// The patterns [begin, end) of a bank that one shipped bank, or one part of it, added.
struct BankPart {
  std::int32_t begin = 0;
  std::int32_t end = 0;
};

// A shipped bank may hold parts that are alternatives of their own (the families of its
// typefaces): each pattern carries its part's number in the zone entry that bank files
// keep but nothing computes or compares, 0 in a bank without parts.
constexpr std::size_t kPartZone = 4;

// Appends copies of the patterns of `from` to `bank`, numbered as part `part`.
void AppendAsPart(PatternBank& bank, const PatternBank& from, std::int32_t part);

// The parts of the patterns from `begin` on: each run of one part number.
std::vector<BankPart> PartsFrom(const PatternBank& bank, std::int32_t begin);

// A copy of `bank` without the patterns of every part but `keep`, in the bank's order.
std::unique_ptr<PatternBank> BankWithOnePart(const PatternBank& bank, const std::vector<BankPart>& parts,
                                             std::size_t keep);

}  // namespace lexavo
