// Splits sorted values into a lower and an upper group, for telling letter heights or
// gaps of two kinds apart.
#pragma once

#include <cstddef>
#include <vector>

namespace lexavo {

// The index of the first upper value where the between-group variance is largest, never
// between equal values; 0 when there are fewer than 2 distinct values.
template <typename Value>
std::size_t BestTwoGroupSplit(const std::vector<Value>& sorted) {
  const std::size_t n = sorted.size();
  if (n < 2) return 0;
  double total = 0;
  for (const Value v : sorted) total += static_cast<double>(v);
  double lower_sum = 0;
  double best_score = -1;
  std::size_t best = 0;
  for (std::size_t k = 1; k < n; ++k) {
    lower_sum += static_cast<double>(sorted[k - 1]);
    if (!(sorted[k - 1] < sorted[k])) continue;
    const double lower_mean = lower_sum / static_cast<double>(k);
    const double upper_mean = (total - lower_sum) / static_cast<double>(n - k);
    const double score = static_cast<double>(k) * static_cast<double>(n - k) * (upper_mean - lower_mean) *
                         (upper_mean - lower_mean);
    if (score > best_score) {
      best_score = score;
      best = k;
    }
  }
  return best;
}

}  // namespace lexavo
