// Aligns a text line's glyphs with the characters of its transcription. A glyph may stand
// for one character or for several that touch (a cursive word), and two glyphs for one
// character that fell apart, or for several whose first letter fell apart where its
// columns meet the rest. Costs come from the bank's distances where it knows a character,
// and from the glyphs' widths and places on the line (the typographic classes) where it
// does not.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bank/pattern_bank.h"
#include "engine/raster/grey_raster.h"
#include "engine/reading/glyph_matcher.h"
#include "engine/reading/line_glyphs.h"
#include "engine/reading/typographic_class.h"

namespace lexavo {

// One step of a line's alignment: `glyphs` glyphs from `first_glyph` on stand for `chars`
// characters from `first_char` on. A step with 0 glyphs is a character without ink, one
// with 0 characters a glyph the transcription does not name.
struct AlignmentStep {
  std::int32_t first_glyph = 0;
  std::int32_t glyphs = 0;
  std::int32_t first_char = 0;
  std::int32_t chars = 0;
  std::int32_t cost = 0;
};

// Aligns one line's glyphs with its text, keeping what it learns of them (their places,
// widths, samples and distances) from one alignment to the next while the bank grows;
// and answers what its learner asks of a glyph placed as a character.
class LineAligner {
 public:
  // `spaces` holds, per gap between the line's glyphs, whether it is a word space; when
  // it holds none, the alignment takes no word spaces into account.
  LineAligner(const PatternBank& bank, const LineInk& line, const LineMetrics& metrics, const std::string& text,
              std::vector<bool> spaces = {});

  // The cheapest alignment of all the line's glyphs with all its characters, in order.
  std::vector<AlignmentStep> align();
  // Frees the glyphs' samples align keeps: a page's lines each keep an aligner, and
  // their samples would add up.
  void forget_samples() { samples_.clear(); }
  // The characters aligned: the text without its spaces and controls, which hold no ink.
  const std::string& text() const { return text_; }

  // The expected width of the characters [first, first + count) in pixels.
  double expected_width(std::int32_t first, std::int32_t count) const;
  // How far the glyph's width lies from that of the characters [first, first + count):
  // 100 x |ln(ratio)|.
  std::int32_t width_cost(const LineGlyph& glyph, std::int32_t first, std::int32_t count) const;
  // True when the glyph's place on the line fits the characters [first, first + count):
  // one character's class, or the class several make together.
  bool place_fits(const LineGlyph& glyph, std::int32_t first, std::int32_t count) const;
  // The cost of reading `glyph` as the character at `index` of the text (0 is a perfect
  // fit; leaving out a glyph and a character costs 160).
  std::int32_t single_cost(const LineGlyph& glyph, std::int32_t index);

  // The bank's distance of the glyph to its nearest pattern of `ch`; 254 without one.
  std::int32_t bank_distance(const LineGlyph& glyph, Char1252 ch);
  // True when the bank reads the glyph as `ch`, or nearly: `ch` is among its nearest few
  // characters, within the accepted distance and close to the nearest one.
  bool bank_reads_as(const LineGlyph& glyph, Char1252 ch);
  // The same of the line's glyph `index`, its sample kept as align keeps it.
  bool glyph_reads_as(std::int32_t index, Char1252 ch);
  // The glyph normalised as the bank's distances above take it; the last few asked are
  // kept, so a glyph just weighed is not normalised again to be learned.
  const GreyRaster& normalised(const LineGlyph& glyph) { return matcher_.normalise(line_.ink, glyph); }

 private:
  // How a glyph's place and width fit one character, each capped.
  struct PlaceFit {
    std::int32_t misfit = 0;
    std::int32_t width = 0;
    // The cost of reading the glyph as the character when the bank holds no pattern of it.
    std::int32_t unknown_char_cost() const;
    // What the place and width add to the bank's distance when it does.
    std::int32_t place_cost() const;
  };
  // What the bank's distances weigh of a sample besides its pixels.
  struct SampleMeasures {
    SampleInk ink;
    SampleSummary summary;
  };
  // The alignment's table of cells (glyphs, characters) aligned so far.
  class Table;

  PlaceFit place_fit(const Rect& box, std::int32_t index) const;
  // The class the characters [first, first + count) make together: reaching up when one
  // does, down when one does; kAny when none is a letter.
  TypographicClass run_class(std::int32_t first, std::int32_t count) const;

