// Banks shipped with the program, read as alternatives: the hand-printed capitals of the
// sample sheet and the common typed faces explain each other's glyphs just well enough to
// take some of them, so a page is read with the one shipped bank that fits it (and every
// pattern the user added), never with all of them at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/page_layout.h"
#include "engine/pattern_bank.h"

namespace lexavo {

// The patterns [begin, end) of a bank that one shipped bank file added.
struct BankPart {
  std::int32_t begin = 0;
  std::int32_t end = 0;
};

// A copy of `bank` without the patterns of every part but `keep`, in the bank's order.
std::unique_ptr<PatternBank> BankWithOnePart(const PatternBank& bank, const std::vector<BankPart>& parts,
                                             std::size_t keep);

// The bank of `candidates` that fits the page best: each reads the page's first few text
// lines, and the one whose glyphs lie nearest its patterns on average wins (the first of
// equals). The first one for a page without text.
std::size_t ChooseBankForPage(const std::vector<const PatternBank*>& candidates, const PageLayout& layout);

}  // namespace lexavo
