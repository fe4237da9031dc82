#include "engine/pattern_bank.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <new>

namespace lexavo {

namespace {

// Generations are unique over all banks, so that no two banks ever share one.
std::uint64_t NextGeneration() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

PatternBank::PatternBank(std::int32_t pattern_size) : pattern_size_(pattern_size) {}

PatternBank::~PatternBank() { clear(); }

void PatternBank::clear() {
  generation_ = NextGeneration();
  patterns_.clear();
  zone_table_.clear();
  chars_.clear();
  coarse_blocks_.clear();
  fine_blocks_.clear();
}

void PatternBank::reserve_one_more() {
  if (patterns_.size() < patterns_.capacity() && zone_table_.size() < zone_table_.capacity() &&
      chars_.size() < chars_.capacity() && coarse_blocks_.size() < coarse_blocks_.capacity() &&
      fine_blocks_.size() < fine_blocks_.capacity())
    return;
  reserve(std::max<std::size_t>(16, patterns_.size() * 2));
}

void PatternBank::reserve(std::size_t room) {
  patterns_.reserve(room);
  zone_table_.reserve(room);
  chars_.reserve(room);
  coarse_blocks_.reserve(room);
  fine_blocks_.reserve(room);
}

void PatternBank::append_reserved(std::unique_ptr<Pattern> pattern) {
  const PatternBlocks<4> fine = BlocksOfPattern<4>(pattern->raster);
  append_reserved(std::move(pattern), CoarseBlocksOf(fine), fine);
}

void PatternBank::append_reserved(std::unique_ptr<Pattern> pattern, const PatternBlocks<8>& coarse,
                                  const PatternBlocks<4>& fine) {
  generation_ = NextGeneration();
  zone_table_.push_back(pattern->zones);
  chars_.push_back(pattern->char_code);
  coarse_blocks_.push_back(coarse);
  fine_blocks_.push_back(fine);
  patterns_.push_back(std::move(pattern));
}

void PatternBank::add(std::unique_ptr<Pattern> pattern) {
  reserve_one_more();
  append_reserved(std::move(pattern));
}

void PatternBank::add_copy(const PatternBank& from, std::int32_t index) {
  reserve_one_more();
  const auto at = static_cast<std::size_t>(index);
  append_reserved(std::make_unique<Pattern>(from.pattern(index)), from.coarse_blocks_[at], from.fine_blocks_[at]);
}

std::int32_t PatternBank::index_of_char(Char1252 ch) const { return index_of_char_from(0, ch); }

std::int32_t PatternBank::index_of_char_from(std::int32_t start, Char1252 ch) const {
  for (std::int32_t i = start; i < size(); ++i) {
    if (patterns_[i]->char_code == ch) return i;
  }
  return -1;
}

void PatternBank::compute_zones(const GreyRaster& glyph) {
  const auto zones = ZonesOf(glyph);
  for (std::size_t i = 0; i < zones.size(); ++i) candidate_zones[i] = zones[i];
}

Char1252 PatternBank::recognize(const GreyRaster& glyph) {
  compute_zones(glyph);
  // The patterns that pass the zone test, nearest zones first: the pattern that wins is
  // then usually met early, and the distances after it can stop as soon as they lose.
  candidates_.clear();
  for (std::int32_t i = 0; i < size(); ++i) {
    std::int32_t difference = 0;
    if (patterns_[i]->zones_match(candidate_zones, difference)) candidates_.push_back({difference, i});
  }
  if (candidates_.empty()) return kNoMatchChar;
  std::sort(candidates_.begin(), candidates_.end());

  // Nothing beyond the accepted distance can change the answer.
  std::int32_t best = kAcceptDistance + 1;
  std::int32_t best_index = -1;
  const SampleInk ink = SampleInkOf(glyph, pattern_size_);
  for (const auto& [difference, index] : candidates_) {
    // Of equal distances the first in list order wins: a pattern before the best one
    // wins a tie, a pattern after it must come below.
    const std::int32_t limit = best_index >= 0 && index < best_index ? best + 1 : best;
    const std::int32_t distance = patterns_[index]->distance_below(glyph, ink, limit);
    if (distance < limit) {
      best = distance;
      best_index = index;
    }
  }
  return best_index < 0 ? kNoMatchChar : patterns_[best_index]->char_code;
}

std::vector<PatternBank::Candidate> PatternBank::nearest(const GreyRaster& glyph, std::size_t count,
                                                         std::int32_t spread) const {
  std::vector<Candidate> best;
  if (count == 0) return best;
  const auto zones = ZonesOf(glyph);
  ZoneVector glyph_zones{};
  std::copy(zones.begin(), zones.end(), glyph_zones.begin());
  const SampleInk ink = SampleInkOf(glyph, pattern_size_);
  const SampleSummary summary = SummaryOfSample(glyph, ink.least_quarter);
  const bool banded = glyph.width() == kBoundedSize && glyph.height() >= kBoundedSize;

  // The patterns that pass the zone test, lowest coarse floor first (floors are below 256,
  // so by counting): the nearest are then met early, and the rest stop at the first floor
  // that cannot come below what is found.
  std::vector<std::int32_t> passed;
  zone_table_.matching(glyph_zones, passed);
  std::vector<std::uint8_t> floors;
  DistanceFloors(coarse_blocks_, passed, summary, floors);
  std::array<std::int32_t, 257> starts{};
  for (const std::uint8_t floor : floors) ++starts[floor + 1u];
  for (std::size_t f = 1; f < starts.size(); ++f) starts[f] += starts[f - 1];
  std::vector<std::pair<std::uint8_t, std::int32_t>> order(passed.size());
  for (std::size_t k = 0; k < passed.size(); ++k)
    order[static_cast<std::size_t>(starts[floors[k]]++)] = {floors[k], passed[k]};

  const auto before = [](const Candidate& a, const Candidate& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.index < b.index;
  };
  // Distances never exceed 254: 255 lets every one through.
  constexpr std::int32_t kNoLimit = 255;
  for (const auto& [floor, index] : order) {
    // What any pattern must come below to change the answer; the floors after this one are
    // no lower.
    std::int32_t reach = best.size() == count ? best.back().distance + 1 : kNoLimit;
    if (!best.empty()) reach = std::min(reach, best.front().distance + spread + 1);
    if (floor >= reach) break;
    const Char1252 ch = chars_[static_cast<std::size_t>(index)];
    const auto same = std::find_if(best.begin(), best.end(), [&](const Candidate& c) { return c.ch == ch; });
    // What the pattern must come below (or tie, with a lower index) to change the answer.
    std::int32_t limit = kNoLimit;
    if (same != best.end()) {
      limit = same->distance + 1;
    } else if (best.size() == count) {
      limit = best.back().distance + 1;
    }
    if (!best.empty()) limit = std::min(limit, best.front().distance + spread + 1);
    if (floor >= limit || DistanceFloor(fine_blocks_[static_cast<std::size_t>(index)], summary) >= limit) continue;
    const Pattern& pattern = *patterns_[index];
    const std::int32_t distance =
        banded && pattern.raster.width() == kBoundedSize && pattern.raster.height() == kBoundedSize
            ? BandedDistanceBelow(pattern.raster, fine_blocks_[static_cast<std::size_t>(index)], glyph, summary, limit)
            : pattern.distance_below(glyph, ink, limit);
    if (distance >= limit) continue;
    const Candidate candidate{ch, distance, index};
    if (same != best.end()) {
      if (!before(candidate, *same)) continue;
      best.erase(same);
    } else if (best.size() == count) {
      if (!before(candidate, best.back())) continue;
      best.pop_back();
    }
    best.insert(std::upper_bound(best.begin(), best.end(), candidate, before), candidate);
  }
  // A nearer character found late may leave earlier ones beyond the spread.
  while (!best.empty() && best.back().distance > best.front().distance + spread) best.pop_back();
  return best;
}

void PatternBank::append_new(Char1252 ch, const GreyRaster& glyph, bool slow) {
  reserve_one_more();
  auto pattern = std::make_unique<Pattern>(pattern_size_);
  pattern->char_code = ch;
  pattern->merge_sample(glyph, slow);
  append_reserved(std::move(pattern));
}

void PatternBank::learn(Char1252 ch, const GreyRaster& glyph, bool slow, std::int32_t tolerance) {
  std::int32_t best = std::numeric_limits<std::int32_t>::max();
  std::size_t nearest = patterns_.size();
  for (std::size_t i = 0; i < patterns_.size(); ++i) {
    if (patterns_[i]->char_code != ch) continue;
    const std::int32_t distance = patterns_[i]->distance(glyph);
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  if (nearest < patterns_.size() && best <= tolerance) {
    generation_ = NextGeneration();
    patterns_[nearest]->merge_sample(glyph, slow);
    zone_table_.set(nearest, patterns_[nearest]->zones);
    fine_blocks_[nearest] = BlocksOfPattern<4>(patterns_[nearest]->raster);
    coarse_blocks_[nearest] = CoarseBlocksOf(fine_blocks_[nearest]);
  } else {
    append_new(ch, glyph, slow);
  }
}

void PatternBank::copy_pattern_to(Char1252 ch, const std::function<void(const GreyRaster&)>& target) const {
  if (!target) return;
  const std::int32_t index = index_of_char(ch);
  if (index < 0) return;
  try {
    target(patterns_[index]->raster);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    // The target's own failure is no concern of the bank.
  }
}

void PatternBank::draw_patterns(Char1252 ch, Canvas* canvas) const {
  if (canvas == nullptr) return;
  const Rect clip = canvas->clip_rect();
  canvas->clear_to_white(clip);
  std::int32_t index = index_of_char(ch);
  if (index < 0) return;
  const std::int32_t limit = clip.right - clip.left;
  const std::int32_t cell_width = pattern_size_;
  Rect cell = clip;
  cell.right = cell_width;
  canvas->copy_rect(cell, patterns_[index]->raster, patterns_[index]->raster.clip_rect());
  index = index_of_char_from(index + 1, ch);
  while (index != -1 && cell.right < limit) {
    cell.left += cell_width;
    cell.right += cell_width;
    canvas->copy_rect(cell, patterns_[index]->raster, patterns_[index]->raster.clip_rect());
    index = index_of_char_from(index + 1, ch);
  }
}

}  // namespace lexavo
