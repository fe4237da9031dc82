#include "engine/learning/glyph_alignment.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lexavo {

namespace {

constexpr std::int32_t kUnreached = std::numeric_limits<std::int32_t>::max() / 2;
// Longest run of characters one glyph may stand for (a connected handwritten word).
constexpr std::int32_t kMaxCharsPerGlyph = 12;
// The runs of 2 .. kMaxCharsPerGlyph characters one glyph may stand for.
constexpr std::size_t kRuns = kMaxCharsPerGlyph - 1;
// The cost of a glyph or a character left out.
constexpr std::int32_t kSkipCost = 80;
// The cost of a character after a word space put at a glyph that follows no word gap,
// or the other way round.
constexpr std::int32_t kSpaceMisfitCost = 40;
// The cost of a word space within one glyph: words rarely touch.
constexpr std::int32_t kSpaceWithinCost = 100;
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
// The caps on a glyph's class misfit and width cost where it stands for one character:
// past them a glyph fits no worse.
constexpr std::int32_t kMisfitCap = 100;
constexpr std::int32_t kWidthCap = 200;

// How far a width lies from the expected one: 100 x |ln(ratio)|.
std::int32_t WidthCost(double width, double expected) {
  if (width <= 0 || expected <= 0) return 100;
  return static_cast<std::int32_t>(std::lround(100 * std::abs(std::log(width / expected))));
}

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
    misfits[cls] = std::min(ClassMisfit(static_cast<TypographicClass>(cls), box, metrics, kAligningLeeway), kMisfitCap);
  return misfits;
}

}  // namespace

// Per count of glyphs i and of characters j, the cheapest alignment of the first i glyphs
// with the first j characters, and its last step. A cell takes the cheapest step into it,
// and of equal ones the step from the cell first in row order, so the alignment is the
// same in any order the steps are taken.
class LineAligner::Table {
 public:
  Table(std::int32_t glyphs, std::int32_t chars)
      : glyphs_(glyphs),
        chars_(chars),
        cost_(static_cast<std::size_t>(glyphs + 1) * static_cast<std::size_t>(chars + 1), kUnreached),
        from_(cost_.size()) {
    cost_[0] = 0;
  }

  bool reached(std::int32_t i, std::int32_t j) const { return cost_[at(i, j)] < kUnreached; }

  // How much a step from cell (i, j) taking `glyphs` glyphs and `chars` characters may
  // cost and still win the cell it steps into: a cost below the reach wins.
  std::int32_t reach(std::int32_t i, std::int32_t j, std::int32_t glyphs, std::int32_t chars) const {
    const std::size_t target = at(i + glyphs, j + chars);
    const std::int32_t room = cost_[target] - cost_[at(i, j)];
    return wins(i, j, target, cost_[target]) ? room + 1 : room;  // a tie wins too
  }

  // Takes the step from cell (i, j) costing `step` if it wins the cell it steps into.
  void relax(std::int32_t i, std::int32_t j, std::int32_t glyphs, std::int32_t chars, std::int32_t step) {
    const std::size_t target = at(i + glyphs, j + chars);
    const std::int32_t total = cost_[at(i, j)] + step;
    if (wins(i, j, target, total)) {
      cost_[target] = total;
      from_[target] = {i, glyphs, j, chars, step};
    }
  }

  // The steps of the cheapest alignment of all glyphs with all characters, in order.
  std::vector<AlignmentStep> steps() const {
    std::vector<AlignmentStep> path;
    for (std::int32_t i = glyphs_, j = chars_; i > 0 || j > 0;) {
      const AlignmentStep step = from_[at(i, j)];
      path.push_back(step);
      i = step.first_glyph;
      j = step.first_char;
    }
    std::reverse(path.begin(), path.end());
    return path;
  }

 private:
  std::size_t at(std::int32_t i, std::int32_t j) const {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(chars_ + 1) + static_cast<std::size_t>(j);
  }
  bool wins(std::int32_t i, std::int32_t j, std::size_t target, std::int32_t total) const {
    if (total != cost_[target]) return total < cost_[target];
    const AlignmentStep& held = from_[target];
    return total < kUnreached && (i != held.first_glyph ? i < held.first_glyph : j < held.first_char);
  }

