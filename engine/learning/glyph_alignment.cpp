#include "engine/learning/glyph_alignment.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lexavo {

namespace {

constexpr std::int32_t kUnreached = std::numeric_limits<std::int32_t>::max() / 2;
// A distance kept as not yet measured; below it, kUnknownDistance - floor keeps a floor under it.
constexpr std::int16_t kUnknownDistance = -1;
// What a character costs when the bank knows nothing of it yet: about what a fair match does.
constexpr std::int32_t kUnknownCharCost = 30;
// The extra cost of a glyph standing for several characters, over reading them apart.
constexpr std::int32_t kRunCost = 30;
// The extra cost of a glyph that fell apart, over reading the joined glyph.
constexpr std::int32_t kJoinCost = 15;
// How many typographic classes there are.
constexpr std::size_t kClassCount = static_cast<std::size_t>(TypographicClass::kMiddle) + 1;

// What a run of characters holds: letters, letters reaching up, letters reaching down.
struct RunShape {
  bool letters = false;
  bool tall = false;
  bool descends = false;

  void add(TypographicClass cls) {
    switch (cls) {
      case TypographicClass::kXHeight:
        letters = true;
        break;
      case TypographicClass::kAscender:
        letters = tall = true;
        break;
      case TypographicClass::kDescender:
        letters = descends = true;
        break;
      case TypographicClass::kTall:
        letters = tall = descends = true;
        break;
      default:
        break;
    }
  }
  TypographicClass run_class() const {
    if (!letters) return TypographicClass::kAny;
    if (tall) return descends ? TypographicClass::kTall : TypographicClass::kAscender;
    return descends ? TypographicClass::kDescender : TypographicClass::kXHeight;
  }
};

// The box's misfit to each class, capped as the alignment's costs cap it.
std::array<std::int32_t, kClassCount> CappedMisfits(const Rect& box, const LineMetrics& metrics) {
  std::array<std::int32_t, kClassCount> misfits{};
  for (std::size_t cls = 0; cls < kClassCount; ++cls)
    misfits[cls] = std::min(ClassMisfit(static_cast<TypographicClass>(cls), box, metrics, kAligningLeeway), 100);
  return misfits;
}

}  // namespace

LineAligner::LineAligner(const PatternBank& bank, const LineInk& line, const LineMetrics& metrics,
                         const std::string& text, std::vector<bool> spaces)
    : bank_(bank), line_(line), metrics_(metrics), glyphs_(line.glyphs), matcher_(bank) {
  bool after_space = false;
  for (const char c : text) {
    if (static_cast<Char1252>(c) > ' ') {  // spaces and controls hold no ink
      text_.push_back(c);
      space_before_.push_back(after_space && text_.size() > 1);
      after_space = false;
    } else {
      after_space = true;
    }
  }
  // A line whose gaps show no word space at all (a sample sheet, a page without clear word
  // gaps) tells nothing of where words end.
  if (spaces.size() + 1 == glyphs_.size() && std::find(spaces.begin(), spaces.end(), true) != spaces.end())
    glyph_spaces_ = std::move(spaces);
  // The line's own scale: its ink widths shared out over its characters.
  double ink_width = 0;
  for (const LineGlyph& glyph : glyphs_) ink_width += glyph.box.width();
  double relative = 0;
  for (const char c : text_) relative += RelativeWidth(static_cast<Char1252>(c));
  const double unit = relative > 0 ? ink_width / relative : 0;
  width_before_.push_back(0);
  for (const char c : text_) width_before_.push_back(width_before_.back() + unit * RelativeWidth(static_cast<Char1252>(c)));
  for (const char c : text_) char_classes_.push_back(ClassOf(static_cast<Char1252>(c)));
  spaces_up_to_.push_back(0);
  for (const bool space : space_before_) spaces_up_to_.push_back(spaces_up_to_.back() + (space ? 1 : 0));
  for (std::size_t i = 0; i + 1 < glyphs_.size(); ++i)
    joined_.push_back(Joined(line_.ink, glyphs_[i], glyphs_[i + 1]));
  band_ = std::max<std::int32_t>(12, static_cast<std::int32_t>(text_.size()) / 4);
}

std::int32_t LineAligner::first_near(std::int32_t i) const {
  const std::int64_t m = static_cast<std::int64_t>(glyphs_.size());
  const std::int32_t expected = m > 0 ? static_cast<std::int32_t>(i * static_cast<std::int64_t>(text_.size()) / m) : 0;
  return expected - band_;
}

