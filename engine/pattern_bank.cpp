#include "engine/pattern_bank.h"

#include <algorithm>
#include <limits>
#include <new>

namespace lexavo {

PatternBank::PatternBank(std::int32_t pattern_size) : pattern_size_(pattern_size) {}

PatternBank::~PatternBank() { clear(); }

void PatternBank::clear() { patterns_.clear(); }

void PatternBank::add(std::unique_ptr<Pattern> pattern) { patterns_.push_back(std::move(pattern)); }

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
  std::vector<std::pair<std::int32_t, std::int32_t>> order;
  for (std::int32_t i = 0; i < size(); ++i) {
    std::int32_t difference = 0;
    if (patterns_[i]->zones_match(glyph_zones, difference)) order.push_back({difference, i});
  }
  std::sort(order.begin(), order.end());
  const SampleInk ink = SampleInkOf(glyph, pattern_size_);
  const auto before = [](const Candidate& a, const Candidate& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.index < b.index;
  };
  // Distances never exceed 254: 255 lets every one through.
  constexpr std::int32_t kNoLimit = 255;
  for (const auto& [difference, index] : order) {
    const Char1252 ch = patterns_[index]->char_code;
    const auto same = std::find_if(best.begin(), best.end(), [&](const Candidate& c) { return c.ch == ch; });
    // What the pattern must come below (or tie, with a lower index) to change the answer.
    std::int32_t limit = kNoLimit;
    if (same != best.end()) {
      limit = same->distance + 1;
    } else if (best.size() == count) {
      limit = best.back().distance + 1;
    }
    if (!best.empty()) limit = std::min(limit, best.front().distance + spread + 1);
    const std::int32_t distance = patterns_[index]->distance_below(glyph, ink, limit);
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
  auto pattern = std::make_unique<Pattern>(pattern_size_);
  pattern->char_code = ch;
  pattern->merge_sample(glyph, slow);
  patterns_.push_back(std::move(pattern));
}

void PatternBank::learn(Char1252 ch, const GreyRaster& glyph, bool slow, std::int32_t tolerance) {
  std::int32_t best = std::numeric_limits<std::int32_t>::max();
  Pattern* nearest = nullptr;
  for (const auto& pattern : patterns_) {
    if (pattern->char_code != ch) continue;
    const std::int32_t distance = pattern->distance(glyph);
    if (distance < best) {
      best = distance;
      nearest = pattern.get();
    }
  }
  if (nearest != nullptr && best <= tolerance) {
    nearest->merge_sample(glyph, slow);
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
