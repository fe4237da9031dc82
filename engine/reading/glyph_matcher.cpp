#include "engine/reading/glyph_matcher.h"

#include <algorithm>

#include "engine/bank/distance_kernel.h"

namespace lexavo {

namespace {

// The characters whose class fits a box on its line.
CharSet FittingChars(const Rect& box, const LineMetrics& metrics) {
  std::array<bool, 256> class_fits{};
  constexpr TypographicClass kClasses[] = {
      TypographicClass::kAny,  TypographicClass::kXHeight,  TypographicClass::kAscender, TypographicClass::kDescender,
      TypographicClass::kTall, TypographicClass::kHighMark, TypographicClass::kLowMark,  TypographicClass::kMiddle};
  const std::int32_t contradiction = ReadingContradiction(metrics);
  for (const TypographicClass cls : kClasses)
    class_fits[static_cast<std::size_t>(cls)] = ClassMisfit(cls, box, metrics) <= contradiction;
  CharSet fitting;
  for (std::size_t ch = 0; ch < fitting.size(); ++ch)
    fitting[ch] = class_fits[static_cast<std::size_t>(ClassOf(static_cast<Char1252>(ch)))];
  return fitting;
}

// The part of a glyph's own raster (its box, `width` x `height`) stretched onto the glyph
// raster: as the design's trimming widens a box narrower than half its height, and the
// same for a box flatter than half its width, so that a bar keeps its shape.
Rect NormalisedSource(std::int32_t width, std::int32_t height) {
  Rect source{0, 0, width, height};
  if (width < height / 2) {
    const std::int32_t d = (height / 2 - width) / 2;
    source.left -= d;
    source.right += d;
  } else if (height < width / 2) {
    const std::int32_t d = (width / 2 - height) / 2;
    source.top -= d;
    source.bottom += d;
  }
  return source;
}

// A glyph whose nearest pattern lies further than this is read again with its box moved
// by a pixel: a page turned or shifted by a fraction of a pixel draws a letter's edge rows
// and columns one pixel in or out, which moves its normalised strokes by several pixels.
// (Nearer, many more glyphs of a page are read again for little: it costs a big bank's
// reading about twice the time.)
constexpr std::int32_t kRetryDistance = 25;
// A glyph larger than this either way is left as read: a pixel is little of it.
constexpr std::int32_t kMostRereadExtent = 48;
// On a straightened page a stroke (i l I 1), at least this many times as tall as wide, is
// read again from a nearer distance on, beyond an exact match: a pixel of its width is a
// quarter of it or more, and the turned page's steps add or take one. (On a level page
// its width is as the face draws it, and reading it again changes nothing.)
constexpr std::int32_t kStrokeAspect = 4;
constexpr std::int32_t kStrokeRetryDistance = 5;
// How much better than the first choice another character must score from a moved box:
// of a bank of many faces some pattern lies near one of the moved glyphs by chance (i read
// as the inverted !, l as I), while the first choice is the unmoved glyph's own reading.
constexpr std::int32_t kRereadGain = 4;

// The moves of a glyph's box it is read again with (left, top, right, bottom): each edge
// a pixel in and out, and the whole box a pixel each way, as a straightened letter's
// stepped foot or a stroke's edge a pixel over may shift it.
struct BoxMove {
  std::int32_t left, top, right, bottom;
};
constexpr BoxMove kBoxMoves[] = {{-1, 0, 0, 0},  {1, 0, 0, 0},  {0, -1, 0, 0}, {0, 1, 0, 0},
                                 {0, 0, -1, 0},  {0, 0, 1, 0},  {0, 0, 0, -1}, {0, 0, 0, 1},
                                 {-1, 0, -1, 0}, {1, 0, 1, 0},  {0, -1, 0, -1}, {0, 1, 0, 1}};

// How much better a candidate whose class does not fit the glyph's place must score than
// the best that fits to be chosen all the same: the place decides between shapes alike
// (o and O, a comma and an apostrophe), not against a shape plainly nearer than any that
// fits (a hand whose h stands lower than its other ascenders, read from a turned page).
constexpr std::int32_t kPlainlyNearer = 30;

}  // namespace

std::int32_t TwoSidedDistance(const GreyRaster& pattern, const GreyRaster& sample) {
  const std::int32_t height = std::min(pattern.height(), sample.height());
  const std::int32_t width = std::min(pattern.width(), sample.width());
  DistanceSums sums;
  if (height > 0 && pattern.width() == width && sample.width() == width) {
    // Rows follow one another in both: the whole overlap in one run.
    sums = TwoSidedSumsFast(pattern.scan_line(0), sample.scan_line(0), static_cast<std::size_t>(width) * height);
  } else {
    for (std::int32_t y = 0; y < height && width > 0; ++y) {
      const DistanceSums row = TwoSidedSumsFast(pattern.scan_line(y), sample.scan_line(y), static_cast<std::size_t>(width));
      sums.sum += row.sum;
      sums.count += row.count;
    }
  }
  return sums.count == 0 ? 254 : static_cast<std::int32_t>(sums.sum / sums.count);
}

const GreyRaster& GlyphMatcher::normalise(const InkComponents& ink, const LineGlyph& glyph) {
  for (const Normalised& kept : normalised_) {
    if (kept.ink == &ink && kept.runs == ink.runs.data() && kept.run_count == ink.runs.size() &&
        kept.glyph.box == glyph.box && kept.glyph.from == glyph.from && kept.glyph.to == glyph.to &&
        kept.glyph.components == glyph.components)
      return kept.raster;
  }
  Normalised& slot = normalised_[next_normalised_];
  next_normalised_ = (next_normalised_ + 1) % kNormalisedKept;
  // Not the glyph's until it is painted: a failure leaves the slot matching nothing.
  slot.ink = nullptr;
  GreyRaster& raster = slot.raster;
  PaintGlyph(ink, glyph, own_ink_);
  StretchCopy(raster, raster.clip_rect(), own_ink_, NormalisedSource(glyph.box.width(), glyph.box.height()));
  slot.glyph = glyph;
  slot.runs = ink.runs.data();
  slot.run_count = ink.runs.size();
  slot.ink = &ink;
  return raster;
}

std::vector<PatternBank::Candidate> GlyphMatcher::nearest(const GreyRaster& sample, std::size_t count,
                                                          std::int32_t spread) {
  return memo_.nearest(bank_, sample, count, spread);
}

GlyphChoice GlyphMatcher::choose(const InkComponents& ink, const LineGlyph& glyph, const LineMetrics& metrics) {
  return choose(ink, glyph, metrics, kAnyScore);
}

GlyphChoice GlyphMatcher::choose(const InkComponents& ink, const LineGlyph& glyph, const LineMetrics& metrics,
                                 std::int32_t worth_below) {
  const GreyRaster& sample = normalise(ink, glyph);
  // Both questions below are about this sample: the second goes on from the first.
  PatternBank::Search search(bank_, sample);
  // A match lies within the acceptance distance. Its score is the mean of that distance
  // and the two-sided one, plus a misfit that is never negative; the two-sided distance
  // is at least the smaller of the one-sided distance and 128, as it counts the same
  // pixels under the sample's ink and more of the pattern's ink, each at 128 or more where
  // the one-sided distance adds at most 63.
  const std::int32_t reach_below =
      worth_below == kAnyScore ? NearestMemo::kAnyDistance : std::min(worth_below, PatternBank::kAcceptDistance + 1);
  const std::vector<PatternBank::Candidate> candidates =
      memo_.nearest(search, kCandidates, kCandidateSpread, nullptr, reach_below);
  // No pattern passes the zone test, or none lies near enough to matter.
  if (candidates.empty()) return {};
  bool best_fits = false;
  GlyphChoice best = choose_among(candidates, sample, glyph, metrics, best_fits);
  // A mark's blob lies near any sample from the sample's side alone, and may crowd out
  // every character whose place fits: then the search asks for those characters alone.
  if (!best_fits && metrics.known && IsMark(ClassOf(best.ch))) {
    const CharSet fitting = FittingChars(glyph.box, metrics);
    bool fits = false;
    const GlyphChoice further = choose_among(memo_.nearest(search, kCandidates, kCandidateSpread, &fitting), sample,
                                             glyph, metrics, fits);
    if (fits) best = further;
  }
  if (best.distance > PatternBank::kAcceptDistance) best.ch = PatternBank::kNoMatchChar;
  return best;
}

GlyphChoice GlyphMatcher::reread(const InkComponents& ink, const LineGlyph& glyph, const LineMetrics& metrics,
                                 const GlyphChoice& first) {
  GlyphChoice best = first;
  const bool stroke = straightened_page_ && glyph.box.width() * kStrokeAspect < glyph.box.height();
  if (first.distance <= (stroke ? kStrokeRetryDistance : kRetryDistance) ||
      std::max(glyph.box.width(), glyph.box.height()) > kMostRereadExtent)
    return best;
  PaintGlyph(ink, glyph, own_ink_);
  const Rect source = NormalisedSource(glyph.box.width(), glyph.box.height());
  for (const BoxMove& move : kBoxMoves) {
    const Rect box{source.left + move.left, source.top + move.top, source.right + move.right,
                   source.bottom + move.bottom};
    if (box.width() < 2 || box.height() < 2) continue;
    StretchCopy(moved_, moved_.clip_rect(), own_ink_, box);
    // A choice scores at least the smaller of its distance and 128 (see choose), and one
    // beyond the acceptance distance reads as nothing: only patterns nearer than both
    // can better the choice, and the search stops as soon as it finds none is.
    PatternBank::Search search(bank_, moved_);
    const std::vector<PatternBank::Candidate> candidates = memo_.nearest(
        search, kCandidates, kCandidateSpread, nullptr, std::min(best.score, PatternBank::kAcceptDistance + 1));
    if (candidates.empty()) continue;
    bool fits = false;
    const GlyphChoice choice = choose_among(candidates, moved_, glyph, metrics, fits);
    if (fits && choice.score + (choice.ch == first.ch ? 0 : kRereadGain) < best.score) best = choice;
  }
  if (best.distance > PatternBank::kAcceptDistance) best.ch = PatternBank::kNoMatchChar;
  return best;
}

GlyphChoice GlyphMatcher::choose_among(const std::vector<PatternBank::Candidate>& candidates,
                                       const GreyRaster& sample, const LineGlyph& glyph, const LineMetrics& metrics,
                                       bool& best_fits) const {
  GlyphChoice best;
  GlyphChoice best_misplaced;
  best_fits = false;
  const std::int32_t contradiction = ReadingContradiction(metrics);
  for (const PatternBank::Candidate& candidate : candidates) {
    const std::int32_t two_sided = TwoSidedDistance(bank_.pattern(candidate.index).raster, sample);
    const std::int32_t misfit = ClassMisfit(ClassOf(candidate.ch), glyph.box, metrics);
    const bool fits = misfit <= contradiction;
    // Within its class a glyph may still sit better for one candidate than another (s
    // and S of a face whose capitals are short): the misfit counts, gently.
    const std::int32_t score = (candidate.distance + two_sided) / 2 + (fits ? misfit / 2 : 0);
    if (!fits && score < best_misplaced.score) best_misplaced = {candidate.ch, candidate.distance, score};
    // A candidate whose class fits the glyph's place beats every one that does not, but
    // for one plainly nearer (below).
    if (best_fits && !fits) continue;
    if ((fits && !best_fits) || score < best.score) {
      best = {candidate.ch, candidate.distance, score};
      best_fits = fits;
    }
  }
  // It counts as fitting, scored by what it had to better.
  if (best_fits && best_misplaced.score + kPlainlyNearer < best.score)
    best = {best_misplaced.ch, best_misplaced.distance, best_misplaced.score + kPlainlyNearer};
  return best;
}

std::int32_t GlyphMatcher::distance_to(const InkComponents& ink, const LineGlyph& glyph, Char1252 ch) {
  const GreyRaster& sample = normalise(ink, glyph);
  std::int32_t best = 254;
  for (std::int32_t i = bank_.index_of_char(ch); i >= 0; i = bank_.index_of_char_from(i + 1, ch)) {
    const Pattern& pattern = bank_.pattern(i);
    best = std::min(best, (pattern.distance(sample) + TwoSidedDistance(pattern.raster, sample)) / 2);
  }
  return best;
}

}  // namespace lexavo
