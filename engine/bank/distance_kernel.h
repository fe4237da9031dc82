// The inner loop of the pattern distance, in a plain form and a vectorised form chosen at
// run time for the CPU at hand. Both give identical results.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lexavo {

struct DistanceSums {
  std::uint32_t sum = 0;
  std::uint32_t count = 0;
  bool operator==(const DistanceSums&) const = default;
};

// Over n pixel pairs: where the sample is ink, add the pattern's grey; where only the
// pattern is ink, add a quarter of the sample's grey; count the pixels that added.
DistanceSums DistanceSumsPlain(const std::uint8_t* pattern, const std::uint8_t* sample, std::size_t n);
DistanceSums DistanceSumsFast(const std::uint8_t* pattern, const std::uint8_t* sample, std::size_t n);

// The same for the distance that counts both sides' ink: where the sample is ink, add the
// pattern's grey; where only the pattern is ink (below 128), add how far it lies from white.
DistanceSums TwoSidedSumsPlain(const std::uint8_t* pattern, const std::uint8_t* sample, std::size_t n);
DistanceSums TwoSidedSumsFast(const std::uint8_t* pattern, const std::uint8_t* sample, std::size_t n);

}  // namespace lexavo