  std::int32_t glyphs_;
  std::int32_t chars_;
  std::vector<std::int32_t> cost_;
  std::vector<AlignmentStep> from_;
};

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

bool LineAligner::is_near(std::int32_t i, std::int32_t j) const {
  const std::int32_t first = first_near(i);
  return j >= first && j - first < near_columns();
}

std::size_t LineAligner::near_cell(std::int32_t i, std::int32_t j) const {
  return static_cast<std::size_t>(i) * static_cast<std::size_t>(near_columns()) +
         static_cast<std::size_t>(j - first_near(i));
}

void LineAligner::prepare_place_costs() {
  const std::int32_t m = static_cast<std::int32_t>(glyphs_.size());
  const std::int32_t n = static_cast<std::int32_t>(text_.size());
  const std::size_t cells = static_cast<std::size_t>(m) * static_cast<std::size_t>(near_columns());
  if (!place_fits_.empty() || cells == 0) return;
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
    if (cost < 0) cost = WidthCost(widths[width], expected_width(j, k));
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
      const std::size_t cell = near_cell(i, j);
      const std::size_t cls = static_cast<std::size_t>(char_classes_[static_cast<std::size_t>(j)]);
      place_fits_[cell] = {misfits[cls], std::min(width_cost_of(slot, j, 1), kWidthCap)};
      if (i + 1 < m)
        joined_place_fits_[cell] = {joined_misfits[cls], std::min(width_cost_of(joined_slot, j, 1), kWidthCap)};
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

LineAligner::SampleMeasures LineAligner::measures_of(const GreyRaster& sample) const {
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
  const std::size_t cell = near_cell(i, j);
  const PlaceFit& fit = joined ? joined_place_fits_[cell] : place_fits_[cell];
  const Char1252 ch = static_cast<Char1252>(text_[static_cast<std::size_t>(j)]);
  const std::int32_t patterns = char_first_[ch + 1u] - char_first_[ch];
  if (patterns == 0) return fit.unknown_char_cost();
  const std::int32_t place = fit.place_cost();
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
    sample_measures_[slot] = measures_of(sample);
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

std::int32_t LineAligner::width_cost(const LineGlyph& glyph, std::int32_t first, std::int32_t count) const {
  return WidthCost(glyph.box.width(), expected_width(first, count));
}

bool LineAligner::place_fits(const LineGlyph& glyph, std::int32_t first, std::int32_t count) const {
  // One character's own class: a mark's class is no run's.
  const TypographicClass cls = count == 1 ? char_classes_[static_cast<std::size_t>(first)] : run_class(first, count);
  return ClassMisfit(cls, glyph.box, metrics_, kAligningLeeway) <= kClassContradiction;
}

std::int32_t LineAligner::bank_distance(const LineGlyph& glyph, Char1252 ch) {
  std::vector<std::int32_t> patterns;
  for (std::int32_t i = bank_.index_of_char(ch); i >= 0; i = bank_.index_of_char_from(i + 1, ch)) patterns.push_back(i);
  if (patterns.empty()) return 254;
  const GreyRaster& sample = matcher_.normalise(line_.ink, glyph);
  return nearest_among(sample, measures_of(sample), patterns.data(), patterns.size(), 254);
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

std::int32_t LineAligner::PlaceFit::unknown_char_cost() const { return kUnknownCharCost + misfit + width / 2; }

std::int32_t LineAligner::PlaceFit::place_cost() const { return misfit / 2 + width / 4; }

LineAligner::PlaceFit LineAligner::place_fit(const Rect& box, std::int32_t index) const {
  const TypographicClass cls = char_classes_[static_cast<std::size_t>(index)];
  return {std::min(ClassMisfit(cls, box, metrics_, kAligningLeeway), kMisfitCap),
          std::min(WidthCost(box.width(), expected_width(index, 1)), kWidthCap)};
}

std::int32_t LineAligner::single_cost(const LineGlyph& glyph, std::int32_t index) {
  const PlaceFit fit = place_fit(glyph.box, index);
  const Char1252 ch = static_cast<Char1252>(text_[static_cast<std::size_t>(index)]);
  if (bank_.index_of_char(ch) < 0) return fit.unknown_char_cost();
  return bank_distance(glyph, ch) + fit.place_cost();
}

TypographicClass LineAligner::run_class(std::int32_t first, std::int32_t count) const {
  RunShape shape;
  for (std::int32_t k = first; k < first + count; ++k) shape.add(char_classes_[static_cast<std::size_t>(k)]);
  return shape.run_class();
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
  prepare_place_costs();
  forget_changed_distances();
  index_patterns_by_char();
  Table table(static_cast<std::int32_t>(glyphs_.size()), static_cast<std::int32_t>(text_.size()));
  fill(table);
  return table.steps();
}

void LineAligner::forget_changed_distances() {
  const std::size_t slots = 2 * glyphs_.size();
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
}

void LineAligner::index_patterns_by_char() {
  // A counting sort of the patterns by their character.
  char_first_.fill(0);
  for (std::int32_t p = 0; p < bank_.size(); ++p) ++char_first_[bank_.pattern(p).char_code + 1u];
  for (std::size_t ch = 1; ch < char_first_.size(); ++ch) char_first_[ch] += char_first_[ch - 1];
  char_patterns_.resize(static_cast<std::size_t>(bank_.size()));
  std::array<std::int32_t, 256> next{};
  std::copy(char_first_.begin(), char_first_.end() - 1, next.begin());
  for (std::int32_t p = 0; p < bank_.size(); ++p)
    char_patterns_[static_cast<std::size_t>(next[bank_.pattern(p).char_code]++)] = p;
}

void LineAligner::fill(Table& table) {
  // Steps are taken in an order that weighs the bank's distances last; the table's
  // tie-break keeps the alignment the same as in any other order.
  const std::int32_t m = static_cast<std::int32_t>(glyphs_.size());
  const std::int32_t n = static_cast<std::int32_t>(text_.size());
  for (std::int32_t i = 0; i <= m; ++i) {
    // Every step into row i from rows above but those that ask the bank is taken by now;
    // a cell is final once the character left out before it and those steps are weighed.
    for (std::int32_t j = 0; j <= n; ++j) {
      if (j > 0 && table.reached(i, j - 1)) table.relax(i, j - 1, 0, 1, kSkipCost);
      relax_near(table, i - 1, j - 1, 1);
      relax_near(table, i - 2, j - 1, 2);
    }
    if (i < m) relax_cheap(table, i);
  }
}

void LineAligner::relax_near(Table& table, std::int32_t i, std::int32_t j, std::int32_t glyphs) {
  const std::int32_t m = static_cast<std::int32_t>(glyphs_.size());
  const std::int32_t n = static_cast<std::int32_t>(text_.size());
  if (i < 0 || j < 0 || j >= n || i + glyphs > m || !table.reached(i, j) || !is_near(i, j)) return;
  const std::int32_t extra = (glyphs == 2 ? kJoinCost : 0) + space_cost(i, j, 1);
  const std::int32_t reach = table.reach(i, j, glyphs, 1) - extra;
  if (reach > 0) table.relax(i, j, glyphs, 1, near_single_cost(i, j, glyphs == 2, reach) + extra);
}

void LineAligner::relax_cheap(Table& table, std::int32_t i) {
  const std::int32_t m = static_cast<std::int32_t>(glyphs_.size());
  const std::int32_t n = static_cast<std::int32_t>(text_.size());
  for (std::int32_t j = 0; j <= n; ++j) {
    if (!table.reached(i, j)) continue;
    table.relax(i, j, 1, 0, kSkipCost);
    if (j == n || !is_near(i, j)) continue;
    const std::size_t runs = near_cell(i, j) * kRuns;
    for (std::int32_t k = 2; k <= kMaxCharsPerGlyph && j + k <= n; ++k) {
      table.relax(i, j, 1, k, run_costs_[runs + static_cast<std::size_t>(k - 2)]);
      if (i + 1 < m) table.relax(i, j, 2, k, joined_run_costs_[runs + static_cast<std::size_t>(k - 2)]);
    }
  }
}

}  // namespace lexavo
