#include "engine/learning/transcript_learning.h"

#include <algorithm>
#include <array>
#include <memory>

#include "engine/learning/glyph_alignment.h"
#include "engine/learning/line_pairing.h"
#include "engine/reading/glyph_cutting.h"
#include "engine/reading/glyph_matcher.h"
#include "engine/reading/text_reader.h"
#include "engine/reading/word_gaps.h"

namespace lexavo {

namespace {

// A glyph learned without the bank's word must be no further than this from its expected
// width (100 x |ln ratio|: a factor of about 4).
constexpr std::int32_t kPlausibleWidthCost = 140;
// A line whose characters stand where their classes put them less often than this (in
// percent) is not the line the text says: the right text fits 85 to 100% of its
// characters (a hand varies most), another line of prose about two thirds.
constexpr std::int32_t kMinPlaceAgreement = 80;
constexpr std::int32_t kMinPlaceAgreementAlone = 90;
// Where the bank knows the characters of a line, it must read most of them so too (in
// percent); a line that is not what the text says agrees in only a few places.
constexpr std::int32_t kMinBankAgreement = 75;
// A glyph that stands alone for its character, anchored on both sides, is learned when it
// lies this near a pattern of its character even if the bank would read it otherwise:
// letters of one height and stem (l I 1 !) lie close together, and a character learned
// from one poor sample would otherwise never learn from its good ones.
constexpr std::int32_t kNearEnoughAlone = PatternBank::kAcceptDistance * 4 / 5;

// A sample placed with confidence but further than this from every pattern of its
// character is another form of it (a hand's second h, a face's alternate glyphs) and
// starts a pattern of its own: blended, two forms make one pattern that fits neither.
constexpr std::int32_t kBlendDistance = 40;

// A glyph placed with confidence that lies further than this from whatever the bank would
// read it as is a form of its character the bank has not met (a letter cut from joined
// writing without the stroke that a lone one ends in, or the other way round): it starts
// a pattern of its own, as the bank holds nothing it contradicts.
constexpr std::int32_t kNewFormDistance = 60;

// A character the bank knew nothing of before the page is judged by the bank only once the
// page has taught it this many samples: its first sample may be a poor one (cut at the
// wrong place, or a glyph misplaced), and alone it would keep out every good one after it.
constexpr std::int32_t kFewSamples = 3;

// What the page has taught so far, shared by its lines.
struct PageTeaching {
  std::array<bool, 256> known_before{};   // characters the bank held before the page
  std::array<std::int32_t, 256> taught{};  // samples learned from the page, per character

  bool bank_judges(const PatternBank& bank, Char1252 ch) const {
    return bank.index_of_char(ch) >= 0 && (known_before[ch] || taught[ch] >= kFewSamples);
  }
};

class LineLearner {
 public:
  LineLearner(PatternBank& bank, PageTeaching& teaching, const SegmentedLine& line, const std::string& text,
              std::vector<bool> spaces, bool slow, std::int32_t tolerance)
      : bank_(bank),
        teaching_(teaching),
        line_(line),
        aligner_(bank, line.ink, line.metrics, text, std::move(spaces)),
        matcher_(bank),
        slow_(slow),
        tolerance_(tolerance),
        learned_chars_(aligner_.text().size(), false) {}

