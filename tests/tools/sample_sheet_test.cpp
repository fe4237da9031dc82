#include "tools/sample_sheet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/codepage_1252.h"
#include "engine/layout/page_layout.h"
#include "engine/raster/in_memory_host.h"
#include "engine/scanner/page_scanner.h"
#include "tools/bmp_writer.h"

namespace lexavo {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// A fresh directory of its own for each test.
class TempDir {
 public:
  TempDir() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("lexavo-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  fs::path path_;
};

// Decodes a 1-bit BMP as WriteBmp1 writes it; ink where the palette index is 0.
GreyRaster DecodeBmp1(const std::vector<std::uint8_t>& b) {
  const std::int32_t width = static_cast<std::int32_t>(Le32(b, 18));
  const std::int32_t height = static_cast<std::int32_t>(Le32(b, 22));
  const std::uint32_t offset = Le32(b, 10);
  const std::uint32_t stride = (static_cast<std::uint32_t>(width) + 31) / 32 * 4;
  GreyRaster raster(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* bits = b.data() + offset + static_cast<std::size_t>(height - 1 - y) * stride;
    for (std::int32_t x = 0; x < width; ++x)
      raster.scan_line(y)[x] = (bits[x >> 3] >> (7 - (x & 7)) & 1) ? kWhite : kInk;
  }
  return raster;
}

TEST(SampleSheet, IsABiLevelPageOfTheRightSize) {
  const GreyRaster page = DrawSampleSheet(1);
  ASSERT_EQ(page.width(), 1764);
  ASSERT_EQ(page.height(), 3080);
  std::int64_t ink = 0;
  for (std::int32_t y = 0; y < page.height(); ++y)
    for (std::int32_t x = 0; x < page.width(); ++x) {
      const std::uint8_t value = page.scan_line(y)[x];
      ASSERT_TRUE(value == kInk || value == kWhite) << x << "," << y << " is " << int(value);
      ink += value == kInk;
    }
  // Some ink, but mostly paper.
  EXPECT_GT(ink, page.width() * page.height() / 50);
  EXPECT_LT(ink, page.width() * page.height() / 5);
}

TEST(SampleSheet, SameSeedGivesTheSamePage) {
  EXPECT_TRUE(DrawSampleSheet(7) == DrawSampleSheet(7));
  EXPECT_TRUE(DrawSampleSheet() == DrawSampleSheet(kDefaultSampleSheetSeed));
  EXPECT_EQ(kDefaultSampleSheetSeed, 1u);
}

TEST(SampleSheet, AnotherSeedGivesAnotherPage) {
  const GreyRaster one = DrawSampleSheet(1);
  const GreyRaster two = DrawSampleSheet(2);
  ASSERT_EQ(one.width(), two.width());
  ASSERT_EQ(one.height(), two.height());
  std::int64_t differing = 0;
  for (std::int32_t y = 0; y < one.height(); ++y)
    for (std::int32_t x = 0; x < one.width(); ++x) differing += one.scan_line(y)[x] != two.scan_line(y)[x];
  EXPECT_GT(differing, 10000);
}

// What formatted learning relies on: the page walk of the scanner finds 26 lines of 15
// valid glyphs (with an empty bank every glyph reads as "~"), whatever the seed.
TEST(SampleSheet, ThePageWalkFinds26LinesOf15Glyphs) {
  for (const std::uint32_t seed : {1u, 2u, 3u, 1000u, 4294967295u}) {
    SCOPED_TRACE(seed);
    PageScanner scanner;
    int glyphs = 0;
    scanner.on_char_read = [&](Char1252) { ++glyphs; };
    const RasterPage page(DrawSampleSheet(seed));
    StringListSink lines;
    scanner.read_page(&page, nullptr, &lines);
    ASSERT_EQ(lines.lines.size(), 26u);
    for (std::size_t i = 0; i < lines.lines.size(); ++i)
      EXPECT_EQ(lines.lines[i], std::string(15, '~')) << "line " << i + 1;
    EXPECT_EQ(glyphs, 26 * 15);
  }
}

// Text reading lays the sheet out before reading it: a clean, straight page that it
// must leave exactly as it is, all in one block.
TEST(SampleSheet, LayoutLeavesTheSheetAsItIs) {
  for (const std::uint32_t seed : {1u, 2u}) {
    SCOPED_TRACE(seed);
    const GreyRaster sheet = DrawSampleSheet(seed);
    const PageLayout layout = AnalyseLayout(sheet);
    EXPECT_FALSE(layout.straightened);
    EXPECT_TRUE(layout.page == sheet);
    EXPECT_EQ(layout.specks_removed, 0u);
    EXPECT_TRUE(layout.left_out.empty());
    EXPECT_EQ(layout.blocks.size(), 1u);
  }
}

// The sheet's purpose: a bank learned from it in formatted mode (tolerance 90, normal
// blending, as the build makes Default.OCR) reads another seed's sheet, the same hand.
TEST(SampleSheet, ABankLearnedFromOneSeedReadsAnother) {
  PageScanner scanner;
  const RasterPage learned(DrawSampleSheet(1));
  scanner.learn_page(&learned, LearnOptions{.formatted = true});
  const RasterPage page(DrawSampleSheet(2));
  StringListSink lines;
  scanner.read_page(&page, nullptr, &lines);
  ASSERT_EQ(lines.lines.size(), 26u);
  int right = 0;
  for (std::size_t i = 0; i < lines.lines.size(); ++i)
    for (const char ch : lines.lines[i]) right += ch == static_cast<char>('A' + i);
  EXPECT_GE(right, 26 * 15 * 90 / 100);  // about 97% when written
}

// Recognition cuts a pattern's distance short once it cannot win; on real glyphs and a
// bank with many near and equal patterns it must answer exactly as comparing every
// pattern in full does: the nearest within 100, the first of equals.
TEST(SampleSheet, RecognitionAnswersAsTheFullComparisonDoes) {
  PageScanner scanner;
  const RasterPage learned(DrawSampleSheet(1));
  scanner.learn_page(&learned, LearnOptions{.formatted = true});
  scanner.learn_page(&learned, LearnOptions{.formatted = true, .slow = true, .tolerance = 40});
  // Copies under other characters: every distance now ties with an earlier one.
  const std::int32_t learned_count = scanner.bank().size();
  for (std::int32_t i = 0; i < learned_count; ++i) {
    auto copy = std::make_unique<Pattern>(scanner.bank().pattern(i));
    copy->char_code = static_cast<Char1252>('a' + i % 26);
    scanner.bank().add(std::move(copy));
  }
  auto full_comparison = [&](const GreyRaster& glyph) {
    const auto zones = ZonesOf(glyph);
    const ZoneVector candidate{zones[0], zones[1], zones[2], zones[3], 0};
    std::int32_t best = std::numeric_limits<std::int32_t>::max();
    Char1252 answer = PatternBank::kNoMatchChar;
    for (std::int32_t i = 0; i < scanner.bank().size(); ++i) {
      const Pattern& pattern = scanner.bank().pattern(i);
      std::int32_t difference = 0;
      if (!pattern.zones_match(candidate, difference)) continue;
      const std::int32_t distance = pattern.distance(glyph);
      if (distance < best) {
        best = distance;
        answer = pattern.char_code;
      }
    }
    return best > PatternBank::kAcceptDistance ? PatternBank::kNoMatchChar : answer;
  };
  int glyphs = 0;
  int recognised = 0;
  scanner.on_char_read = [&](Char1252 ch) {
    ++glyphs;
    recognised += ch != PatternBank::kNoMatchChar;
    ASSERT_EQ(ch, full_comparison(scanner.glyph_raster())) << "glyph " << glyphs;
  };
  for (const std::uint32_t seed : {2u, 3u}) {
    const RasterPage page(DrawSampleSheet(seed));
    StringListSink lines;
    scanner.read_page(&page, nullptr, &lines);
  }
  EXPECT_EQ(glyphs, 2 * 26 * 15);
  EXPECT_GT(recognised, glyphs / 2);
}

TEST(BmpWriter, WritesA1BitBitmapThatReadsBack) {
  TempDir dir;
  // 37 columns: a row of 5 bytes padded to 8; ink in the corners and a diagonal.
  GreyRaster raster(37, 5);
  raster.scan_line(0)[0] = kInk;
  raster.scan_line(4)[36] = kInk;
  for (std::int32_t i = 0; i < 5; ++i) raster.scan_line(i)[i * 8] = kInk;
  raster.scan_line(2)[20] = 1;  // any non-zero grey is paper
  const fs::path path = dir.path() / "small.bmp";
  WriteBmp1(raster, path.string());

  const std::vector<std::uint8_t> b = ReadFile(path);
  ASSERT_EQ(b.size(), 62u + 8 * 5);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(Le32(b, 2), b.size());  // file size
  EXPECT_EQ(Le32(b, 10), 62u);      // pixel data offset
  EXPECT_EQ(Le32(b, 14), 40u);      // BITMAPINFOHEADER
  EXPECT_EQ(Le32(b, 18), 37u);
  EXPECT_EQ(Le32(b, 22), 5u);  // positive: bottom-up
  EXPECT_EQ(Le16(b, 26), 1u);  // planes
  EXPECT_EQ(Le16(b, 28), 1u);  // bits per pixel
  EXPECT_EQ(Le32(b, 30), 0u);  // BI_RGB
  EXPECT_EQ(Le32(b, 34), 40u);
  EXPECT_EQ(Le32(b, 46), 2u);              // palette entries
  EXPECT_EQ(Le32(b, 54), 0x00000000u);     // index 0 black
  EXPECT_EQ(Le32(b, 58), 0x00FFFFFFu);     // index 1 white
  // The first stored row is the bottom row: paper but for column 32 (the diagonal) and 36.
  EXPECT_EQ(b[62 + 4], 0x70);  // columns 32..39: 0 at 32 and 36, padding bits zero
  EXPECT_EQ(b[62 + 0], 0xFF);
  EXPECT_EQ(b[62 + 5], 0x00);  // padding bytes
  // The last stored row is the top row: ink at columns 0 (twice over) only.
  EXPECT_EQ(b[62 + 4 * 8 + 0], 0x7F);

  GreyRaster expected = raster;
  expected.scan_line(2)[20] = kWhite;
  EXPECT_TRUE(DecodeBmp1(b) == expected);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"small.bmp"});  // no temporary left
}