void LineAligner::prepare_place_costs() {
  const std::int32_t m = static_cast<std::int32_t>(glyphs_.size());
  const std::int32_t n = static_cast<std::int32_t>(text_.size());
  const std::size_t cells = static_cast<std::size_t>(m) * static_cast<std::size_t>(near_columns());
  if (!place_fits_.empty() || cells == 0) return;
  constexpr std::size_t kRuns = kMaxCharsPerGlyph - 1;
  place_fits_.resize(cells);
  joined_place_fits_.resize(cells);
  run_costs_.assign(cells * kRuns, kUnreached);
  joined_run_costs_.assign(cells * kRuns, kUnreached);
  // Glyphs of one width recur along a line (a face's letters, and pairs of them joined): the
  // width cost of each width against each run of 1 .. kMaxCharsPerGlyph characters is found
  // once, or -1.
  std::vector<std::int32_t> widths;
  // Per glyph, then per joined glyph, its width's place in widths.
  std::vector<std::size_t> width_of;
  for (const auto* glyphs : {&glyphs_, &joined_}) {
    for (const LineGlyph& glyph : *glyphs) {
      const auto found = std::find(widths.begin(), widths.end(), glyph.box.width());
      width_of.push_back(static_cast<std::size_t>(found - widths.begin()));
      if (found == widths.end()) widths.push_back(glyph.box.width());
    }
  }
  const std::size_t runs_per_width = static_cast<std::size_t>(n) * kMaxCharsPerGlyph;
  std::vector<std::int32_t> width_costs(widths.size() * runs_per_width, -1);
  // The width cost of glyph `slot` (a glyph, then a joined glyph) standing for the
  // characters [j, j + k).
  const auto width_cost_of = [&](std::size_t slot, std::int32_t j, std::int32_t k) {
    const std::size_t width = width_of[slot];
    std::int32_t& cost = width_costs[width * runs_per_width + static_cast<std::size_t>(j) * kMaxCharsPerGlyph +
                                     static_cast<std::size_t>(k - 1)];
    if (cost < 0) cost = width_cost(widths[width], expected_width(j, k));
    return cost;
  };
  for (std::int32_t i = 0; i < m; ++i) {
    const LineGlyph& glyph = glyphs_[static_cast<std::size_t>(i)];
    const auto slot = static_cast<std::size_t>(i);
    const auto joined_slot = static_cast<std::size_t>(m + i);
    const std::array<std::int32_t, kClassCount> misfits = CappedMisfits(glyph.box, metrics_);
    std::array<std::int32_t, kClassCount> joined_misfits{};
    if (i + 1 < m) joined_misfits = CappedMisfits(joined_[static_cast<std::size_t>(i)].box, metrics_);
    // Glyph i may end in a fragment of the letter that glyph i + 1 goes on with (joined
    // writing broken in a hairline) when their columns meet or overlap: glyphs with a
    // column between them are letters of their own.
    const bool fragment_before =
        i + 1 < m && glyphs_[static_cast<std::size_t>(i + 1)].box.left <= glyph.box.right &&
        (glyph_spaces_.empty() || !glyph_spaces_[static_cast<std::size_t>(i)]);
    const std::int32_t first = first_near(i);
    for (std::int32_t j = std::max(first, 0); j < n && j - first < near_columns(); ++j) {
      const std::size_t cell = static_cast<std::size_t>(i) * static_cast<std::size_t>(near_columns()) +
                               static_cast<std::size_t>(j - first);
      const std::size_t cls = static_cast<std::size_t>(char_classes_[static_cast<std::size_t>(j)]);
      place_fits_[cell] = {misfits[cls], std::min(width_cost_of(slot, j, 1), 200)};
      if (i + 1 < m) joined_place_fits_[cell] = {joined_misfits[cls], std::min(width_cost_of(joined_slot, j, 1), 200)};
      // The word space before a run from here is the same for all of them.
      const std::int32_t space_before = space_cost(i, j, 1);
      RunShape shape;
      shape.add(char_classes_[static_cast<std::size_t>(j)]);
      for (std::int32_t k = 2; k <= kMaxCharsPerGlyph && j + k <= n; ++k) {
        shape.add(char_classes_[static_cast<std::size_t>(j + k - 1)]);
        const std::size_t run_class = static_cast<std::size_t>(shape.run_class());
        const std::int32_t run = kUnknownCharCost * k + kRunCost + space_before + space_within_cost(j, k);
        run_costs_[cell * kRuns + static_cast<std::size_t>(k - 2)] =
            run + misfits[run_class] + width_cost_of(slot, j, k);
        // The run may also begin with a piece of its first letter that fell apart (a
        // script d's bowl touching the stem that joins the next letter).
        if (fragment_before)
          joined_run_costs_[cell * kRuns + static_cast<std::size_t>(k - 2)] =
              kJoinCost + run + joined_misfits[run_class] + width_cost_of(joined_slot, j, k);
      }
    }
  }
}

