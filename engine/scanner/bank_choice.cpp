#include "engine/scanner/bank_choice.h"

#include <limits>

#include "engine/reading/glyph_matcher.h"

namespace lexavo {

namespace {

// Enough glyphs to tell a hand from a typeface, few enough to cost little beside the page.
constexpr std::size_t kSampleGlyphs = 60;

// The mean score of the bank's choice (its distance counted from both sides, with the
// glyph's place on its line) for the page's first glyphs as segmentation cut them (no cut
// search: a sample need not be read right, only weighed); none counts as the farthest.
double SampleDistance(const PatternBank& bank, const std::vector<std::vector<SegmentedLine>>& segmented) {
  GlyphMatcher matcher(bank);
  std::int64_t sum = 0;
  std::size_t glyphs = 0;
  for (const auto& block : segmented)
    for (const SegmentedLine& line : block)
      for (const LineGlyph& glyph : line.ink.glyphs) {
        if (glyphs == kSampleGlyphs) break;
        sum += matcher.choose(line.ink.ink, glyph, line.metrics).score;
        ++glyphs;
      }
  return glyphs == 0 ? std::numeric_limits<double>::max() : static_cast<double>(sum) / static_cast<double>(glyphs);
}

}  // namespace

std::size_t ChooseBankForPage(const std::vector<const PatternBank*>& candidates,
                              const std::vector<std::vector<SegmentedLine>>& segmented) {
  std::size_t best = 0;
  double best_distance = std::numeric_limits<double>::max();
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const double distance = SampleDistance(*candidates[i], segmented);
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

}  // namespace lexavo
