// Letters and figures drawn alike: the word around a glyph tells which one it is when the
// bank finds both about as near.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/raster/in_memory_host.h"
#include "engine/scanner/page_scanner.h"
#include "tests/support/synthetic_page.h"

namespace lexavo::test_support {
namespace {

TEST(WordTwinsTest, AGlyphNearBothALetterAndAFigureReadsAsTheRestOfItsWord) {
  // The bank learns o a little wider than the page draws it, and 0 just as wide: the page's
  // round glyphs lie nearest to 0 everywhere, and near o too.
  PageScanner scanner;
  const std::vector<std::string> letters = {"lom mol", "moll lo"}, figures = {"l0m 00", "m00 l0l"};
  RasterPage letter_page(BoxPage(letters, {.round_width = 15}));
  RasterPage figure_page(BoxPage(figures));
  ASSERT_GT(scanner.learn_text(&letter_page, letters, false, 90).learned, 0);
  ASSERT_GT(scanner.learn_text(&figure_page, figures, false, 90).learned, 0);

  const std::vector<std::string> lines = {"moll 00 lom", "mom 0 mo"};
  RasterPage page(BoxPage(lines));
  EXPECT_EQ(scanner.read_text(&page).lines(), lines);
}

}  // namespace
}  // namespace lexavo::test_support