LineAligner::SampleMeasures LineAligner::MeasuresOf(const GreyRaster& sample) const {
  SampleMeasures measures;
  measures.ink = SampleInkOf(sample, bank_.pattern_size());
  measures.summary = SummaryOfSample(sample, measures.ink.least_quarter);
  return measures;
}

std::int32_t LineAligner::nearest_among(const GreyRaster& sample, const SampleMeasures& measures,
                                        const std::int32_t* indices, std::size_t count, std::int32_t below) const {
  // Only the nearest counts: each further pattern is measured only as far as it can beat it.
  std::int32_t best = std::min(below, 254);
  for (std::size_t k = 0; k < count; ++k)
    best = std::min(best, bank_.distance_below(indices[k], sample, measures.ink, measures.summary, best));
  return best;
}

std::int32_t LineAligner::near_single_cost(std::int32_t i, std::int32_t j, bool joined, std::int32_t reach) {
  const std::size_t cell = static_cast<std::size_t>(i) * static_cast<std::size_t>(near_columns()) +
                           static_cast<std::size_t>(j - first_near(i));
  const PlaceFit& fit = joined ? joined_place_fits_[cell] : place_fits_[cell];
  const Char1252 ch = static_cast<Char1252>(text_[static_cast<std::size_t>(j)]);
  const std::int32_t patterns = char_first_[ch + 1u] - char_first_[ch];
  if (patterns == 0) return kUnknownCharCost + fit.misfit + fit.width / 2;
  const std::int32_t place = fit.misfit / 2 + fit.width / 4;
  // The distance must come below this for the cost to come below `reach`.
  const std::int32_t below = reach - place;
  if (below <= 0) return reach;
  const std::size_t slot = static_cast<std::size_t>(joined ? i + static_cast<std::int32_t>(glyphs_.size()) : i);
  std::int16_t& known = near_distances_[slot * 256 + ch];
  if (known >= 0) return known + place;
  // A floor found by an earlier, lower reach answers every reach up to it.
  const std::int32_t floor = known < kUnknownDistance ? kUnknownDistance - known : 0;
  if (floor >= below) return reach;
  const GreyRaster& sample = sample_of(slot);
  if (!sample_measured_[slot]) {
    sample_measures_[slot] = MeasuresOf(sample);
    sample_measured_[slot] = true;
  }
  const std::int32_t distance = nearest_among(sample, sample_measures_[slot], char_patterns_.data() + char_first_[ch],
                                              static_cast<std::size_t>(patterns), below);
  if (distance >= below) {
    known = static_cast<std::int16_t>(kUnknownDistance - below);
    return reach;
  }
  known = static_cast<std::int16_t>(distance);
  return distance + place;
}

double LineAligner::expected_width(std::int32_t first, std::int32_t count) const {
  return width_before_[static_cast<std::size_t>(first + count)] - width_before_[static_cast<std::size_t>(first)];
}

std::int32_t LineAligner::width_cost(double width, double expected) {
  if (width <= 0 || expected <= 0) return 100;
  return static_cast<std::int32_t>(std::lround(100 * std::abs(std::log(width / expected))));
}

bool LineAligner::place_fits(const LineGlyph& glyph, Char1252 ch) const {
  return ClassMisfit(ClassOf(ch), glyph.box, metrics_, kAligningLeeway) <= kClassContradiction;
}

std::int32_t LineAligner::bank_distance(const LineGlyph& glyph, Char1252 ch) {
  std::vector<std::int32_t> patterns;
  for (std::int32_t i = bank_.index_of_char(ch); i >= 0; i = bank_.index_of_char_from(i + 1, ch)) patterns.push_back(i);
  if (patterns.empty()) return 254;
  const GreyRaster& sample = matcher_.normalise(line_.ink, glyph);
  return nearest_among(sample, MeasuresOf(sample), patterns.data(), patterns.size(), 254);
}

const GreyRaster& LineAligner::sample_of(std::size_t slot) {
  if (samples_.empty()) samples_.resize(2 * glyphs_.size());
  GreyRaster& sample = samples_[slot];
  if (sample.width() == 0)
    sample = matcher_.normalise(line_.ink, slot < glyphs_.size() ? glyphs_[slot] : joined_[slot - glyphs_.size()]);
  return sample;
}