  // Learns what it can place of the line, in one of two passes: the first takes only
  // glyphs that stand alone for one character, the second the rest (joined, cut), judged
  // by what the first taught. Returns how many glyphs it learned.
  std::int32_t learn(bool sure_only) {
    // A round learns only characters still left out: a line without any has nothing to align.
    if (std::find(learned_chars_.begin(), learned_chars_.end(), false) == learned_chars_.end()) return 0;
    const struct ForgetSamples {
      LineAligner& aligner;
      ~ForgetSamples() { aligner.forget_samples(); }
    } forget{aligner_};
    const std::vector<AlignmentStep> steps = aligner_.align();
    const std::string& text = aligner_.text();
    if (!trustworthy(steps)) return 0;
    std::int32_t placed = 0;
    // A step between two steps that place ink is anchored on both sides.
    const auto places = [&](std::size_t s) {
      return s >= steps.size() || (steps[s].glyphs > 0 && steps[s].chars > 0);
    };
    for (std::size_t s = 0; s < steps.size(); ++s) {
      const AlignmentStep& step = steps[s];
      const bool anchored = (s == 0 || places(s - 1)) && places(s + 1);
      if (step.chars == 0 || step.glyphs == 0) continue;
      if (sure_only && (step.glyphs != 1 || step.chars != 1)) continue;
      // Characters learned in an earlier round are not learned again: their glyphs need no cut.
      const auto chars = learned_chars_.begin() + step.first_char;
      if (std::find(chars, chars + step.chars, false) == chars + step.chars) continue;
      const LineGlyph glyph = glyph_of(step);
      std::vector<LineGlyph> pieces{glyph};
      if (step.chars > 1) pieces = cut_for_chars(glyph, step.first_char, step.chars);
      for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::int32_t index = step.first_char + static_cast<std::int32_t>(k);
        const Rect& box = pieces[k].box;
        if (box.width() <= 0 || std::find(learned_.begin(), learned_.end(), box) != learned_.end()) continue;
        if (learned_chars_[static_cast<std::size_t>(index)]) continue;
        if (!confident(pieces[k], index, anchored, step.glyphs == 1 && step.chars == 1)) continue;
        const Char1252 ch = static_cast<Char1252>(text[static_cast<std::size_t>(index)]);
        bank_.learn(ch, aligner_.normalised(pieces[k]), slow_, std::min(tolerance_, kBlendDistance));
        learned_.push_back(box);
        learned_chars_[static_cast<std::size_t>(index)] = true;
        ++teaching_.taught[ch];
        ++placed;
      }
    }
    return placed;
  }

  // Glyphs learned so far, and the characters of the line left out.
  std::int32_t learned() const { return static_cast<std::int32_t>(learned_.size()); }
  std::int32_t left_out() const { return static_cast<std::int32_t>(aligner_.text().size()) - learned(); }

 private:
  // The glyph a step places: one of the line's, or two joined.
  LineGlyph glyph_of(const AlignmentStep& step) const {
    const auto& glyphs = line_.ink.glyphs;
    const LineGlyph& first = glyphs[static_cast<std::size_t>(step.first_glyph)];
    if (step.glyphs == 2) return Joined(line_.ink.ink, first, glyphs[static_cast<std::size_t>(step.first_glyph + 1)]);
    return first;
  }

  // The alignment of a line that is not what the text says places few glyphs, or places
  // them where their characters never stand.
  bool trustworthy(const std::vector<AlignmentStep>& steps) {
    if (placed_glyphs(steps) * 2 < static_cast<std::int32_t>(line_.ink.glyphs.size())) return false;
    bool bank_judged = false;
    if (!bank_agrees(steps, bank_judged)) return false;
    bank_vouched_ = bank_judged;
    if (!line_.metrics.known) return true;
    // Of the characters whose class can be judged, how many were placed where they stand.
    std::int32_t judged = 0;
    std::int32_t fitting = 0;
    for (const AlignmentStep& step : steps) {
      for (std::int32_t k = step.first_char; k < step.first_char + step.chars; ++k) {
        const Char1252 ch = static_cast<Char1252>(aligner_.text()[static_cast<std::size_t>(k)]);
        if (ClassOf(ch) == TypographicClass::kAny) continue;
        ++judged;
        if (step.glyphs == 0) continue;
        const LineGlyph glyph = glyph_of(step);
        // A glyph for several characters must also be about as wide as they are.
        const bool fits = aligner_.place_fits(glyph, step.first_char, step.chars) &&
                          (step.chars == 1 ||
                           aligner_.width_cost(glyph, step.first_char, step.chars) <= kPlausibleWidthCost);
        if (fits) ++fitting;
      }
    }
    // Without the bank's word the places alone must agree all the more.
    const std::int32_t needed = bank_judged ? kMinPlaceAgreement : kMinPlaceAgreementAlone;
    return judged < 3 || fitting * 100 >= judged * needed;
  }

