/*
 * Keeps an ordered list of glyph patterns, adds to it and finds which character a glyph shows.
 * Parallel lists hold what is derived from the patterns: zones, character, blocks at two sizes and
 * a contiguous copy of the pixels. They share one index, so appending and blending must refresh
 * them together with the raster. Whatever appends a pattern first reserves room in the lists, then
 * goes through append_reserved. recognize filters by zones and then measures distances, while
 * learn measures the patterns of one character and then blends or appends.
 */
#include "engine/bank/pattern_bank.h"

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
  // Characters without patterns are stamped too, so a result held under any character's old number
  // becomes stale.
  char_generations_.fill(generation_);
  patterns_.clear();
  zone_table_.clear();
  chars_.clear();
  coarse_blocks_.clear();
  fine_blocks_.clear();
  bounded_store_.clear();
  bounded_slot_.clear();
}

void PatternBank::reserve_one_more() {
  if (patterns_.size() < patterns_.capacity() && zone_table_.size() < zone_table_.capacity() &&
      chars_.size() < chars_.capacity() && coarse_blocks_.size() < coarse_blocks_.capacity() &&
      fine_blocks_.size() < fine_blocks_.capacity() && bounded_slot_.size() < bounded_slot_.capacity() &&
      bounded_store_.size() + kBoundedBytes <= bounded_store_.capacity())
    return;
  // The size doubles so that repeated adds seldom reallocate: an empty bank gets room for 16
  // patterns, and a full one of 16 gets room for 32.
  reserve(std::max<std::size_t>(16, patterns_.size() * 2));
}

void PatternBank::reserve(std::size_t room) {
  patterns_.reserve(room);
  zone_table_.reserve(room);
  chars_.reserve(room);
  coarse_blocks_.reserve(room);
  fine_blocks_.reserve(room);
  bounded_slot_.reserve(room);
  bounded_store_.reserve(room * kBoundedBytes);
}

// Reads the raster as one run of kBoundedBytes from its first row. Patterns of another size return
// early and keep slot -1, so a slot number can be lower than the pattern's index.
void PatternBank::store_bounded(std::size_t index) {
  const GreyRaster& raster = patterns_[index]->raster;
  if (raster.width() != kBoundedSize || raster.height() != kBoundedSize) return;
  std::int32_t& slot = bounded_slot_[index];
  const std::uint8_t* pixels = raster.scan_line(0);
  if (slot < 0) {
    // Appended as they are: filling the room first would only be written over.
    slot = static_cast<std::int32_t>(bounded_store_.size() / kBoundedBytes);
    // The slot was taken from the size before this insert: with three patterns stored, the new one
    // gets slot 3.
    bounded_store_.insert(bounded_store_.end(), pixels, pixels + kBoundedBytes);
    return;
  }
  std::copy(pixels, pixels + kBoundedBytes, bounded_store_.begin() + static_cast<std::ptrdiff_t>(slot) * kBoundedBytes);
}

void PatternBank::append_reserved(std::shared_ptr<Pattern> pattern) {
  // The blocks are computed before the pointer is moved away below; the coarse ones derive from
  // the fine ones.
  const PatternBlocks<4> fine = BlocksOfPattern<4>(pattern->raster);
  append_reserved(std::move(pattern), CoarseBlocksOf(fine), fine);
}

void PatternBank::append_reserved(std::shared_ptr<Pattern> pattern, const PatternBlocks<8>& coarse,
                                  const PatternBlocks<4>& fine) {
  generation_ = NextGeneration();
  char_generations_[pattern->char_code] = generation_;
  zone_table_.push_back(pattern->zones);
  chars_.push_back(pattern->char_code);
  coarse_blocks_.push_back(coarse);
  fine_blocks_.push_back(fine);
  bounded_slot_.push_back(-1);
  patterns_.push_back(std::move(pattern));
  // Runs last because it looks up both the pattern and its slot by index, so both must already be
  // in their lists.
  store_bounded(patterns_.size() - 1);
}

