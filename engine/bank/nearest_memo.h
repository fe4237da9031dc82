// The bank's answers for samples already asked about. A page of print holds the same
// letter drawn pixel for pixel alike many times over, and the cut search asks about the
// same piece more than once: each repeat of a one-bit sample is answered from here, and
// so is a repeat found out of reach before.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/bank/pattern_bank.h"

namespace lexavo {

class NearestMemo {
 public:
  // bank.nearest(sample, count, spread), asked of the bank only the first time for a
  // sample of ink and white alone while the bank stays as it is.
  std::vector<PatternBank::Candidate> nearest(const PatternBank& bank, const GreyRaster& sample, std::size_t count,
                                              std::int32_t spread);
  // The same, asked through the search of one sample, which carries its work from one
  // question to the next. With `reach_below`, a question not answered before is left
  // unanswered (empty) when no pattern lies nearer than that: the asker wants none further.
  static constexpr std::int32_t kAnyDistance = 255;
  std::vector<PatternBank::Candidate> nearest(PatternBank::Search& search, std::size_t count, std::int32_t spread,
                                              const CharSet* only = nullptr,
                                              std::int32_t reach_below = kAnyDistance);

 private:
  // Kept answers at most; past it the memo starts afresh, so a long reading stays small
  // (about ten megabytes). A page of connected handwriting asks some ten thousand.
  static constexpr std::size_t kMostKept = 16384;

  // The sample's size, count, spread and the characters asked about, then the sample as one
  // bit a pixel, into `key`; false when the sample holds a pixel that is neither ink nor
  // white.
  static bool KeyOf(const GreyRaster& sample, std::size_t count, std::int32_t spread, const CharSet* only,
                    std::string& key);

  // Keys are looked up as they are written, in one buffer, and copied only when kept.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  template <typename Value>
  using KeyMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

  KeyMap<std::vector<PatternBank::Candidate>> kept_;
  // For samples found out of some reach, the furthest such reach: no pattern lies nearer.
  // A glyph's moved boxes and cut pieces are asked about again wherever it recurs.
  KeyMap<std::int32_t> beyond_;
  std::string key_;
  const PatternBank* bank_ = nullptr;
  std::uint64_t generation_ = 0;
};

}  // namespace lexavo
