// Patterns widened for the glyphs of a straightened page, whose edges stand a pixel off in
// steps.
#include <gtest/gtest.h>

#include <memory>

#include "engine/bank/step_tolerant_bank.h"
#include "tests/support/synthetic_page.h"

namespace lexavo {
namespace {

using test_support::BlankPage;
using test_support::Ink;

TEST(StepTolerantBank, WidenedInkReachesOnePixelAcrossAndAlongAndKeepsTheDarkest) {
  GreyRaster raster = BlankPage(5, 4);
  raster.scan_line(1)[2] = kInk;
  raster.scan_line(3)[0] = 100;  // a grey corner: widened within the raster only
  const GreyRaster widened = WidenedInk(raster);
  const char* const expected[] = {
      "..#..",
      ".###.",
      "g.#..",
      "gg...",
  };
  for (std::int32_t y = 0; y < 4; ++y) {
    for (std::int32_t x = 0; x < 5; ++x) {
      SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
      const char want = expected[y][x];
      EXPECT_EQ(widened.scan_line(y)[x], want == '#' ? kInk : want == 'g' ? 100 : kWhite);
    }
  }
}

// The ring of an o in a 64 x 64 glyph; `open` leaves a gap in its right side, as a c.
GreyRaster Ring(bool open) {
  GreyRaster glyph = BlankPage(64, 64);
  Ink(glyph, 8, 8, 48, 8);
  Ink(glyph, 8, 48, 48, 8);
  Ink(glyph, 8, 8, 8, 48);
  Ink(glyph, 48, 8, 8, 48);
  if (open) {
    for (std::int32_t y = 24; y < 40; ++y)
      for (std::int32_t x = 48; x < 56; ++x) glyph.scan_line(y)[x] = kWhite;
  }
  return glyph;
}

TEST(StepTolerantBank, EdgesAPixelOffCostLittleWhileOtherLettersStayFar) {
  PatternBank bank(64);
  for (const bool open : {false, true}) {
    auto pattern = std::make_unique<Pattern>(64);
    pattern->char_code = open ? 'c' : 'o';
    pattern->raster = Ring(open);
    pattern->compute_zones(pattern->raster);
    bank.add(std::move(pattern));
  }
  const std::unique_ptr<PatternBank> tolerant = StepTolerantBank(bank);
  ASSERT_EQ(tolerant->size(), 2);
  for (std::int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(tolerant->pattern(i).char_code, bank.pattern(i).char_code);
    EXPECT_EQ(tolerant->pattern(i).zones, bank.pattern(i).zones);
  }

  // An o from a turned page: its top stands a pixel higher over the left half and its
  // left side a pixel further out over the lower half, and its inner edges step alike.
  GreyRaster stepped = Ring(false);
  Ink(stepped, 8, 7, 20, 1);
  Ink(stepped, 7, 36, 1, 20);
  Ink(stepped, 40, 16, 8, 1);
  Ink(stepped, 16, 20, 1, 28);

  const std::int32_t plain_o = bank.pattern(0).distance(stepped);
  const std::int32_t tolerant_o = tolerant->pattern(0).distance(stepped);
  const std::int32_t tolerant_c = tolerant->pattern(1).distance(stepped);
  EXPECT_LT(tolerant_o, plain_o);
  EXPECT_GT(tolerant_c, 2 * tolerant_o);
  EXPECT_EQ(tolerant->nearest(stepped, 1).at(0).ch, 'o');
}

}  // namespace
}  // namespace lexavo