bool LineAligner::bank_reads_as(const LineGlyph& glyph, Char1252 ch) {
  return reads_as(matcher_.normalise(line_.ink, glyph), ch);
}

bool LineAligner::glyph_reads_as(std::int32_t index, Char1252 ch) {
  return reads_as(sample_of(static_cast<std::size_t>(index)), ch);
}

bool LineAligner::reads_as(const GreyRaster& sample, Char1252 ch) {
  // How much further than the nearest character the named one may lie: about the spread
  // of one character's own samples.
  constexpr std::int32_t kNearlyNearest = 10;
  // Asked for the characters within that of the nearest alone: the rest cannot answer yes,
  // and the bank spares their distances.
  const std::vector<PatternBank::Candidate> nearest =
      matcher_.nearest(sample, GlyphMatcher::kCandidates, kNearlyNearest);
  for (const PatternBank::Candidate& candidate : nearest) {
    if (candidate.ch != ch) continue;
    return candidate.distance <= PatternBank::kAcceptDistance &&
           candidate.distance <= nearest.front().distance + kNearlyNearest;
  }
  return false;
}

std::int32_t LineAligner::single_cost(const LineGlyph& glyph, std::int32_t index) {
  const Char1252 ch = static_cast<Char1252>(text_[static_cast<std::size_t>(index)]);
  const std::int32_t misfit = std::min(ClassMisfit(ClassOf(ch), glyph.box, metrics_, kAligningLeeway), 100);
  const std::int32_t width = std::min(width_cost(glyph.box.width(), expected_width(index, 1)), 200);
  if (bank_.index_of_char(ch) < 0) return kUnknownCharCost + misfit + width / 2;
  return bank_distance(glyph, ch) + misfit / 2 + width / 4;
}

TypographicClass LineAligner::run_class(std::int32_t first, std::int32_t count) const {
  RunShape shape;
  for (std::int32_t k = first; k < first + count; ++k) shape.add(char_classes_[static_cast<std::size_t>(k)]);
  return shape.run_class();
}

bool LineAligner::run_fits(const LineGlyph& glyph, std::int32_t first, std::int32_t count) const {
  return ClassMisfit(run_class(first, count), glyph.box, metrics_, kAligningLeeway) <= kClassContradiction;
}

std::int32_t LineAligner::space_cost(std::int32_t first_glyph, std::int32_t first_char, std::int32_t chars) const {
  if (glyph_spaces_.empty()) return 0;
  std::int32_t cost = space_within_cost(first_char, chars);
  if (first_glyph > 0 && first_char > 0 &&
      glyph_spaces_[static_cast<std::size_t>(first_glyph - 1)] != space_before_[static_cast<std::size_t>(first_char)])
    cost += kSpaceMisfitCost;
  return cost;
}

std::int32_t LineAligner::space_within_cost(std::int32_t first_char, std::int32_t chars) const {
  if (glyph_spaces_.empty()) return 0;
  return kSpaceWithinCost * (spaces_up_to_[static_cast<std::size_t>(first_char + chars)] -
                             spaces_up_to_[static_cast<std::size_t>(first_char + 1)]);
}