void PatternBank::add(std::unique_ptr<Pattern> pattern) {
  reserve_one_more();
  append_reserved(std::move(pattern));
}

void PatternBank::add_copy(const PatternBank& from, std::int32_t index) {
  // Reserving comes before the references below are taken, so they stay valid even when `from` is
  // this bank. The index is not checked.
  reserve_one_more();
  const auto at = static_cast<std::size_t>(index);
  append_reserved(from.patterns_[at], from.coarse_blocks_[at], from.fine_blocks_[at]);
}

std::int32_t PatternBank::index_of_char(Char1252 ch) const { return index_of_char_from(0, ch); }

// Returns -1 when nothing matches, also for a start at or past the end, so callers can step on
// with the last hit plus one.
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
    // A zone match also yields the difference that the sort uses; equal differences fall back to
    // the lower index.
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
    // With a best of 40 at index 7, pattern 3 gets limit 41 and wins at 40, while pattern 9 gets
    // limit 40 and needs 39.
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
  // This search lives for one question; a caller with several about the same glyph saves work by
  // keeping its own Search.
  return Search(*this, glyph).nearest(count, spread);
}

void PatternBank::append_new(Char1252 ch, const GreyRaster& glyph, bool slow) {
  reserve_one_more();
  auto pattern = std::make_unique<Pattern>(pattern_size_);
  pattern->char_code = ch;
  // The sample goes in before appending, because append_reserved takes the zones and blocks as
  // they are at that moment.
  pattern->merge_sample(glyph, slow);
  append_reserved(std::move(pattern));
}

void PatternBank::learn(Char1252 ch, const GreyRaster& glyph, bool slow, std::int32_t tolerance) {
  std::int32_t best = std::numeric_limits<std::int32_t>::max();
  // The list's size stands for "none found", which sends a character without patterns to
  // append_new.
  std::size_t nearest = patterns_.size();
  // Only the nearest counts: each further pattern is measured only as far as it can beat it.
  const SampleInk ink = SampleInkOf(glyph, pattern_size_);
  for (std::size_t i = 0; i < patterns_.size(); ++i) {
    if (patterns_[i]->char_code != ch) continue;
    const std::int32_t distance = patterns_[i]->distance_below(glyph, ink, best);
    // Strictly less, so of equally near patterns the earliest is blended.
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  // The tolerance is inclusive: with 12, a distance of 12 blends and 13 appends.
  if (nearest < patterns_.size() && best <= tolerance) {
    // A pattern shared through add_copy is cloned first; otherwise the other bank's raster would
    // change while its zones and blocks stayed old.
    if (patterns_[nearest].use_count() > 1) patterns_[nearest] = std::make_shared<Pattern>(*patterns_[nearest]);
    generation_ = NextGeneration();
    char_generations_[ch] = generation_;
    patterns_[nearest]->merge_sample(glyph, slow);
    // The raster has changed, so everything derived from it is renewed, fine blocks before the
    // coarse ones built from them.
    zone_table_.set(nearest, patterns_[nearest]->zones);
    fine_blocks_[nearest] = BlocksOfPattern<4>(patterns_[nearest]->raster);
    coarse_blocks_[nearest] = CoarseBlocksOf(fine_blocks_[nearest]);
    store_bounded(nearest);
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
    // bad_alloc derives from std::exception, so its handler must come first or the next one would
    // swallow it.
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
  // Tests the right edge of the last cell drawn, so the final cell may stick out: for a clip from
  // 0 to 100 and size 32, four cells are drawn, the last from 96 to 128.
  while (index != -1 && cell.right < limit) {
    cell.left += cell_width;
    cell.right += cell_width;
    canvas->copy_rect(cell, patterns_[index]->raster, patterns_[index]->raster.clip_rect());
    index = index_of_char_from(index + 1, ch);
  }
}

}  // namespace lexavo
