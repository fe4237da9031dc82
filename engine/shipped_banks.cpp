#include "engine/shipped_banks.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/glyph_matcher.h"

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
