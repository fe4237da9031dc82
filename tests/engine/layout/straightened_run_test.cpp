// The masked path of straightening against its plain twin.
#include "engine/layout/straightened_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace lexavo {
namespace {

// A page of ink specks, `percent` of its pixels ink, at places a fixed generator picks;
// the other pixels are white.
GreyRaster SpeckledPage(std::int32_t width, std::int32_t height, std::uint32_t percent) {
  GreyRaster page(width, height);
  std::uint32_t state = 12345;
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      if ((state >> 16) % 100 < percent) page.scan_line(y)[x] = kInk;
    }
  return page;
}

// Every run of every row that fits the masks, drawn by both paths; the count of runs that
// did so that a table entry cannot pass by testing none.
std::int32_t CompareRuns(const GreyRaster& page, double degrees) {
  const double cos = std::cos(degrees * std::numbers::pi / 180.0), sin = std::sin(degrees * std::numbers::pi / 180.0);
  const auto step_x = static_cast<std::int64_t>(std::llround(cos * 65536.0));
  const auto step_y = static_cast<std::int64_t>(std::llround(sin * 65536.0));
  std::int32_t compared = 0;
  for (std::int32_t y = 0; y < page.height(); ++y) {
    // Rows start at fractions of a pixel that vary with y, as they do on a turned page.
    const std::int64_t row_x = (y * 7919) % 65536;
    const std::int64_t row_y = y * 65536 + (y * 104729) % 65536;
    for (std::int32_t first = 0; first < page.width(); first += 16) {
      const StraightenedRun run = RunOfRow(row_x, row_y, step_x, step_y, first, std::min(first + 16, page.width()) - 1);
      if (!RunFitsMasks(page, run)) continue;
      std::vector<std::uint8_t> plain(static_cast<std::size_t>(page.width()), kWhite);
      std::vector<std::uint8_t> masked = plain;
      StraightenRunPlain(page, run, plain.data());
      StraightenRunMasked(page, run, masked.data());
      EXPECT_EQ(masked, plain) << "row " << y << ", columns from " << first;
      ++compared;
    }
  }
  return compared;
}

TEST(StraightenedRun, MaskedPathDrawsWhatThePlainOneDoes) {
  struct Case {
    std::uint32_t ink_percent;
    double degrees;
  };
  // Paper with a few specks (most runs skip to the next ink), half ink, and solid ink;
  // turned either way, and a hair off level where whole runs stay on one row.
  const Case cases[] = {{2, 1.5}, {2, -4.9}, {50, 3.0}, {50, -0.7}, {100, 5.0}, {30, 0.01}, {30, -0.01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ink_percent << "% ink at " << c.degrees << " degrees");
    const GreyRaster page = SpeckledPage(150, 60, c.ink_percent);
    EXPECT_GT(CompareRuns(page, c.degrees), 100);
  }
}

}  // namespace
}  // namespace lexavo
