/*
 * Checks the search for the next run of inked rows inside a given range of rows and columns. One
 * small page with ink in two columns serves all the cases, and each asks it a single question.
 * Bands exclude their bottom row, so rows 2-4 come back as 2 to 5.
 */
#include "engine/raster/inked_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lexavo {
namespace {

// A page 10 columns wide: rows 2-4 inked in column 1, rows 6-7 in column 8, row 9 in
// both.
GreyRaster BandedPage() {
  GreyRaster page(10, 12);
  for (const std::int32_t y : {2, 3, 4, 9}) page.scan_line(y)[1] = kInk;
  for (const std::int32_t y : {6, 7, 9}) page.scan_line(y)[8] = kInk;
  return page;
}

TEST(InkedRows, NextBandKeepsToItsRowsAndColumns) {
  struct Case {
    std::string name;
    std::int32_t from, end, left, right;
    std::optional<RowBand> band;
  };
  // The ends of the ranges are excluded too: columns 0 to 8 miss the ink in column 8, so a search
  // from row 5 passes rows 6-7 and finds row 9.
  const Case cases[] = {
      {"first band", 0, 12, 0, 10, RowBand{2, 5}},
      {"from inside a band", 3, 12, 0, 10, RowBand{3, 5}},
      {"cut by the end", 0, 4, 0, 10, RowBand{2, 4}},
      {"columns right of the first", 0, 12, 2, 10, RowBand{6, 8}},
      {"columns left of the second", 5, 12, 0, 8, RowBand{9, 10}},
      {"above the page", -5, 12, 0, 10, RowBand{2, 5}},
      {"columns beyond the page", 0, 12, -3, 40, RowBand{2, 5}},
      {"no ink left", 10, 12, 0, 10, std::nullopt},
      {"no columns", 0, 12, 4, 4, std::nullopt},
      {"end past the page", 10, 20, 0, 10, std::nullopt},
  };
  const GreyRaster page = BandedPage();
  for (const Case& c : cases) {
    const std::optional<RowBand> band = NextInkedBand(page, c.from, c.end, c.left, c.right);
    // Stops the test before c.band is dereferenced while empty.
    ASSERT_EQ(band.has_value(), c.band.has_value()) << c.name;
    if (band) {
      EXPECT_EQ(band->top, c.band->top) << c.name;
      EXPECT_EQ(band->bottom, c.band->bottom) << c.name;
    }
  }
}

}  // namespace
}  // namespace lexavo