  // What placing characters from `first_char` on glyphs from `first_glyph` on costs for the
  // word spaces: whether one stands before each, and for `chars` characters on one glyph,
  // whether one lies within.
  std::int32_t space_cost(std::int32_t first_glyph, std::int32_t first_char, std::int32_t chars) const;
  // Of that, the cost of the word spaces within `chars` characters on one glyph.
  std::int32_t space_within_cost(std::int32_t first_char, std::int32_t chars) const;

  // The first character weighed against glyph `i` in align: only characters near the
  // glyph's share of the line are.
  std::int32_t first_near(std::int32_t i) const;
  std::int32_t near_columns() const { return 2 * band_ + 1; }
  bool is_near(std::int32_t i, std::int32_t j) const;
  // The place of glyph `i` and near character `j` in the per-cell costs below.
  std::size_t near_cell(std::int32_t i, std::int32_t j) const;

  // What of the alignment's costs the bank does not change, found in the first align and
  // kept for the later ones (the bank grows between them, the line does not).
  void prepare_place_costs();
  // Forgets the distances found for characters whose patterns have changed since the
  // last align.
  void forget_changed_distances();
  // Lists the bank's patterns by character, as they stand for this align.
  void index_patterns_by_char();
  // Takes every step of the alignment into the table, row by row.
  void fill(Table& table);
  // A glyph (or two joined) standing for one character from cell (i, j) on: the bank's
  // distance is measured only as far as it could still win the cell it steps into, so the
  // cheap steps into a cell are all taken first.
  void relax_near(Table& table, std::int32_t i, std::int32_t j, std::int32_t glyphs);
  // The steps from row i that need no distance: a glyph left out, or standing for a run.
  void relax_cheap(Table& table, std::int32_t i);

  // single_cost of glyph `i` (or of it joined to the next) and character `j` within the band
  // when it lies below `reach`; otherwise some value not below it. Its distance is measured
  // only as far as the reach needs, and kept while the character's patterns stay.
  std::int32_t near_single_cost(std::int32_t i, std::int32_t j, bool joined, std::int32_t reach);
  // The sample of glyph `slot` (a glyph, then a joined glyph), normalised once and kept
  // until forget_samples.
  const GreyRaster& sample_of(std::size_t slot);
  bool reads_as(const GreyRaster& sample, Char1252 ch);
  SampleMeasures measures_of(const GreyRaster& sample) const;
  // The smallest distance of the sample to the patterns `indices` name when it lies below
  // `below`; otherwise some value not below it (254 without any pattern).
  std::int32_t nearest_among(const GreyRaster& sample, const SampleMeasures& measures, const std::int32_t* indices,
                             std::size_t count, std::int32_t below) const;

  const PatternBank& bank_;
  const LineInk& line_;
  LineMetrics metrics_;
  std::string text_;
  std::vector<LineGlyph> glyphs_;
  std::vector<LineGlyph> joined_;               // glyph i joined to glyph i + 1
  std::vector<TypographicClass> char_classes_;  // per character of the text
  std::int32_t band_ = 0;
  // Per glyph and near character (first_near on): the place fits of the glyph and of the
  // joined glyph, and the cost of the glyph standing for runs of 2 .. kMaxCharsPerGlyph
  // characters from there, word spaces counted.
  std::vector<PlaceFit> place_fits_;
  std::vector<PlaceFit> joined_place_fits_;
  std::vector<std::int32_t> run_costs_;
  std::vector<std::int32_t> joined_run_costs_;  // the same for the glyph joined to the next
  // Within one align, while the bank stays as it is: each character's patterns (the
  // indices from char_first_[ch] to char_first_[ch + 1] of char_patterns_).
  std::array<std::int32_t, 257> char_first_{};
  std::vector<std::int32_t> char_patterns_;
  // Per glyph (then per joined glyph) and character the distance found, a floor under it,
  // or nothing (kUnknownDistance in glyph_alignment.cpp); it holds from one align to the
  // next while the bank's patterns of the character stay as they were
  // (distance_generations_). And per glyph (then joined glyph) its sample's measures.
  std::vector<std::int16_t> near_distances_;
  std::array<std::uint64_t, 256> distance_generations_{};
  std::vector<GreyRaster> samples_;
  std::vector<SampleMeasures> sample_measures_;
  std::vector<bool> sample_measured_;
  std::vector<double> width_before_;  // prefix sums of the characters' expected widths
  std::vector<bool> glyph_spaces_;    // per glyph gap, a word space; empty when unknown
  std::vector<bool> space_before_;    // per character, a space before it in the text
  std::vector<std::int32_t> spaces_up_to_;  // prefix counts of space_before_
  GlyphMatcher matcher_;
};

}  // namespace lexavo
