#include "engine/base/median.h"

#include <gtest/gtest.h>

namespace lexavo {
namespace {

// Readings depend on which middle an even count gives: the upper one, as the engine has
// always taken it.
TEST(Median, TakesTheUpperMiddleOfAnEvenCountAndZeroOfNone) {
  struct Case {
    std::vector<int> values;
    int median;
  };
  const Case cases[] = {
      {{}, 0}, {{5}, 5}, {{9, 1, 5}, 5}, {{4, 1, 3, 2}, 3}, {{7, 7, 1, 7}, 7}, {{-3, 10}, 10},
  };
  for (const Case& c : cases) EXPECT_EQ(Median(c.values), c.median) << ::testing::PrintToString(c.values);
}

TEST(Median, NthSmallestLeavesTheCallersValuesAsTheyWere) {
  const std::vector<double> gaps{8, 2, 6, 4, 10, 0, 12, 14, 16, 18};
  EXPECT_EQ(NthSmallest(gaps, 9), 18);
  EXPECT_EQ(NthSmallest(gaps, 0), 0);
  EXPECT_EQ(gaps.front(), 8);
}

}  // namespace
}  // namespace lexavo
