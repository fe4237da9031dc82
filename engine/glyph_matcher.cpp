/*
 * Recognises a glyph by scaling its ink into glyph_, taking the nearest candidates from the bank
 * and rescoring them with a distance that looks at the ink of both sides. Choose and DistanceTo
 * both start with Normalise, which overwrites own_ink_ and glyph_, so the raster it returns holds
 * only until the next call and one matcher must not be used by two threads at once.
 */
#include "engine/glyph_matcher.h"

#include <algorithm>

namespace lexavo {

namespace {

// Pattern pixels darker than this are its ink.
constexpr std::uint8_t kPatternInk = 128;

}  // namespace

std::int32_t TwoSidedDistance(const GreyRaster& pattern, const GreyRaster& sample) {
  std::int64_t sum = 0;
  std::int64_t count = 0;
  const std::int32_t height = std::min(pattern.Height(), sample.Height());
  const std::int32_t width = std::min(pattern.Width(), sample.Width());
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* p = pattern.ScanLine(y);
    const std::uint8_t* s = sample.ScanLine(y);
    for (std::int32_t x = 0; x < width; ++x) {
      const bool sample_ink = s[x] == kInk;
      const bool pattern_ink = p[x] < kPatternInk;
      // Sample ink costs the pattern's grey value there, and pattern ink under blank sample costs
      // its darkness. Pixels blank in both are not counted, so empty margins do not dilute the
      // mean.
      sum += sample_ink ? p[x] : (pattern_ink ? kWhite - p[x] : 0);
      count += (sample_ink || pattern_ink) ? 1 : 0;
    }
  }
  return count == 0 ? 254 : static_cast<std::int32_t>(sum / count);
}

const GreyRaster& GlyphMatcher::Normalise(const InkComponents& ink, const LineGlyph& glyph) {
  PaintGlyph(ink, glyph, own_ink_);
  const std::int32_t width = glyph.box.Width();
  const std::int32_t height = glyph.box.Height();
  Rect source{0, 0, width, height};
  // As the design's trimming widens a box narrower than half its height, and the same
  // for a box flatter than half its width.
  if (width < height / 2) {
    // For a 10 by 40 box d is 5, so the source spans -5..15 and the stroke is not stretched to the
    // full width.
    const std::int32_t d = (height / 2 - width) / 2;
    source.Left -= d;
    source.Right += d;
  } else if (height < width / 2) {
    const std::int32_t d = (width / 2 - height) / 2;
    source.Top -= d;
    source.Bottom += d;
  }
  StretchCopy(glyph_, glyph_.ClipRect(), own_ink_, source);
  return glyph_;
}

GlyphChoice GlyphMatcher::Choose(const InkComponents& ink, const LineGlyph& glyph, const LineMetrics& metrics) {
  const GreyRaster& sample = Normalise(ink, glyph);
  const std::vector<PatternBank::Candidate> candidates = bank_.nearest(sample, kCandidates);
  GlyphChoice best;
  bool best_fits = false;
  for (const PatternBank::Candidate& candidate : candidates) {
    const std::int32_t two_sided = TwoSidedDistance(bank_.pattern(candidate.index).Raster, sample);
    const std::int32_t score = (candidate.distance + two_sided) / 2;
    const bool fits = ClassMisfit(ClassOf(candidate.ch), glyph.box, metrics) <= kClassContradiction;
    // A candidate whose class fits the glyph's place beats every one that does not.
    if (best_fits && !fits) continue;
    // A fitting candidate scoring 90 replaces a misfit scoring 50. Between equals in fit the lower
    // score wins, and a tie keeps the earlier candidate.
    if ((fits && !best_fits) || score < best.score) {
      best = {candidate.ch, candidate.distance, score};
      best_fits = fits;
    }
  }
  // Acceptance tests the bank's distance, not the averaged score; a rejected winner keeps both
  // numbers and no runner-up is tried.
  if (best.distance > PatternBank::kAcceptDistance) best.ch = PatternBank::NoMatchChar;
  return best;
}

std::int32_t GlyphMatcher::DistanceTo(const InkComponents& ink, const LineGlyph& glyph, Char1252 ch) {
  const GreyRaster& sample = Normalise(ink, glyph);
  std::int32_t best = 254;
  // Visits the patterns of ch until the index turns negative; with none, the result stays 254.
  for (std::int32_t i = bank_.IndexOfChar(ch); i >= 0; i = bank_.IndexOfCharFrom(i + 1, ch)) {
    const Pattern& pattern = bank_.pattern(i);
    best = std::min(best, (pattern.Distance(sample) + TwoSidedDistance(pattern.Raster, sample)) / 2);
  }
  return best;
}

}  // namespace lexavo
