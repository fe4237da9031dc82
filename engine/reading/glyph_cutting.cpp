#include "engine/reading/glyph_cutting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/base/median.h"

namespace lexavo {

namespace {

std::int32_t MedianScore(const std::vector<ExplainedGlyph>& glyphs) {
  std::vector<std::int32_t> scores;
  for (const ExplainedGlyph& glyph : glyphs) scores.push_back(glyph.choice.score);
  return Median(std::move(scores));
}

// The line's size unit: its x-height, or else the median height of its glyphs.
std::int32_t LineUnit(const LineInk& line, const LineMetrics& metrics) {
  if (metrics.known && metrics.x_height > 0) return metrics.x_height;
  std::vector<std::int32_t> heights;
  for (const LineGlyph& glyph : line.glyphs) heights.push_back(glyph.box.height());
  if (heights.empty()) return 1;
  return std::max(1, Median(std::move(heights)) * 2 / 3);
}

// The most columns of one glyph tried as cuts.
constexpr std::size_t kMaxCutColumns = 24;

// A distance below this is a sure match whatever the line; above it a glyph is worth
// trying to cut. The bank's own scale: it accepts up to PatternBank::kAcceptDistance.
constexpr std::int32_t kSureScore = PatternBank::kAcceptDistance / 2;

// How far (100 x |ln ratio|) a cut piece's width may stray from its character's usual
// width before it costs: faces differ by about that much.
constexpr std::int32_t kWidthLeeway = 40;

// How much better than the whole glyph its cut's mean score must be.
constexpr std::int32_t kCutGain = 5;

// The most glyphs joined into one letter.
constexpr std::size_t kMostJoined = 4;
// A join may read this part of the line's median score worse than its best piece: on a
// rough scan (a turned page straightened, a worn print) every letter reads a little worse,
// the whole letters more than the bars and dots their pieces pass for.
constexpr std::int32_t kJoinNoiseDivisor = 3;

// A cut through two strokes or more costs as much as this many more pieces: it likely
// splits a letter's bowl (a script a or d, whose bowl's top and bottom are hairlines)
// rather than the one stroke that joins two letters.
constexpr std::int32_t kBowlCutPieces = 4;

// What one more piece costs a cut, in score points over a letter as wide as the line's
// x-height.
constexpr std::int32_t kPieceCost = 20;

// A speck of ink at most half the x-height wide and tall that reads as nothing, or as a
// mark only worse than the bank accepts a glyph (its place contradicting one), right
// after a letter: the end of the letter's stroke (a script letter's exit stroke broken
// off, or cut away from it because the bank learned the letter without it). The same for
// a bit of ink no larger than the x-height that reads as a mark poorly for its line
// (worse than `poor`) and touches letters on both sides: marks stand at a word's edges,
// not between two letters of it. It joins the letter, whose reading stays.
void FoldStubs(const InkComponents& ink, std::int32_t unit, std::int32_t poor, std::vector<ExplainedGlyph>& glyphs) {
  const std::int32_t touching = std::max(1, unit / 8);
  const auto is_letter = [](const ExplainedGlyph& glyph) {
    return glyph.choice.ch != PatternBank::kNoMatchChar && !IsMark(ClassOf(glyph.choice.ch));
  };
  for (std::size_t i = 1; i < glyphs.size();) {
    const ExplainedGlyph& stub = glyphs[i];
    ExplainedGlyph& letter = glyphs[i - 1];
    const Rect& box = stub.glyph.box;
    const bool small = box.width() * 2 <= unit && box.height() * 2 <= unit;
    const bool mark = IsMark(ClassOf(stub.choice.ch));
    const bool unread =
        stub.choice.ch == PatternBank::kNoMatchChar || (mark && stub.choice.score > PatternBank::kAcceptDistance);
    const bool after_letter = is_letter(letter) && box.left - letter.glyph.box.right <= touching;
    const bool before_letter = i + 1 < glyphs.size() && is_letter(glyphs[i + 1]) &&
                               glyphs[i + 1].glyph.box.left - box.right <= touching;
    const bool within_word = mark && stub.choice.score > poor && box.width() <= unit && box.height() <= unit &&
                             before_letter;
    if (!after_letter || !((small && unread) || within_word)) {
      ++i;
      continue;
    }
    letter.glyph = Joined(ink, letter.glyph, stub.glyph);
    glyphs.erase(glyphs.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// What a line's glyphs are measured by: its size unit (LineUnit), its glyphs' median
// score, and the score above which a glyph reads poorly on it.
struct LineScale {
  std::int32_t unit = 1;
  std::int32_t median = 0;
  std::int32_t poor = 0;
};

// Joins: a poorly read glyph and its close neighbours (up to kMostJoined in all: a
// letter drawn in broken or outlined strokes falls into several), when they read better
// together than any of them alone, give or take the line's roughness.
void JoinBrokenLetters(const LineInk& line, const LineMetrics& metrics, GlyphMatcher& matcher, const LineScale& scale,
                       std::vector<ExplainedGlyph>& glyphs) {
  for (std::size_t i = 0; i + 1 < glyphs.size();) {
    std::size_t best_span = 0;
    ExplainedGlyph best;
    LineGlyph joined = glyphs[i].glyph;
    bool any_poor = glyphs[i].choice.score > scale.poor;
    std::int32_t least = glyphs[i].choice.score;
    std::int32_t most = glyphs[i].choice.score;
    for (std::size_t span = 2; span <= kMostJoined && i + span <= glyphs.size(); ++span) {
      const ExplainedGlyph& a = glyphs[i + span - 2];
      const ExplainedGlyph& b = glyphs[i + span - 1];
      const std::int32_t gap = b.glyph.box.left - std::max(joined.box.right, b.glyph.box.left);
      if (gap * 3 > scale.unit) break;
      any_poor = any_poor || b.choice.score > scale.poor;
      least = std::min(least, b.choice.score);
      most = std::max(most, b.choice.score);
      // Two pieces with no blank column between them are likely one letter broken apart
      // (a hairline drawn between two rows of pixels, as on a turned page, a stem whose
      // arch came off): the joined glyph need only read as well as the worse of them.
      const std::int32_t shared = std::min(a.glyph.box.right, b.glyph.box.right) - b.glyph.box.left;
      const Rect& smaller = a.glyph.box.width() * a.glyph.box.height() < b.glyph.box.width() * b.glyph.box.height()
                                ? a.glyph.box
                                : b.glyph.box;
      const bool sharing_most = shared * 2 >= std::min(a.glyph.box.width(), b.glyph.box.width());
      const bool overlapping = span == 2 && b.glyph.box.left <= a.glyph.box.right;
      // A small piece beside a letter read surely is more often a stroke's end (a script
      // letter's hairline broken off) than the rest of a broken letter: joined, the letter
      // must still read about as well as it does alone. (Beside a mark it may make a
      // mark of two parts, as a semicolon's dot does.)
      const ExplainedGlyph& larger = smaller == a.glyph.box ? b : a;
      const bool beside_sure =
          overlapping && !sharing_most && larger.choice.score <= scale.poor && !IsMark(ClassOf(larger.choice.ch));
      // Two high marks side by side are likely the strokes of one double mark (" or a
      // double quote's curly forms), which each stroke alone reads as a single quote.
      const bool high_marks = span == 2 && ClassOf(a.choice.ch) == TypographicClass::kHighMark &&
                              ClassOf(b.choice.ch) == TypographicClass::kHighMark;
      joined = Joined(line.ink, joined, b.glyph);
      if (joined.box.width() > scale.unit * 2) break;
      if (!any_poor && !overlapping && !high_marks) continue;
      // A double mark's pattern is learned from far fewer samples than a single quote's,
      // so the pair need only read as a sure match, not as well as each stroke alone.
      const std::int32_t noise = scale.median / kJoinNoiseDivisor;
      const std::int32_t needed = high_marks    ? std::max(most + 1, kSureScore)
                                  : beside_sure ? larger.choice.score + noise + 1
                                  : overlapping ? most + 1
                                                : least + noise;
      const GlyphChoice choice =
          matcher.choose(line.ink, joined, metrics, best_span == 0 ? needed : std::min(needed, best.choice.score));
      if (high_marks && ClassOf(choice.ch) != TypographicClass::kHighMark) continue;
      if (choice.ch != PatternBank::kNoMatchChar && choice.score < needed &&
          (best_span == 0 || choice.score < best.choice.score)) {
        best_span = span;
        best = {joined, choice};
      }
    }
    if (best_span > 0) {
      glyphs[i] = std::move(best);
      glyphs.erase(glyphs.begin() + static_cast<std::ptrdiff_t>(i + 1),
                   glyphs.begin() + static_cast<std::ptrdiff_t>(i + best_span));
      continue;  // the joined glyph may take its next neighbours too
    }
    ++i;
  }
}

// What a piece cut from `whole` scores: at least its choice's score, or 254 when it reads
// as nothing.
std::int32_t PieceScoreWithin(const LineInk& line, const LineMetrics& metrics, GlyphMatcher& matcher,
                              std::int32_t unit, const LineGlyph& whole, const LineGlyph& piece,
                              std::int32_t worth_below) {
  const GlyphChoice choice = matcher.choose(line.ink, piece, metrics, worth_below);
  if (choice.ch == PatternBank::kNoMatchChar) return 254;
  // A mark (, . ' - and the like) may touch a word's end, and a quote its start, but
  // none stands within one piece of writing: there a sliver that reads as one is part of
  // a letter.
  const TypographicClass cls = ClassOf(choice.ch);
  const bool first = piece.box.left <= whole.box.left;
  const bool last = piece.box.right >= whole.box.right;
  if (IsMark(cls) && !last && !(first && cls == TypographicClass::kHighMark)) return 254;
  // A piece far narrower or wider than its character usually is (half an a read as n)
  // reads worse: letters are about as wide as the x-height, some narrower or wider.
  const double expected = RelativeWidth(choice.ch) * unit / 100.0;
  const double off = std::abs(std::log(std::max(piece.box.width(), 1) / expected));
  const std::int32_t misfit = static_cast<std::int32_t>(100 * off) - kWidthLeeway;
  return std::min(254, choice.score + std::max(0, misfit) / 2);
}

// A glyph that is not a sure match, or wider than two letters, as the pieces that read
// best, when every piece reads and they read clearly better than the whole; nothing when
// the glyph is better left whole.
std::vector<ExplainedGlyph> CutInPieces(const LineInk& line, const LineMetrics& metrics, GlyphMatcher& matcher,
                                        const LineScale& scale, const ExplainedGlyph& explained) {
  const LineGlyph& whole = explained.glyph;
  const std::int32_t min_width = std::max(2, scale.unit / 5);
  const std::int32_t max_width = scale.unit * 2;
  const bool wide = whole.box.width() > max_width;
  if (whole.box.width() < 2 * min_width || (!wide && explained.choice.score <= scale.poor)) return {};
  // A cut must read clearly better than the whole.
  const std::int32_t mean_below = explained.choice.score - kCutGain;
  if (mean_below <= 0) return {};
  const PieceScore piece_score = [&](const LineGlyph& piece, std::int32_t worth_below) {
    return PieceScoreWithin(line, metrics, matcher, scale.unit, whole, piece, worth_below);
  };
  // Each piece costs as much as a letter read a few points worse.
  const std::int32_t piece_cost = kPieceCost * scale.unit;
  std::int32_t mean = 254;
  std::vector<LineGlyph> pieces =
      SegmentGlyph(line.ink, whole, min_width, max_width, piece_cost, piece_score, mean_below, mean);
  if (pieces.size() < 2 || mean >= mean_below) return {};
  // Every piece must read, and read better than the whole: a T is no I beside a bar.
  std::vector<ExplainedGlyph> cut;
  for (LineGlyph& piece : pieces) {
    const GlyphChoice choice = matcher.choose(line.ink, piece, metrics);
    if (choice.ch == PatternBank::kNoMatchChar || choice.score >= explained.choice.score) return {};
    cut.push_back({std::move(piece), choice});
  }
  return cut;
}

// Each glyph of the line, or the pieces it is cut into (CutInPieces).
std::vector<ExplainedGlyph> CutPoorGlyphs(const LineInk& line, const LineMetrics& metrics, GlyphMatcher& matcher,
                                          const LineScale& scale, std::vector<ExplainedGlyph> glyphs) {
  std::vector<ExplainedGlyph> result;
  for (ExplainedGlyph& explained : glyphs) {
    std::vector<ExplainedGlyph> cut = CutInPieces(line, metrics, matcher, scale, explained);
    if (cut.empty()) {
      result.push_back(std::move(explained));
    } else {
      for (ExplainedGlyph& piece : cut) result.push_back(std::move(piece));
    }
  }
  return result;
}

}  // namespace

std::vector<std::int32_t> CutColumns(const InkComponents& ink, const LineGlyph& glyph, std::int32_t min_width) {
  const std::vector<std::int32_t> columns = ColumnInk(ink, glyph);
  const std::int32_t width = static_cast<std::int32_t>(columns.size());
  std::vector<std::int32_t> cuts;
  for (std::int32_t x = std::max(min_width, 1); x + min_width <= width && x < width; ++x) {
    const std::int32_t here = columns[static_cast<std::size_t>(x)];
    if (here > columns[static_cast<std::size_t>(x - 1)]) continue;
    if (x + 1 < width && here > columns[static_cast<std::size_t>(x + 1)]) continue;
    // Of a flat run of equal minima, its middle.
    std::int32_t end = x;
    while (end + 1 < width && columns[static_cast<std::size_t>(end + 1)] == here) ++end;
    const std::int32_t middle = (x + end + 1) / 2;
    if (middle + min_width <= width) cuts.push_back(middle);
    x = end;
  }
  // A long run of joined writing keeps its thinnest columns only: the cost of cutting grows
  // with the square of the columns tried.
  if (cuts.size() > kMaxCutColumns) {
    std::stable_sort(cuts.begin(), cuts.end(), [&](std::int32_t a, std::int32_t b) {
      return columns[static_cast<std::size_t>(a)] < columns[static_cast<std::size_t>(b)];
    });
    cuts.resize(kMaxCutColumns);
    std::sort(cuts.begin(), cuts.end());
  }
  return cuts;
}

std::vector<LineGlyph> SegmentGlyph(const InkComponents& ink, const LineGlyph& glyph, std::int32_t min_width,
                                    std::int32_t max_width, std::int32_t piece_cost, const PieceScore& score,
                                    std::int32_t mean_below, std::int32_t& mean_score) {
  std::vector<std::int32_t> bounds{0};
  for (const std::int32_t cut : CutColumns(ink, glyph, min_width)) bounds.push_back(cut);
  const std::int32_t width = glyph.box.width();
  bounds.push_back(width);
  const std::size_t n = bounds.size();
  const std::vector<std::int32_t> strokes = ColumnStrokes(ink, glyph);
  const auto cut_cost = [&](std::size_t j) -> std::int64_t {
    if (j == 0 || j + 1 == n || strokes[static_cast<std::size_t>(bounds[j])] < 2) return 0;
    return std::int64_t{piece_cost} * kBowlCutPieces;
  };
  // best[k]: the lowest sum of score x width of pieces covering [0, bounds[k]).
  constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
  // A cut matters only when its sum comes below this: a piece that cannot keep its cut
  // under it need not be read to the end.
  const bool bounded = mean_below < kAnyMean;
  const std::int64_t must_beat = bounded ? std::int64_t{std::max(mean_below, 0)} * std::max(width, 1) : kNone;
  std::vector<std::int64_t> best(n, kNone);
  std::vector<std::size_t> previous(n, 0);
  std::vector<LineGlyph> pieces_to(n);  // the last piece of best[k]
  best[0] = 0;
  for (std::size_t k = 1; k < n; ++k) {
    for (std::size_t j = k; j-- > 0;) {
      const std::int32_t piece_width = bounds[k] - bounds[j];
      if (piece_width > max_width && !(j == 0 && k == n - 1)) break;
      if (best[j] == kNone || piece_width < min_width) continue;
      // The piece must score below this to better the cut to bounds[k] found so far.
      std::int32_t worth_below = 255;
      if (const std::int64_t beat = std::min(best[k], must_beat); beat != kNone) {
        const std::int64_t room = beat - best[j] - piece_cost - cut_cost(j);
        if (room <= 0) continue;
        worth_below = static_cast<std::int32_t>(std::min<std::int64_t>(255, (room + piece_width - 1) / piece_width));
      }
      LineGlyph piece = (j == 0 && k == n - 1)
                            ? glyph
                            : PieceOf(ink, glyph, glyph.box.left + bounds[j], glyph.box.left + bounds[k]);
      if (piece.box.width() <= 0) continue;
      const std::int64_t total =
          best[j] + std::int64_t{score(piece, worth_below)} * piece_width + piece_cost + cut_cost(j);
      if (total < best[k]) {
        best[k] = total;
        previous[k] = j;
        pieces_to[k] = std::move(piece);
      }
    }
  }
  if (best[n - 1] == kNone || best[n - 1] >= must_beat) {
    mean_score = bounded ? mean_below : score(glyph, 255);
    return {glyph};
  }
  std::vector<LineGlyph> pieces;
  for (std::size_t k = n - 1; k > 0; k = previous[k]) pieces.push_back(pieces_to[k]);
  std::reverse(pieces.begin(), pieces.end());
  mean_score = static_cast<std::int32_t>(best[n - 1] / std::max(width, 1));
  return pieces;
}

std::vector<ExplainedGlyph> ExplainLine(const LineInk& line, const LineMetrics& metrics, GlyphMatcher& matcher) {
  std::vector<ExplainedGlyph> glyphs;
  for (const LineGlyph& glyph : line.glyphs) glyphs.push_back({glyph, matcher.choose(line.ink, glyph, metrics)});
  if (glyphs.empty() || matcher.bank().size() == 0) return glyphs;

  // Most glyphs of a line are read right: a glyph far worse than the line's median is not.
  const std::int32_t median = MedianScore(glyphs);
  const LineScale scale{LineUnit(line, metrics), median, std::min(median * 3 / 2 + 10, kSureScore)};
  JoinBrokenLetters(line, metrics, matcher, scale, glyphs);
  const std::size_t joined = glyphs.size();
  std::vector<ExplainedGlyph> result = CutPoorGlyphs(line, metrics, matcher, scale, std::move(glyphs));
  // A letter in pieces, one of them cut from the next letter it touches (a script d's
  // bowl apart from its stem, which joins the next letter), can only be joined once cut.
  if (result.size() > joined) JoinBrokenLetters(line, metrics, matcher, scale, result);
  FoldStubs(line.ink, scale.unit, scale.poor, result);
  return result;
}

}  // namespace lexavo
