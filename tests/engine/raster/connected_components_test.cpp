#include "engine/raster/connected_components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/synthetic_page.h"

namespace lexavo {
namespace {

// Builds a raster from rows of '#' (ink) and '.' (white).
GreyRaster FromPicture(const std::vector<std::string>& rows) {
  GreyRaster raster(static_cast<std::int32_t>(rows[0].size()), static_cast<std::int32_t>(rows.size()));
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x)
      raster.scan_line(static_cast<std::int32_t>(y))[x] = rows[y][x] == '#' ? kInk : kWhite;
  return raster;
}

struct ComponentCase {
  const char* name;
  std::vector<std::string> picture;
  std::vector<Rect> boxes;  // in order of each component's first run
  std::vector<std::int64_t> pixels;
};

class InkComponentsTest : public ::testing::TestWithParam<ComponentCase> {};

TEST_P(InkComponentsTest, FindsEachPieceOfTouchingInk) {
  const ComponentCase& c = GetParam();
  const GreyRaster raster = FromPicture(c.picture);
  const InkComponents found = FindInkComponents(raster, raster.clip_rect());
  ASSERT_EQ(found.components.size(), c.boxes.size());
  for (std::size_t i = 0; i < c.boxes.size(); ++i) {
    EXPECT_EQ(found.components[i].box, c.boxes[i]) << i;
    EXPECT_EQ(found.components[i].pixels, c.pixels[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, InkComponentsTest,
    ::testing::Values(
        ComponentCase{"Empty", {"....", "...."}, {}, {}},
        ComponentCase{"DiagonalTouch", {"#...", ".#..", "..#."}, {{0, 0, 3, 3}}, {3}},
        ComponentCase{"SideBySideApart", {"#.#", "#.#"}, {{0, 0, 1, 2}, {2, 0, 3, 2}}, {2, 2}},
        // A "U": two arms that meet only at the bottom are one piece, found late.
        ComponentCase{"JoinedBelow", {"#..#", "#..#", "####"}, {{0, 0, 4, 3}}, {8}},
        // A slanted stroke joined corner to corner is one piece; two slanted pieces with
        // overlapping columns whose ink does not touch stay two.
        ComponentCase{"SlantedStroke", {"..##", "..#.", ".#..", "##.."}, {{0, 0, 4, 4}}, {6}},
        ComponentCase{"OverlappingApart", {"...###", "....#.", ".#....", "###..."}, {{3, 0, 6, 2}, {0, 2, 3, 4}},
                      {4, 4}},
        // The dot of an i is its own piece above the stem.
        ComponentCase{"DotAboveStem", {".#.", "...", ".#.", ".#."}, {{1, 0, 2, 1}, {1, 2, 2, 4}}, {1, 2}}),
    [](const ::testing::TestParamInfo<ComponentCase>& info) { return std::string(info.param.name); });

TEST(InkComponents, RunsOfAComponentPaintItBackAlone) {
  const GreyRaster raster = FromPicture({"##.#", "#..#", "...#"});
  const InkComponents found = FindInkComponents(raster, raster.clip_rect());
  ASSERT_EQ(found.components.size(), 2u);
  GreyRaster only_second(4, 3);
  only_second.fill(kWhite);
  PaintComponents(found, {1}, 0, 0, only_second);
  EXPECT_EQ(only_second, FromPicture({"...#", "...#", "...#"}));
}

TEST(InkComponents, AreaClipsTheSearch) {
  const GreyRaster raster = FromPicture({"#..#", "#..#"});
  const InkComponents found = FindInkComponents(raster, {2, 0, 10, 10});
  ASSERT_EQ(found.components.size(), 1u);
  EXPECT_EQ(found.components[0].box, (Rect{3, 0, 4, 2}));
  EXPECT_TRUE(FindInkComponents(raster, {3, 3, 1, 1}).components.empty());
}

}  // namespace
}  // namespace lexavo
