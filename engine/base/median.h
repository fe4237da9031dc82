// The middle of a handful of measures (heights, gaps, scores): the engine sizes its
// judgements by what is typical of a page or line, which one outlier must not move.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace lexavo {

// The value that would stand at `index` were `values` sorted (index < values.size()).
// Takes the values by copy: pass a vector built for the purpose with std::move.
template <typename Value>
Value NthSmallest(std::vector<Value> values, std::size_t index) {
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(index);
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

// The upper median (of an even count, the larger of the middle two); Value{} when empty.
template <typename Value>
Value Median(std::vector<Value> values) {
  if (values.empty()) return Value{};
  const std::size_t middle = values.size() / 2;
  return NthSmallest(std::move(values), middle);
}

}  // namespace lexavo
