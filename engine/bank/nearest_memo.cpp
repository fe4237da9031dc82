/*
 * Answers repeated nearest-pattern questions from two maps, one of whole answers and one of
 * reaches found empty, both keyed by the question and the sample's bits. The overload taking a
 * Search drops both maps when the bank has changed, builds the key, tries the maps and only then
 * asks the search. A sample that cannot be keyed goes to the search each time. Each question
 * rewrites the one key buffer, so calls on the same memo must not overlap.
 */
#include "engine/bank/nearest_memo.h"

#include "engine/raster/sixteen_pixels.h"

namespace lexavo {

// Width, height and the flag for `only` stand at fixed places and settle the length of the rest,
// so different questions cannot share a key. On false the key is left half written and must not be
// looked up.
bool NearestMemo::KeyOf(const GreyRaster& sample, std::size_t count, std::int32_t spread, const CharSet* only,
                        std::string& key) {
  key.clear();
  const auto append = [&key](std::uint32_t value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
  append(static_cast<std::uint32_t>(sample.width()));
  append(static_cast<std::uint32_t>(sample.height()));
  append(static_cast<std::uint32_t>(count));
  append(static_cast<std::uint32_t>(spread));
  key.push_back(only != nullptr ? 1 : 0);
  if (only != nullptr) {
    for (std::size_t byte = 0; byte < only->size() / 8; ++byte) {
      char bits = 0;
      for (std::size_t bit = 0; bit < 8; ++bit) bits = static_cast<char>(bits | (only->test(byte * 8 + bit) ? 1 : 0) << bit);
      key.push_back(bits);
    }
  }
  // Each row as its bits, eight pixels a byte, written in place.
  const std::size_t row_bytes = static_cast<std::size_t>(sample.width() + 7) / 8;
  const std::size_t head = key.size();
  key.resize(head + row_bytes * static_cast<std::size_t>(sample.height()));
  char* out = key.data() + head;
  for (std::int32_t y = 0; y < sample.height(); ++y) {
    const std::uint8_t* row = sample.scan_line(y);
    std::int32_t x = 0;
    // Sixteen pixels a step: their ink as two bytes of bits.
    for (; x + 16 <= sample.width(); x += 16) {
      const SixteenPixels pixels = ReadSixteenPixels(row + x);
      if (!pixels.two_level) return false;
      *out++ = static_cast<char>(pixels.ink & 0xFF);
      *out++ = static_cast<char>(pixels.ink >> 8);
    }
    // Up to 15 pixels remain, so a full byte may be written before a partial one. Width 30 gives 2
    // + 1 + 1 bytes, matching row_bytes = 37 / 8 = 4.
    std::uint8_t bits = 0;
    int filled = 0;
    for (; x < sample.width(); ++x) {
      if (row[x] != kInk && row[x] != kWhite) return false;
      bits = static_cast<std::uint8_t>(bits | (row[x] == kInk ? 1 : 0) << filled);
      if (++filled == 8) {
        *out++ = static_cast<char>(bits);
        bits = 0;
        filled = 0;
      }
    }
    if (filled > 0) *out++ = static_cast<char>(bits);
  }
  return true;
}

std::vector<PatternBank::Candidate> NearestMemo::nearest(const PatternBank& bank, const GreyRaster& sample,
                                                         std::size_t count, std::int32_t spread) {
  PatternBank::Search search(bank, sample);
  return nearest(search, count, spread);
}

std::vector<PatternBank::Candidate> NearestMemo::nearest(PatternBank::Search& search, std::size_t count,
                                                         std::int32_t spread, const CharSet* only,
                                                         std::int32_t reach_below) {
  const PatternBank& bank = search.bank();
  // This comes before any lookup, since answers from another bank or generation may no longer
  // hold.
  if (bank_ != &bank || generation_ != bank.generation()) {
    kept_.clear();
    beyond_.clear();
    bank_ = &bank;
    generation_ = bank.generation();
  }
  const auto out_of_reach = [&] { return reach_below < kAnyDistance && !search.reaches(reach_below); };
  if (!KeyOf(search.glyph(), count, spread, only, key_))
    return out_of_reach() ? std::vector<PatternBank::Candidate>{} : search.nearest(count, spread, only);
  // A view into key_, which must stay unchanged until the emplace calls below have copied it.
  const std::string_view key = key_;
  // A whole answer serves any reach.
  if (const auto found = kept_.find(key); found != kept_.end()) return found->second;
  if (reach_below < kAnyDistance) {
    const auto far = beyond_.find(key);
    // An empty reach covers all smaller ones: with 40 recorded, 30 is answered at once, while 60
    // is tested and, if empty too, replaces 40.
    if (far != beyond_.end() && reach_below <= far->second) return {};
    if (out_of_reach()) {
      if (far != beyond_.end()) {
        far->second = reach_below;
      } else {
        if (beyond_.size() >= kMostKept) beyond_.clear();
        beyond_.emplace(key, reach_below);
      }
      return {};
    }
  }
  if (kept_.size() >= kMostKept) kept_.clear();
  std::vector<PatternBank::Candidate> answer = search.nearest(count, spread, only);
  kept_.emplace(key, answer);
  return answer;
}

}  // namespace lexavo
