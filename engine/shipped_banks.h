// Banks shipped with the program, read as alternatives: the hand-printed capitals of the
// sample sheet and the common typed faces explain each other's glyphs just well enough to
// take some of them, so a page is read with the one shipped bank that fits it (and every
// pattern the user added), never with all of them at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/pattern_bank.h"
#include "engine/text_reader.h"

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

// The bank of `candidates` that fits the page best: each reads a sample of the page's
// first glyphs (of `segmented`, as SegmentPage cuts the page), and the one
// whose patterns lie nearest them on average wins (the first of equals). The first one
// for a page without text.
std::size_t ChooseBankForPage(const std::vector<const PatternBank*>& candidates,
                              const std::vector<std::vector<SegmentedLine>>& segmented);

}  // namespace lexavo
