// The zone vectors of a bank's patterns side by side, one byte an entry, so that one glyph's
// zone test against thousands of patterns runs eight patterns a step.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/bank/pattern.h"

namespace lexavo {

class ZoneTable {
 public:
  void clear() { entries_.clear(); }
  void reserve(std::size_t count) { entries_.reserve(count); }
  std::size_t size() const { return entries_.size(); }
  std::size_t capacity() const { return entries_.capacity(); }
  void push_back(const ZoneVector& zones) { entries_.push_back(Packed(zones)); }
  void set(std::size_t index, const ZoneVector& zones) { entries_[index] = Packed(zones); }

  // The indices of the entries that pass ZonesMatch with `glyph`, in order, at the front of
  // `passed`; returns how many. `glyph` holds a glyph's zones as ZonesOf finds them, each
  // 0..10. `passed` grows to room for every entry and is never shrunk, so that a search a
  // glyph writes over it without clearing it first.
  std::size_t matching(const ZoneVector& glyph, std::vector<std::int32_t>& passed) const;

 private:
  static std::uint32_t Packed(const ZoneVector& zones);
  std::vector<std::uint32_t> entries_;
};

}  // namespace lexavo
