// PatternBank::Search: the nearest characters of one glyph, by floors first.
#include <algorithm>
#include <array>
#include <span>

#include "engine/bank/pattern_bank.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace lexavo {

namespace {

// Asks for the first rows of a pattern, which a distance reads first.
void PrefetchRows(const std::uint8_t* pixels) {
#if defined(__SSE__)
  constexpr std::size_t kLine = 64;
  constexpr std::size_t kBytes = kLine * 4;
  for (std::size_t offset = 0; offset < kBytes; offset += kLine)
    _mm_prefetch(reinterpret_cast<const char*>(pixels + offset), _MM_HINT_T0);
#else
  (void)pixels;
#endif
}

// Distances never exceed 254: 255 lets every one through.
constexpr std::int32_t kNoLimit = 255;

// Each filling of a thread's floors scratch gets a ticket no other search holds.
std::uint64_t NextFloorsTicket() {
  thread_local std::uint64_t last = 0;
  return ++last;
}

}  // namespace

struct PatternBank::Search::Floors {
  std::uint64_t ticket = 0;
  // The first floors.size() are the patterns that pass the zone test; more is room.
  std::vector<std::int32_t> passed;
  std::vector<std::uint8_t> floors;
  // Scratch of place_below: the positions in `passed` it takes.
  std::vector<std::uint32_t> taken;
};

void PatternBank::Search::prepare() {
  prepared_ = true;
  const auto zones = ZonesOf(glyph_);
  std::copy(zones.begin(), zones.end(), zones_.begin());
  ink_ = SampleInkOf(glyph_, bank_.pattern_size_);
  summary_ = SummaryOfSample(glyph_, ink_.least_quarter);
  banded_ = glyph_.width() == kBoundedSize && glyph_.height() >= kBoundedSize;
}

PatternBank::Search::Floors& PatternBank::Search::floors() {
  // Scratch of every search on this thread, which spares allocations a glyph.
  thread_local Floors scratch;
  if (floors_ticket_ == 0 || scratch.ticket != floors_ticket_) {
    const std::size_t passed = bank_.zone_table_.matching(zones_, scratch.passed);
    DistanceFloors(bank_.coarse_blocks_, std::span(scratch.passed).first(passed), summary_, scratch.floors);
    floors_ticket_ = scratch.ticket = NextFloorsTicket();
  }
  return scratch;
}

void PatternBank::Search::place_below(std::int32_t below) {
  if (below <= placed_below_) return;
  Floors& scratch = floors();
  const std::vector<std::uint8_t>& floors = scratch.floors;
  std::vector<std::uint32_t>& taken = scratch.taken;
  if (taken.size() < floors.size()) taken.resize(floors.size());
  const std::int32_t from = placed_below_;
  const std::size_t count = FloorsInRangeFast(floors.data(), floors.size(), from, below - from, taken.data());
  // Lowest floor first, by counting (floors are below 256); of equal floors the patterns
  // keep their order in the bank.
  std::array<std::int32_t, kAllFloors + 1> starts{};
  for (std::size_t t = 0; t < count; ++t) ++starts[floors[taken[t]] + 1u];
  for (auto f = static_cast<std::size_t>(from) + 1; f < starts.size(); ++f) starts[f] += starts[f - 1];
  const std::size_t first = order_.size();
  order_.resize(first + count);
  for (std::size_t t = 0; t < count; ++t) {
    const std::uint8_t floor = floors[taken[t]];
    order_[first + static_cast<std::size_t>(starts[floor]++)] = {floor, Known::kCoarseFloor, floor,
                                                                 scratch.passed[taken[t]]};
  }
  placed_below_ = below;
}

