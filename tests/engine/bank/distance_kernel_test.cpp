// Every form of the distance kernels against its plain twin: a lane miscounted or a tail
// left out changes distances, and with them which character a glyph is read as.
#include "engine/bank/distance_kernel.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

#include "engine/bank/distance_kernel_variants.h"
#include "tests/support/kernel_forms.h"

namespace lexavo::test_support {
namespace {

using Kernel = DistanceSums (*)(const std::uint8_t*, const std::uint8_t*, std::size_t);
using DistanceKernelForms = KernelFormTest<Kernel>;

// Odd tails after whole vectors of 16 and 32, a glyph's 4096 pixels, and runs past the
// 255 vectors the AVX2 form counts per byte lane before folding.
constexpr std::size_t kLengths[] = {0, 1, 15, 16, 17, 31, 32, 33, 63, 65, 4095, 4096, 4097, 255 * 32, 255 * 32 + 1,
                                    2 * 255 * 32 + 47, 20011};

void ExpectSameSums(const KernelForm<Kernel>& kernel, const std::vector<std::uint8_t>& pattern,
                    const std::vector<std::uint8_t>& sample, const std::string& what) {
  const std::size_t n = pattern.size();
  EXPECT_EQ(kernel.form(pattern.data(), sample.data(), n), kernel.plain(pattern.data(), sample.data(), n))
      << what << ", " << n << " pixels";
}

TEST_P(DistanceKernelForms, GivesThePlainSumsOverRandomPixels) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> grey(0, 254);
  std::bernoulli_distribution ink(0.3);
  for (const std::size_t n : kLengths) {
    for (int round = 0; round < 3; ++round) {
      std::vector<std::uint8_t> pattern(n), sample(n);
      for (std::size_t i = 0; i < n; ++i) {
        pattern[i] = ink(random) ? 0 : static_cast<std::uint8_t>(grey(random));
        sample[i] = ink(random) ? 0 : static_cast<std::uint8_t>(grey(random));
      }
      ExpectSameSums(GetParam(), pattern, sample, "round " + std::to_string(round));
    }
  }
}

TEST_P(DistanceKernelForms, GivesThePlainSumsOverEdgeGreys) {
  // All ink, all white, the least grey off the ink, and the two-sided kernel's ink edge
  // at 127 and 128.
  const std::pair<int, int> fills[] = {{0, 0}, {254, 254}, {1, 0}, {0, 254}, {0, 1}, {0, 3}, {127, 254}, {128, 254}, {127, 0}};
  for (const auto& [p, s] : fills) {
    for (const std::size_t n : kLengths) {
      const std::vector<std::uint8_t> pattern(n, static_cast<std::uint8_t>(p)), sample(n, static_cast<std::uint8_t>(s));
      ExpectSameSums(GetParam(), pattern, sample, "pattern " + std::to_string(p) + ", sample " + std::to_string(s));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachForm, DistanceKernelForms,
    testing::Values(
#if defined(__x86_64__) || defined(__i386__)
        KernelForm<Kernel>{"DistanceSumsSse2", Needs::kBaseline, DistanceSumsSse2, DistanceSumsPlain},
        KernelForm<Kernel>{"DistanceSumsAvx2", Needs::kAvx2, DistanceSumsAvx2, DistanceSumsPlain},
        KernelForm<Kernel>{"TwoSidedSumsSse2", Needs::kBaseline, TwoSidedSumsSse2, TwoSidedSumsPlain},
        KernelForm<Kernel>{"TwoSidedSumsAvx2", Needs::kAvx2, TwoSidedSumsAvx2, TwoSidedSumsPlain},
#endif
        // What the dispatchers pick here.
        KernelForm<Kernel>{"DistanceSumsFast", Needs::kBaseline, DistanceSumsFast, DistanceSumsPlain},
        KernelForm<Kernel>{"TwoSidedSumsFast", Needs::kBaseline, TwoSidedSumsFast, TwoSidedSumsPlain}),
    FormName());

}  // namespace
}  // namespace lexavo::test_support
