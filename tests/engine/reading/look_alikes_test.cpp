// Letters and figures drawn alike: the word around a glyph tells which one it is when the
// bank finds both about as near.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scanner/page_scanner.h"
#include "engine/raster/in_memory_host.h"
#include "tests/support/synthetic_page.h"

namespace lexavo::test_support {
namespace {

// Lines of words of box shapes: l a tall narrow box, m a wide one with a middle stem, and
// o and 0 the same small box, `round_width` wide.
GreyRaster BoxPage(const std::vector<std::string>& lines, std::int32_t round_width) {
  GreyRaster page = BlankPage(400, 60 * static_cast<std::int32_t>(lines.size()) + 40);
  std::int32_t baseline = 50;
  for (const std::string& line : lines) {
    std::int32_t x = 10;
    for (const char c : line) {
      if (c == ' ') {
        x += 15;
        continue;
      }
      DrawBoxLetter(page, x, baseline, c, round_width);
    }
    baseline += 60;
  }
  return page;
}

TEST(WordTwinsTest, AGlyphNearBothALetterAndAFigureReadsAsTheRestOfItsWord) {
  // The bank learns o a little wider than the page draws it, and 0 just as wide: the page's
  // round glyphs lie nearest to 0 everywhere, and near o too.
  PageScanner scanner;
  const std::vector<std::string> letters = {"lom mol", "moll lo"}, figures = {"l0m 00", "m00 l0l"};
  RasterPage letter_page(BoxPage(letters, 15));
  RasterPage figure_page(BoxPage(figures, 14));
  ASSERT_GT(scanner.learn_text(&letter_page, letters, false, 90).learned, 0);
  ASSERT_GT(scanner.learn_text(&figure_page, figures, false, 90).learned, 0);

  const std::vector<std::string> lines = {"moll 00 lom", "mom 0 mo"};
  RasterPage page(BoxPage(lines, 14));
  EXPECT_EQ(scanner.read_text(&page).lines(), lines);
}

}  // namespace
}  // namespace lexavo::test_support