TEST(BmpWriter, ReplacesAnExistingFileWhole) {
  TempDir dir;
  const fs::path path = dir.path() / "page.bmp";
  { std::ofstream(path) << std::string(100000, 'x'); }
  GreyRaster raster(8, 8);
  raster.scan_line(3)[3] = kInk;
  WriteBmp1(raster, path.string());
  const std::vector<std::uint8_t> b = ReadFile(path);
  ASSERT_EQ(b.size(), 62u + 4 * 8);
  EXPECT_TRUE(DecodeBmp1(b) == raster);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"page.bmp"});
}

TEST(BmpWriter, FailureNamesTheFileAndLeavesNothing) {
  TempDir dir;
  const std::string path = (dir.path() / "missing" / "page.bmp").string();
  try {
    WriteBmp1(GreyRaster(8, 8), path);
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
  EXPECT_THROW(WriteBmp1(GreyRaster(), (dir.path() / "empty.bmp").string()), std::runtime_error);
  EXPECT_TRUE(dir.entries().empty());
}

TEST(BmpWriter, TheSheetRoundTrips) {
  TempDir dir;
  const GreyRaster page = DrawSampleSheet(3);
  const fs::path path = dir.path() / "sheet.bmp";
  WriteBmp1(page, path.string());
  const std::vector<std::uint8_t> b = ReadFile(path);
  ASSERT_EQ(b.size(), 62u + 224u * 3080u);  // 1764 bits padded to 56 words
  EXPECT_TRUE(DecodeBmp1(b) == page);
}

#ifdef LEXAVO_SAMPLE_SHEET_BMP
// The build's sheet, the window's resource, is the sheet of the default seed.
TEST(SampleSheet, TheBuildMakesTheDefaultSheet) {
  const std::vector<std::uint8_t> built = ReadFile(LEXAVO_SAMPLE_SHEET_BMP);
  ASSERT_FALSE(built.empty()) << LEXAVO_SAMPLE_SHEET_BMP;
  EXPECT_TRUE(DecodeBmp1(built) == DrawSampleSheet(kDefaultSampleSheetSeed));
}
#endif

}  // namespace
}  // namespace lexavo