std::int32_t PatternBank::Search::distance_below(Entry& entry, std::int32_t limit) {
  // An earlier question's floor or distance answers as the same work done again would.
  if (entry.known == Known::kExact || entry.value >= limit) return entry.value;
  const PatternBank& bank = bank_;
  const auto at = static_cast<std::size_t>(entry.index);
  const std::uint8_t* pixels = banded_ ? bank.bounded_pixels(at) : nullptr;
  if (entry.known == Known::kCoarseFloor) {
    // The raster's first rows are on their way while the closer floor is found.
    if (pixels != nullptr) PrefetchRows(pixels);
    entry.value = static_cast<std::uint8_t>(
        std::max<std::int32_t>(entry.value, std::min(DistanceFloor(bank.fine_blocks_[at], summary_), kNoLimit)));
    entry.known = Known::kFineFloor;
    if (entry.value >= limit) return entry.value;
  }
  const std::int32_t distance = bank.pixel_distance_below(at, glyph_, ink_, summary_, limit);
  // Below the limit the distance is exact; otherwise the distance is at least it.
  if (distance < limit) {
    entry.known = Known::kExact;
    entry.value = static_cast<std::uint8_t>(distance);
    return distance;
  }
  entry.known = Known::kFloorOnly;
  entry.value = static_cast<std::uint8_t>(std::max<std::int32_t>(entry.value, std::min(distance, kNoLimit)));
  return distance;
}

std::int32_t PatternBank::pixel_distance_below(std::size_t index, const GreyRaster& sample, const SampleInk& ink,
                                               const SampleSummary& summary, std::int32_t limit) const {
  const bool banded = sample.width() == kBoundedSize && sample.height() >= kBoundedSize;
  const std::uint8_t* pixels = banded ? bounded_pixels(index) : nullptr;
  return pixels != nullptr ? BandedDistanceBelow(pixels, fine_blocks_[index], sample, summary, limit)
                           : patterns_[index]->distance_below(sample, ink, limit);
}

std::int32_t PatternBank::distance_below(std::int32_t index, const GreyRaster& sample, const SampleInk& ink,
                                         const SampleSummary& summary, std::int32_t limit) const {
  const auto at = static_cast<std::size_t>(index);
  const std::int32_t coarse = DistanceFloor(coarse_blocks_[at], summary);
  if (coarse >= limit) return coarse;
  const std::int32_t fine = DistanceFloor(fine_blocks_[at], summary);
  if (fine >= limit) return fine;
  return pixel_distance_below(at, sample, ink, summary, limit);
}

bool PatternBank::Search::ordered(std::size_t at, std::int32_t reach) {
  while (at == order_.size()) {
    if (reach <= placed_below_ || placed_below_ == kAllFloors) return false;
    // Each step costs a pass over every floor: one for the floors below most answers, then
    // the rest up to the reach (only floors below it can matter).
    place_below(placed_below_ < kFirstFloors ? std::min(kFirstFloors, reach) : std::min(reach, kAllFloors));
  }
  return true;
}

bool PatternBank::Search::reaches(std::int32_t limit) {
  if (!prepared_) prepare();
  for (std::size_t at = 0; ordered(at, limit); ++at) {
    Entry& entry = order_[at];
    // The floors after this one are no lower.
    if (entry.floor >= limit) return false;
    if (distance_below(entry, limit) < limit) return true;
  }
  return false;
}

std::vector<PatternBank::Candidate> PatternBank::Search::nearest(std::size_t count, std::int32_t spread,
                                                                 const CharSet* only) {
  std::vector<Candidate> best;
  if (count == 0) return best;
  if (!prepared_) prepare();
  const PatternBank& bank = bank_;

  const auto before = [](const Candidate& a, const Candidate& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.index < b.index;
  };
  for (std::size_t at = 0;; ++at) {
    // What any pattern must come below to change the answer; the floors after this one are
    // no lower.
    std::int32_t reach = best.size() == count ? best.back().distance + 1 : kNoLimit;
    if (!best.empty()) reach = std::min(reach, best.front().distance + spread + 1);
    if (!ordered(at, reach)) break;
    Entry& entry = order_[at];
    if (entry.floor >= reach) break;
    const std::int32_t index = entry.index;
    const Char1252 ch = bank.chars_[static_cast<std::size_t>(index)];
    if (only != nullptr && !only->test(ch)) continue;
    const auto same = std::find_if(best.begin(), best.end(), [&](const Candidate& c) { return c.ch == ch; });
    // What the pattern must come below (or tie, with a lower index) to change the answer.
    std::int32_t limit = kNoLimit;
    if (same != best.end()) {
      limit = same->distance + 1;
    } else if (best.size() == count) {
      limit = best.back().distance + 1;
    }
    if (!best.empty()) limit = std::min(limit, best.front().distance + spread + 1);
    const std::int32_t distance = distance_below(entry, limit);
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

}  // namespace lexavo
