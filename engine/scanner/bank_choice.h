// Banks shipped with the program, read as alternatives: the hand-printed capitals of the
// sample sheet and the common typed faces explain each other's glyphs just well enough to
// take some of them, so a page is read with the one shipped bank that fits it (and every
// pattern the user added), never with all of them at once.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/bank/pattern_bank.h"
#include "engine/reading/text_reader.h"

namespace lexavo {

// The bank of `candidates` that fits the page best: each reads a sample of the page's
// first glyphs (of `segmented`, as SegmentPage cuts the page), and the one
// whose choices for them score best on average wins (the first of equals). The first one
// for a page without text.
std::size_t ChooseBankForPage(const std::vector<const PatternBank*>& candidates,
                              const std::vector<std::vector<SegmentedLine>>& segmented);

}  // namespace lexavo