  // Where the bank knows the characters placed one to one, most of the glyphs must lie
  // within its accepted distance of them.
  bool bank_agrees(const std::vector<AlignmentStep>& steps, bool& judged) {
    std::vector<const AlignmentStep*> known;
    for (const AlignmentStep& step : steps) {
      if (step.glyphs != 1 || step.chars != 1) continue;
      if (bank_.index_of_char(static_cast<Char1252>(aligner_.text()[static_cast<std::size_t>(step.first_char)])) < 0)
        continue;
      known.push_back(&step);
    }
    judged = known.size() >= 3;
    if (!judged) return true;
    const auto enough = [&](std::size_t near) {
      return near * 100 >= known.size() * static_cast<std::size_t>(kMinBankAgreement);
    };
    // The bank is asked only until the answer is sure either way.
    std::size_t near = 0;
    for (std::size_t k = 0; k < known.size() && !enough(near) && enough(near + known.size() - k); ++k) {
      const Char1252 ch = static_cast<Char1252>(aligner_.text()[static_cast<std::size_t>(known[k]->first_char)]);
      if (aligner_.glyph_reads_as(known[k]->first_glyph, ch)) ++near;
    }
    return enough(near);
  }

  static std::int32_t placed_glyphs(const std::vector<AlignmentStep>& steps) {
    std::int32_t placed = 0;
    for (const AlignmentStep& step : steps)
      if (step.chars > 0) placed += step.glyphs;
    return placed;
  }

  // A glyph placed as the character at `index` is learned when its place fits the
  // character and, where the bank knows the character, the bank reads it so too (or, for
  // a glyph alone for its character and anchored, it lies near a pattern of it, or it is
  // placed as below on a line the bank vouches for and the bank reads it as nothing
  // near); where it does not, when it is
  // placed: the alignment is anchored on both sides of it and its width is not far off
  // (narrow marks and letters vary most).
  bool confident(const LineGlyph& glyph, std::int32_t index, bool anchored, bool lone) {
    const Char1252 ch = static_cast<Char1252>(aligner_.text()[static_cast<std::size_t>(index)]);
    if (!aligner_.place_fits(glyph, index, 1)) return false;
    const bool placed = anchored && aligner_.width_cost(glyph, index, 1) <= kPlausibleWidthCost;
    if (!teaching_.bank_judges(bank_, ch)) return placed;
    return aligner_.bank_reads_as(glyph, ch) ||
           (lone && anchored && aligner_.bank_distance(glyph, ch) <= kNearEnoughAlone) ||
           (placed && bank_vouched_ &&
            matcher_.choose(line_.ink.ink, glyph, line_.metrics).distance > kNewFormDistance);
  }

  // The pieces of a glyph that stands for `count` characters: cut at the thin columns
  // nearest the characters' expected borders, choosing among them by the aligner's cost.
  std::vector<LineGlyph> cut_for_chars(const LineGlyph& glyph, std::int32_t first, std::int32_t count) {
    const std::int32_t width = glyph.box.width();
    const double expected = aligner_.expected_width(first, count);
    if (width <= 0 || expected <= 0) return {};
    const double scale = width / expected;
    std::vector<std::int32_t> cuts = CutColumns(line_.ink.ink, glyph, 1);
    // best[k][c]: the lowest cost of the first k pieces ending at bound c.
    std::vector<std::int32_t> bounds{0};
    bounds.insert(bounds.end(), cuts.begin(), cuts.end());
    bounds.push_back(width);
    const std::size_t n = bounds.size();
    constexpr std::int32_t kNone = 1 << 29;
    std::vector<std::vector<std::int32_t>> best(static_cast<std::size_t>(count) + 1, std::vector<std::int32_t>(n, kNone));
    std::vector<std::vector<std::size_t>> previous(static_cast<std::size_t>(count) + 1, std::vector<std::size_t>(n, 0));
    best[0][0] = 0;
    for (std::int32_t k = 1; k <= count; ++k) {
      // Where the k-th piece should end, and how far off a cut may be.
      const double target = scale * aligner_.expected_width(first, k);
      const double slack = 0.4 * scale * aligner_.expected_width(first + k - 1, 1) + 1;
      for (std::size_t c = 1; c < n; ++c) {
        if (k == count ? c != n - 1 : (c == n - 1 || std::abs(bounds[c] - target) > slack)) continue;
        for (std::size_t p = 0; p < c; ++p) {
          if (best[static_cast<std::size_t>(k - 1)][p] >= kNone) continue;
          const LineGlyph piece = PieceOf(line_.ink.ink, glyph, glyph.box.left + bounds[p], glyph.box.left + bounds[c]);
          if (piece.box.width() <= 0) continue;
          const std::int32_t total = best[static_cast<std::size_t>(k - 1)][p] + aligner_.single_cost(piece, first + k - 1);
          if (total < best[static_cast<std::size_t>(k)][c]) {
            best[static_cast<std::size_t>(k)][c] = total;
            previous[static_cast<std::size_t>(k)][c] = p;
          }
        }
      }
    }
    if (best[static_cast<std::size_t>(count)][n - 1] >= kNone) return {};
    std::vector<LineGlyph> pieces;
    for (std::size_t k = static_cast<std::size_t>(count), c = n - 1; k > 0; --k) {
      const std::size_t p = previous[k][c];
      pieces.push_back(PieceOf(line_.ink.ink, glyph, glyph.box.left + bounds[p], glyph.box.left + bounds[c]));
      c = p;
    }
    std::reverse(pieces.begin(), pieces.end());
    return pieces;
  }

