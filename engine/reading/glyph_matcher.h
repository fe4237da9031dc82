// Reads one glyph of a text line: normalises its own ink into a 64 x 64 glyph, asks the
// bank for its few nearest characters, and picks among them with a distance that counts
// both sides' ink and with the place of the glyph on its line.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/bank/nearest_memo.h"
#include "engine/bank/pattern_bank.h"
#include "engine/raster/grey_raster.h"
#include "engine/reading/line_glyphs.h"
#include "engine/reading/typographic_class.h"

namespace lexavo {

// Mean misfit of pattern and sample counted from both sides: the pattern's grey under the
// sample's ink, and the pattern's darkness where the sample has none, over the pixels
// that are ink in either. 0 for a perfect fit, at most 254.
std::int32_t TwoSidedDistance(const GreyRaster& pattern, const GreyRaster& sample);

struct GlyphChoice {
  Char1252 ch = PatternBank::kNoMatchChar;
  std::int32_t distance = 254;  // the bank's distance of the chosen pattern
  std::int32_t score = 254;     // what the choice was ranked by; lower is surer
};

class GlyphMatcher {
 public:
  // How many of the bank's nearest characters are weighed.
  static constexpr std::size_t kCandidates = 4;
  // How much further than the nearest a candidate may lie: beyond it neither the other
  // side's ink nor the place on the line turns the order round.
  static constexpr std::int32_t kCandidateSpread = 20;

  // `straightened_page`: the glyphs come from a page turned level, whose letters' edges
  // step a pixel off here and there (see reread).
  explicit GlyphMatcher(const PatternBank& bank, bool straightened_page = false)
      : bank_(bank), straightened_page_(straightened_page) {}

  // The glyph's ink stretched onto the 64 x 64 glyph raster: narrow glyphs are widened and
  // flat ones heightened around their centre first, so that a bar keeps its shape.
  const GreyRaster& normalise(const InkComponents& ink, const LineGlyph& glyph);

  // The character the bank reads the glyph as on its line, or kNoMatchChar.
  GlyphChoice choose(const InkComponents& ink, const LineGlyph& glyph, const LineMetrics& metrics);
  // The same for a caller that wants only a match scoring below `worth_below`: anything
  // else may come back as a plain GlyphChoice{} (no match, scoring 254), found without the
  // bank's full answer. A choice scores at least the smaller of the bank's nearest
  // distance and 128, so no pattern nearer than that bound means no such match.
  GlyphChoice choose(const InkComponents& ink, const LineGlyph& glyph, const LineMetrics& metrics,
                     std::int32_t worth_below);
  // A worth_below that wants every choice as it is, a match or not.
  static constexpr std::int32_t kAnyScore = std::numeric_limits<std::int32_t>::max();

  // A small glyph read as `first` (by choose) whose nearest pattern is not near (on a
  // straightened page, a stroke not matched exactly), read again with each edge of its
  // box, and the whole box, moved a pixel: the choice, of those whose class fits the
  // glyph's place, that scores lowest (another character by a margin). A page turned or
  // shifted by a fraction of a pixel draws a letter's edge rows and columns a pixel in or
  // out, and that moves its normalised strokes by several pixels.
  GlyphChoice reread(const InkComponents& ink, const LineGlyph& glyph, const LineMetrics& metrics,
                     const GlyphChoice& first);

  // The nearest distance of the glyph to a pattern of `ch`, both sides counted; 254 when
  // the bank holds none.
  std::int32_t distance_to(const InkComponents& ink, const LineGlyph& glyph, Char1252 ch);

  const PatternBank& bank() const { return bank_; }

  // bank().nearest of a normalised glyph, each sample asked of the bank once (NearestMemo).
  std::vector<PatternBank::Candidate> nearest(const GreyRaster& sample, std::size_t count,
                                              std::int32_t spread = 255);

 private:
  // The best of the candidates for the glyph on its line; `best_fits` tells whether its
  // class fits the glyph's place, or it lies plainly nearer than any candidate that does.
  GlyphChoice choose_among(const std::vector<PatternBank::Candidate>& candidates, const GreyRaster& sample,
                           const LineGlyph& glyph, const LineMetrics& metrics, bool& best_fits) const;

  // A glyph normalised lately: the aligner of a transcript asks about each glyph for
  // every character near it, by turns with the glyph joined to its neighbour. A line's ink
  // stays as it is while its glyphs are read, so the ink's place and the glyph name it.
  struct Normalised {
    const InkComponents* ink = nullptr;
    const InkRun* runs = nullptr;
    std::size_t run_count = 0;
    LineGlyph glyph;
    GreyRaster raster{64, 64};
  };
  static constexpr std::size_t kNormalisedKept = 4;

  const PatternBank& bank_;
  bool straightened_page_;
  GreyRaster own_ink_;
  GreyRaster moved_{64, 64};
  std::array<Normalised, kNormalisedKept> normalised_;
  std::size_t next_normalised_ = 0;
  NearestMemo memo_;
};

}  // namespace lexavo
