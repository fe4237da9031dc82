// Shipped banks, and the parts of one, are alternatives: text reading reads each page with
// the one that fits it, so that one's patterns never take glyphs of a page written in
// another's shapes.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/bank/bank_parts.h"
#include "engine/raster/in_memory_host.h"
#include "engine/scanner/page_scanner.h"
#include "tests/support/synthetic_page.h"
#include "tests/support/temp_dir.h"

namespace lexavo::test_support {
namespace {

const std::vector<std::string> kLines = {"lom moll ol", "moo lol mom"};

std::vector<std::string> Upper(std::vector<std::string> lines) {
  for (std::string& line : lines)
    for (char& c : line) c = static_cast<char>(std::toupper(c));
  return lines;
}

// Learns each page from its lines into an empty bank saved as `file`.
void LearnBank(const std::string& file, const std::vector<std::pair<GreyRaster, std::vector<std::string>>>& pages) {
  PageScanner scanner;
  for (const auto& [raster, lines] : pages) {
    RasterPage page(raster);
    ASSERT_EQ(scanner.learn_text(&page, lines, false, 20).left_out, 0);
  }
  scanner.save_bank(file);
}

class ShippedBanksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The solid bank also knows the framed m, as a w: with both banks as one, it takes the
    // framed page's m (of two equal patterns the earlier wins).
    LearnBank(solid_bank_, {{BoxPage(kLines, {.solid = true}), Upper(kLines)}, {BoxPage({"mm mmm"}), {"ww www"}}});
    LearnBank(framed_bank_, {{BoxPage(kLines), kLines}});
  }

  std::vector<std::string> Read(PageScanner& scanner, bool solid) {
    RasterPage page(BoxPage(kLines, {.solid = solid}));
    return scanner.read_text(&page).lines();
  }

  TempDir dir_;
  const std::string solid_bank_ = dir_.file("solid.OCR");
  const std::string framed_bank_ = dir_.file("framed.OCR");
};

TEST_F(ShippedBanksTest, EachPageIsReadWithTheShippedBankThatFitsIt) {
  PageScanner merged;
  merged.load_bank(solid_bank_);
  merged.load_bank(framed_bank_);
  EXPECT_EQ(Read(merged, false), (std::vector<std::string>{"low woll ol", "woo lol wow"}));

  PageScanner shipped;
  shipped.load_shipped_bank(solid_bank_);
  shipped.load_shipped_bank(framed_bank_);
  EXPECT_EQ(shipped.bank().size(), merged.bank().size());
  EXPECT_EQ(Read(shipped, false), kLines);
  EXPECT_EQ(Read(shipped, true), Upper(kLines));

  // One shipped bank whose parts are those two banks is read the same way.
  PatternBank parts(PageScanner::kPatternSize);
  for (const std::string& file : {solid_bank_, framed_bank_}) {
    PatternBank part(PageScanner::kPatternSize);
    part.load_from_file(file);
    AppendAsPart(parts, part, parts.size() == 0 ? 1 : 2);
  }
  parts.save_to_file(dir_.file("parts.OCR"));
  PageScanner one_file;
  one_file.load_shipped_bank(dir_.file("parts.OCR"));
  EXPECT_EQ(Read(one_file, false), kLines);
  EXPECT_EQ(Read(one_file, true), Upper(kLines));

  // A copy keeps which patterns were shipped; a cleared bank forgets it.
  PageScanner copy;
  copy.copy_bank_from(shipped);
  EXPECT_EQ(Read(copy, false), kLines);
  shipped.clear_bank();
  shipped.load_bank(solid_bank_);
  shipped.load_bank(framed_bank_);
  EXPECT_EQ(Read(shipped, false), Read(merged, false));
}

}  // namespace
}  // namespace lexavo::test_support
