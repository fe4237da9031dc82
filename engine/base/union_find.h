// Union-find over indices 0..n-1, for grouping ink pieces that belong together.
#pragma once

#include <cstdint>
#include <vector>

namespace lexavo {

// The root of `i`'s set; path halving keeps the trees flat without recursion.
inline std::int32_t FindRoot(std::vector<std::int32_t>& parent, std::int32_t i) {
  while (parent[static_cast<std::size_t>(i)] != i) {
    parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    i = parent[static_cast<std::size_t>(i)];
  }
  return i;
}

// Joins the sets of `a` and `b`, under `b`'s root.
inline void JoinSets(std::vector<std::int32_t>& parent, std::int32_t a, std::int32_t b) {
  parent[static_cast<std::size_t>(FindRoot(parent, a))] = FindRoot(parent, b);
}

}  // namespace lexavo