  PatternBank& bank_;
  PageTeaching& teaching_;
  const SegmentedLine& line_;
  LineAligner aligner_;
  GlyphMatcher matcher_;
  bool slow_;
  std::int32_t tolerance_;
  std::vector<Rect> learned_;  // the boxes of the glyphs learned, so none is learned twice
  // Per character of the text, whether it was learned: a later round, cutting with what
  // the earlier ones taught, tries only the characters still left out.
  std::vector<bool> learned_chars_;
  // Whether the bank read most of the line's glyphs placed one to one as their
  // characters: only then is a glyph it reads as nothing near taken for a new form of its
  // character, and not for a sign that the text is another line's.
  bool bank_vouched_ = false;
};

}  // namespace

TranscriptReport LearnTranscript(PatternBank& bank, const PageLayout& layout, const std::vector<std::string>& texts,
                                 bool slow, std::int32_t tolerance, const LineProgress& progress) {
  TranscriptReport report;
  const auto segmented = SegmentPage(layout.page, layout.blocks);
  std::vector<const SegmentedLine*> lines;
  for (const auto& block : segmented)
    for (const SegmentedLine& line : block) lines.push_back(&line);
  report.page_lines = static_cast<std::int32_t>(lines.size());

  std::vector<std::vector<TypographicClass>> classes;
  std::vector<std::vector<Rect>> boxes;
  std::vector<LineMetrics> metrics;
  for (const SegmentedLine* line : lines) {
    classes.emplace_back();
    boxes.emplace_back();
    for (const LineGlyph& glyph : line->ink.glyphs) {
      classes.back().push_back(PlaceClassOf(glyph.box, line->metrics));
      boxes.back().push_back(glyph.box);
    }
    metrics.push_back(line->metrics);
  }
  // The word gaps anchor the alignment: a connected piece of writing holds no word space.
  std::vector<std::vector<bool>> spaces = FindWordSpaces(boxes, metrics);
  const std::vector<std::int32_t> pairs = PairLines(classes, texts);

  // Glyphs that stand alone for one character first, over the whole page: the bank they
  // make then judges the joined and cut glyphs, so that one bad first sample of a
  // character cannot keep its good ones out. Then the rest, twice: the second time the
  // glyphs of joined writing are cut again with what the first taught, and characters
  // left out there (their cut placed by a bank that knew too little) get another chance.
  PageTeaching teaching;
  for (std::size_t ch = 0; ch < teaching.known_before.size(); ++ch)
    teaching.known_before[ch] = bank.index_of_char(static_cast<Char1252>(ch)) >= 0;
  std::vector<std::unique_ptr<LineLearner>> learners(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::int32_t pair = pairs[i];
    if (pair < 0) continue;
    report.text_lines_used = std::max(report.text_lines_used, pair + 1);
    learners[i] = std::make_unique<LineLearner>(bank, teaching, *lines[i], texts[static_cast<std::size_t>(pair)],
                                                std::move(spaces[i]), slow, tolerance);
  }
  bool stopped = false;
  for (const bool sure_only : {true, false, false}) {
    stopped = stopped || (progress && !progress(0, learners.size()));
    for (std::size_t i = 0; i < learners.size() && !stopped; ++i) {
      if (learners[i]) learners[i]->learn(sure_only);
      stopped = progress && !progress(i + 1, learners.size());
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!learners[i]) {
      report.unplaced.push_back({static_cast<std::int32_t>(i + 1), 0});
      continue;
    }
    report.learned += learners[i]->learned();
    report.left_out += learners[i]->left_out();
    if (learners[i]->learned() == 0) report.unplaced.push_back({static_cast<std::int32_t>(i + 1), pairs[i] + 1});
  }
  return report;
}

}  // namespace lexavo
