/*
 * Checks the reading of sixteen grey pixels at once into a mask of the ink pixels and a flag for
 * blocks of pure ink and white. The plain reader is tested against a table of expected results,
 * and where SSE2 is available its reader must match the plain one on the same blocks.
 */
#include "engine/raster/sixteen_pixels.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace lexavo {
namespace {

using Pixels = std::array<std::uint8_t, 16>;

Pixels Filled(std::uint8_t value) {
  Pixels pixels;
  pixels.fill(value);
  return pixels;
}

Pixels With(Pixels pixels, std::size_t at, std::uint8_t value) {
  pixels[at] = value;
  return pixels;
}

// Ink in every third pixel, white elsewhere.
Pixels Striped() {
  Pixels pixels = Filled(kWhite);
  for (std::size_t k = 0; k < pixels.size(); k += 3) pixels[k] = kInk;
  return pixels;
}

// Bit k of ink stands for pixel k, so ink in pixels 0, 3, 6, 9, 12 and 15 gives
// 0b1001001001001001. One pixel of another value clears two_level but leaves the mask valid:
// fifteen ink pixels and a last grey 1 still give 0x7FFF.
struct Case {
  std::string name;
  Pixels pixels;
  std::uint32_t ink;
  bool two_level;
};

// Greys next to ink and white (1, 253, 255) must not pass for either; the first and last
// pixel stand for the lanes' order.
const Case kCases[] = {
    {"white", Filled(kWhite), 0, true},
    {"ink", Filled(kInk), 0xFFFF, true},
    {"striped", Striped(), 0b1001001001001001, true},
    {"first ink", With(Filled(kWhite), 0, kInk), 0x0001, true},
    {"last ink", With(Filled(kWhite), 15, kInk), 0x8000, true},
    {"grey 1 last", With(Filled(kInk), 15, 1), 0x7FFF, false},
    {"grey 253 first", With(Filled(kWhite), 0, 253), 0, false},
    {"byte 255", With(Striped(), 4, 255), 0b1001001001001001, false},
    {"mid grey", Filled(128), 0, false},
};

TEST(SixteenPixels, PlainTellsInkBitsAndTwoLevels) {
  for (const Case& c : kCases) {
    const SixteenPixels read = ReadSixteenPixelsPlain(c.pixels.data());
    EXPECT_EQ(read.ink, c.ink) << c.name;
    EXPECT_EQ(read.two_level, c.two_level) << c.name;
  }
}

#ifdef __SSE2__
TEST(SixteenPixels, Sse2MatchesPlain) {
  for (const Case& c : kCases) {
    const SixteenPixels plain = ReadSixteenPixelsPlain(c.pixels.data());
    const SixteenPixels sse2 = ReadSixteenPixelsSse2(c.pixels.data());
    EXPECT_EQ(sse2.ink, plain.ink) << c.name;
    EXPECT_EQ(sse2.two_level, plain.two_level) << c.name;
  }
}
#endif

}  // namespace
}  // namespace lexavo
