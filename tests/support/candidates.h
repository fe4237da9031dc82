// Candidates of a bank search compared one by one: character, distance and pattern index.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/bank/pattern_bank.h"

namespace lexavo::test_support {

inline void ExpectSameCandidates(const std::vector<PatternBank::Candidate>& got,
                                 const std::vector<PatternBank::Candidate>& expected, const std::string& where) {
  ASSERT_EQ(got.size(), expected.size()) << where;
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].ch, expected[k].ch) << where << ", candidate " << k;
    EXPECT_EQ(got[k].distance, expected[k].distance) << where << ", candidate " << k;
    EXPECT_EQ(got[k].index, expected[k].index) << where << ", candidate " << k;
  }
}

}  // namespace lexavo::test_support
