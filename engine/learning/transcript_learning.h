// Learning a page from its transcription: the page's lines are paired with the text's
// lines, each line's glyphs aligned with its characters, and every glyph placed with
// confidence is learned through the bank's own Learn. Nothing placed without confidence is
// learned, so a transcription of another page teaches the bank nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/bank/pattern_bank.h"
#include "engine/base/host.h"
#include "engine/layout/page_layout.h"
#include "engine/raster/grey_raster.h"

namespace lexavo {

struct TranscriptReport {
  std::int32_t page_lines = 0;       // text lines found on the page
  std::int32_t learned = 0;          // glyphs learned
  std::int32_t left_out = 0;         // characters of the paired lines not learned
  std::int32_t text_lines_used = 0;  // transcription lines up to the page's last paired one
  // 1-based page lines of which nothing could be placed, with the transcription line
  // (1-based, 0 when none) each was paired with.
  std::vector<std::pair<std::int32_t, std::int32_t>> unplaced;
};

// Learns the glyphs of the page `layout` holds (its lines in reading order) under the
// characters of `texts` (the transcription's lines from where this page starts; lines
// after the page's own are left for the next page). `progress` is told of each of the
// page's lines in each of the three rounds (lone glyphs, then the rest twice); a stop
// there keeps what was learned so far.
TranscriptReport LearnTranscript(PatternBank& bank, const PageLayout& layout, const std::vector<std::string>& texts,
                                 bool slow, std::int32_t tolerance, const LineProgress& progress = {});

}  // namespace lexavo