std::vector<AlignmentStep> LineAligner::align() {
  const std::int32_t m = static_cast<std::int32_t>(glyphs_.size());
  const std::int32_t n = static_cast<std::int32_t>(text_.size());
  const std::size_t columns = static_cast<std::size_t>(n + 1);
  std::vector<std::int32_t> cost(static_cast<std::size_t>(m + 1) * columns, kUnreached);
  std::vector<AlignmentStep> from(cost.size());
  const auto at = [&](std::int32_t i, std::int32_t j) -> std::size_t {
    return static_cast<std::size_t>(i) * columns + static_cast<std::size_t>(j);
  };
  const auto near = [&](std::int32_t i, std::int32_t j) {
    const std::int32_t first = first_near(i);
    return j >= first && j - first < near_columns();
  };
  // Steps are taken in an order that weighs the bank's distances last: a cell takes the
  // cheapest step into it, and of equal ones the step from the cell first in row order, so
  // the alignment is the same in any order.
  const auto wins = [&](std::int32_t i, std::int32_t j, std::size_t target, std::int32_t total) {
    if (total != cost[target]) return total < cost[target];
    const AlignmentStep& held = from[target];
    return total < kUnreached && (i != held.first_glyph ? i < held.first_glyph : j < held.first_char);
  };
  const auto relax = [&](std::int32_t i, std::int32_t j, std::int32_t glyphs, std::int32_t chars, std::int32_t step) {
    const std::size_t target = at(i + glyphs, j + chars);
    const std::int32_t total = cost[at(i, j)] + step;
    if (wins(i, j, target, total)) {
      cost[target] = total;
      from[target] = {i, glyphs, j, chars, step};
    }
  };
  prepare_place_costs();
  // The bank's patterns by character; the distances found for characters whose patterns
  // have changed since the last align are forgotten.
  const std::size_t slots = static_cast<std::size_t>(2 * m);
  if (near_distances_.size() != slots * 256) {
    near_distances_.assign(slots * 256, kUnknownDistance);
    sample_measures_.assign(slots, {});
    sample_measured_.assign(slots, false);
    distance_generations_.fill(0);
  }
  for (std::size_t ch = 0; ch < 256; ++ch) {
    const std::uint64_t generation = bank_.char_generation(static_cast<Char1252>(ch));
    if (distance_generations_[ch] == generation) continue;
    distance_generations_[ch] = generation;
    for (std::size_t slot = 0; slot < slots; ++slot) near_distances_[slot * 256 + ch] = kUnknownDistance;
  }
  char_first_.fill(0);
  for (std::int32_t p = 0; p < bank_.size(); ++p) ++char_first_[bank_.pattern(p).char_code + 1u];
  for (std::size_t ch = 1; ch < char_first_.size(); ++ch) char_first_[ch] += char_first_[ch - 1];
  char_patterns_.resize(static_cast<std::size_t>(bank_.size()));
  std::array<std::int32_t, 256> next{};
  std::copy(char_first_.begin(), char_first_.end() - 1, next.begin());
  for (std::int32_t p = 0; p < bank_.size(); ++p)
    char_patterns_[static_cast<std::size_t>(next[bank_.pattern(p).char_code]++)] = p;
  constexpr std::size_t kRuns = kMaxCharsPerGlyph - 1;

  // A glyph standing for one character (or two for one) from cell (i, j) on: the bank's
  // distance is measured only as far as it could still win the cell it steps into, so the
  // cheap steps into a cell are all taken first.
  const auto relax_near = [&](std::int32_t i, std::int32_t j, std::int32_t glyphs) {
    if (i < 0 || j < 0 || j >= n || i + glyphs > m || cost[at(i, j)] >= kUnreached || !near(i, j)) return;
    const std::int32_t extra = (glyphs == 2 ? kJoinCost : 0) + space_cost(i, j, 1);
    const std::size_t target = at(i + glyphs, j + 1);
    std::int32_t reach = cost[target] - cost[at(i, j)] - extra;
    if (wins(i, j, target, cost[target])) ++reach;  // a tie wins too
    if (reach > 0) relax(i, j, glyphs, 1, near_single_cost(i, j, glyphs == 2, reach) + extra);
  };
  // The steps from row i that need no distance: a glyph left out, or standing for a run.
  const auto relax_cheap = [&](std::int32_t i) {
    for (std::int32_t j = 0; j <= n; ++j) {
      if (cost[at(i, j)] >= kUnreached) continue;
      relax(i, j, 1, 0, kSkipCost);
      if (j == n || !near(i, j)) continue;
      const std::size_t runs = (static_cast<std::size_t>(i) * static_cast<std::size_t>(near_columns()) +
                                static_cast<std::size_t>(j - first_near(i))) * kRuns;
      for (std::int32_t k = 2; k <= kMaxCharsPerGlyph && j + k <= n; ++k) {
        relax(i, j, 1, k, run_costs_[runs + static_cast<std::size_t>(k - 2)]);
        if (i + 1 < m) relax(i, j, 2, k, joined_run_costs_[runs + static_cast<std::size_t>(k - 2)]);
      }
    }
  };

  cost[at(0, 0)] = 0;
  for (std::int32_t i = 0; i <= m; ++i) {
    // Every step into row i from rows above but those that ask the bank is taken by now;
    // a cell is final once the character left out before it and those steps are weighed.
    for (std::int32_t j = 0; j <= n; ++j) {
      if (j > 0 && cost[at(i, j - 1)] < kUnreached) relax(i, j - 1, 0, 1, kSkipCost);
      relax_near(i - 1, j - 1, 1);
      relax_near(i - 2, j - 1, 2);
    }
    if (i < m) relax_cheap(i);
  }

  std::vector<AlignmentStep> steps;
  for (std::int32_t i = m, j = n; i > 0 || j > 0;) {
    const AlignmentStep step = from[at(i, j)];
    steps.push_back(step);
    i = step.first_glyph;
    j = step.first_char;
  }
  std::reverse(steps.begin(), steps.end());
  return steps;
}

}  // namespace lexavo
