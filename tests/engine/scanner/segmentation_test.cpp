// Lines, character bands, trimming and widening, glyph normalisation, the walk.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/raster/in_memory_host.h"
#include "engine/scanner/page_scanner.h"
#include "tests/support/synthetic_page.h"

namespace lexavo {
namespace {

using test_support::AllWhite;
using test_support::BlankPage;
using test_support::Ink;
using test_support::InkCount;

// Reads `page` on an empty bank: one string per line, one "~" per valid glyph.
std::vector<std::string> Read(PageScanner& scanner, const GreyRaster& page, std::int32_t start = 0,
                              Canvas* preview = nullptr) {
  RasterPage source(page);
  StringListSink lines;
  scanner.read_page(&source, preview, &lines, start);
  return lines.lines;
}

TEST(Segmentation, ConstructionMakesTheRastersAndAnEmptyBank) {
  PageScanner scanner;
  EXPECT_EQ(scanner.bank().size(), 0);
  EXPECT_EQ(scanner.bank().pattern_size(), 64);
  EXPECT_EQ(scanner.page_raster().width(), 64);
  EXPECT_EQ(scanner.page_raster().height(), 64);
  EXPECT_EQ(scanner.glyph_raster().width(), 64);
  EXPECT_EQ(scanner.glyph_raster().height(), 64);
  EXPECT_TRUE(AllWhite(scanner.glyph_raster()));
  EXPECT_FALSE(scanner.on_char_read);
  EXPECT_FALSE(scanner.on_learn_char);
  EXPECT_FALSE(scanner.busy());
}

TEST(Segmentation, BlankPageHasNoLineAndTopEndsAtTheHeight) {
  PageScanner scanner;
  scanner.set_page_raster(BlankPage(50, 40));
  std::int32_t top = 0, bottom = -7;
  EXPECT_FALSE(scanner.find_next_line(top, bottom));
  EXPECT_EQ(top, 40);
  EXPECT_EQ(bottom, -7);  // not written

  top = 55;  // at or past the height: kept
  EXPECT_FALSE(scanner.find_next_line(top, bottom));
  EXPECT_EQ(top, 55);

  int events = 0;
  scanner.on_char_read = [&](Char1252) { ++events; };
  EXPECT_TRUE(Read(scanner, BlankPage(50, 40)).empty());
  EXPECT_EQ(events, 0);
}

TEST(Segmentation, FindNextLineGivesBandsOfInkRows) {
  PageScanner scanner;
  GreyRaster page = BlankPage(50, 40);
  Ink(page, 49, 3, 1, 4);   // rows 3..6, in the last column only
  Ink(page, 0, 10, 1, 1);   // row 10, in the first column only
  Ink(page, 20, 11, 5, 2);  // rows 11..12: the band is rows 10..12
  scanner.set_page_raster(page);
  std::int32_t top = 0, bottom = 0;
  ASSERT_TRUE(scanner.find_next_line(top, bottom));
  EXPECT_EQ(top, 3);
  EXPECT_EQ(bottom, 7);
  top = bottom;
  ASSERT_TRUE(scanner.find_next_line(top, bottom));
  EXPECT_EQ(top, 10);
  EXPECT_EQ(bottom, 13);
  top = bottom;
  EXPECT_FALSE(scanner.find_next_line(top, bottom));
  EXPECT_EQ(top, 40);
}

TEST(Segmentation, SevenRowBandIsALineAndSixRowBandIsPassedOver) {
  PageScanner scanner;
  GreyRaster page = BlankPage(60, 60);
  Ink(page, 5, 2, 30, 6);    // a 6-row band: no line at all
  Ink(page, 5, 12, 7, 7);    // a 7-row band holding a 7 x 7 box: a line with one glyph
  Ink(page, 5, 25, 40, 6);   // another 6-row band below: the walk goes on past it
  Ink(page, 5, 40, 10, 10);  // a line with one glyph
  EXPECT_EQ(Read(scanner, page), (std::vector<std::string>{"~", "~"}));
}

TEST(Segmentation, FindNextCharLooksOnlyAtTheLinesRows) {
  PageScanner scanner;
  GreyRaster page = BlankPage(40, 40);
  Ink(page, 5, 0, 3, 10);    // line 1, columns 5..7
  Ink(page, 20, 20, 4, 10);  // line 2, columns 20..23
  scanner.set_page_raster(page);
  std::int32_t left = 0, right = -1;
  ASSERT_TRUE(scanner.find_next_char(20, 30, left, right));
  EXPECT_EQ(left, 20);
  EXPECT_EQ(right, 24);
  left = right;
  right = -1;
  EXPECT_FALSE(scanner.find_next_char(20, 30, left, right));
  EXPECT_EQ(left, 40);
  EXPECT_EQ(right, -1);  // not written

  left = 0;
  ASSERT_TRUE(scanner.find_next_char(0, 10, left, right));
  EXPECT_EQ(left, 5);
  EXPECT_EQ(right, 8);

  left = 45;  // at or past the width: kept
  EXPECT_FALSE(scanner.find_next_char(0, 10, left, right));
  EXPECT_EQ(left, 45);
}

TEST(Segmentation, FindNextCharSeesEveryRowOfTheLine) {
  // A column holds ink in a line when any of its rows does, also the last one.
  PageScanner scanner;
  GreyRaster page = BlankPage(30, 20);
  Ink(page, 3, 0, 1, 1);
  Ink(page, 4, 19, 1, 1);
  Ink(page, 10, 7, 1, 1);
  scanner.set_page_raster(page);
  std::int32_t left = 0, right = 0;
  ASSERT_TRUE(scanner.find_next_char(0, 20, left, right));
  EXPECT_EQ(left, 3);
  EXPECT_EQ(right, 5);
  left = right;
  ASSERT_TRUE(scanner.find_next_char(0, 20, left, right));
  EXPECT_EQ(left, 10);
  EXPECT_EQ(right, 11);
  // Rows 1..18 do not see columns 3 and 4.
  left = 0;
  ASSERT_TRUE(scanner.find_next_char(1, 19, left, right));
  EXPECT_EQ(left, 10);
}

TEST(Segmentation, BandTwoColumnsWideIsCutAndOneColumnWideIsPassedOver) {
  PageScanner scanner;
  GreyRaster one = BlankPage(40, 30);
  Ink(one, 10, 2, 1, 20);
  EXPECT_EQ(Read(scanner, one), (std::vector<std::string>{""}));  // a line, no glyph
  GreyRaster two = BlankPage(40, 30);
  Ink(two, 10, 2, 2, 20);
  EXPECT_EQ(Read(scanner, two), (std::vector<std::string>{"~"}));
}

struct TrimCase {
  std::int32_t ink_width, ink_height;
  std::int32_t expected_width;
  bool valid;
};

TEST(Segmentation, TrimWidensNarrowBoxesAndChecksValidity) {
  const TrimCase cases[] = {
      {2, 20, 10, true},  // Half 10, D 4
      {3, 21, 9, true},   // Half 10, D 3
      {9, 20, 9, true},   // Half 10, D 0
      {7, 7, 7, true},    // the smallest valid box
      {6, 14, 6, false},  // Half 7, D 0: too narrow
      {5, 14, 7, true},   // Half 7, D 1
      {30, 3, 30, false}, // a dash: too low whatever its width
      {10, 6, 10, false},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ink_width << " x " << c.ink_height);
    PageScanner scanner;
    GreyRaster page = BlankPage(80, 50);
    const std::int32_t left = 30, top = 12;
    Ink(page, left, top, c.ink_width, c.ink_height);
    scanner.set_page_raster(page);
    // The box arrives with the band's columns and the rows of a taller line.
    Rect box{left, 3, left + c.ink_width, 45};
    EXPECT_EQ(scanner.trim_char_rect(box), c.valid);
    const std::int32_t d = (c.expected_width - c.ink_width) / 2;
    // Written back whether or not the box is valid.
    EXPECT_EQ(box, (Rect{left - d, top, left + c.ink_width + d, top + c.ink_height}));
    EXPECT_EQ(box.width(), c.expected_width);
  }
}

TEST(Segmentation, TrimLooksOnlyAtTheBandsColumns) {
  PageScanner scanner;
  GreyRaster page = BlankPage(60, 40);
  Ink(page, 10, 5, 8, 10);  // the band's own ink, rows 5..14
  Ink(page, 30, 0, 8, 40);  // ink beside it in every row
  scanner.set_page_raster(page);
  Rect box{10, 0, 18, 40};
  EXPECT_TRUE(scanner.trim_char_rect(box));
  EXPECT_EQ(box, (Rect{10, 5, 18, 15}));
}

TEST(Segmentation, LineReachingTheLastRowIsCutLikeAnyOther) {
  PageScanner scanner;
  GreyRaster page = BlankPage(40, 30);
  Ink(page, 5, 20, 8, 10);  // rows 20..29
  scanner.set_page_raster(page);
  std::int32_t top = 0, bottom = 0;
  ASSERT_TRUE(scanner.find_next_line(top, bottom));
  EXPECT_EQ(top, 20);
  EXPECT_EQ(bottom, 30);
  Rect box{5, top, 13, bottom};
  EXPECT_TRUE(scanner.trim_char_rect(box));
  EXPECT_EQ(box, (Rect{5, 20, 13, 30}));
  EXPECT_EQ(Read(scanner, page), (std::vector<std::string>{"~"}));
}

TEST(Segmentation, CharacterReachingTheLastColumnIsTrimmedOnItsOwnColumns) {
  PageScanner scanner;
  GreyRaster page = BlankPage(40, 30);
  Ink(page, 2, 2, 8, 20);    // another character, taller
  Ink(page, 32, 8, 8, 10);   // columns 32..39, rows 8..17
  scanner.set_page_raster(page);
  std::int32_t left = 10, right = 0;
  ASSERT_TRUE(scanner.find_next_char(0, 30, left, right));
  EXPECT_EQ(left, 32);
  EXPECT_EQ(right, 40);
  Rect box{left, 0, right, 30};
  EXPECT_TRUE(scanner.trim_char_rect(box));
  EXPECT_EQ(box, (Rect{32, 8, 40, 18}));
  EXPECT_EQ(Read(scanner, page), (std::vector<std::string>{"~~"}));
}

TEST(Segmentation, TouchingLettersGiveOneBoxAndADoubleQuoteTwo) {
  PageScanner scanner;
  int glyphs = 0;
  scanner.on_char_read = [&](Char1252) { ++glyphs; };

  // Two letters that share no row but leave no blank column between them.
  GreyRaster touching = BlankPage(60, 40);
  Ink(touching, 10, 5, 8, 12);   // columns 10..17, rows 5..16
  Ink(touching, 17, 17, 8, 12);  // columns 17..24, rows 17..28
  EXPECT_EQ(Read(scanner, touching), (std::vector<std::string>{"~"}));
  EXPECT_EQ(glyphs, 1);

  // A double quote: two strokes with a blank column between them.
  GreyRaster quote = BlankPage(60, 40);
  Ink(quote, 10, 5, 3, 20);
  Ink(quote, 14, 5, 3, 20);
  scanner.set_page_raster(quote);
  std::int32_t left = 0, right = 0;
  ASSERT_TRUE(scanner.find_next_char(5, 25, left, right));
  EXPECT_EQ(left, 10);
  EXPECT_EQ(right, 13);
  left = right;
  ASSERT_TRUE(scanner.find_next_char(5, 25, left, right));
  EXPECT_EQ(left, 14);
  EXPECT_EQ(right, 17);
  glyphs = 0;
  EXPECT_EQ(Read(scanner, quote), (std::vector<std::string>{"~~"}));
  EXPECT_EQ(glyphs, 2);
}

TEST(Segmentation, GlyphIsTheBoxStretchedOntoTheWholeGlyphRaster) {
  PageScanner scanner;
  GreyRaster page = BlankPage(50, 40);
  Ink(page, 10, 10, 16, 8);  // a solid block: every glyph pixel is ink
  Read(scanner, page);
  EXPECT_EQ(InkCount(scanner.glyph_raster()), 64 * 64);
}

TEST(Segmentation, WidenedBoxPastTheLeftEdgeReadsWhiteThere) {
  PageScanner scanner;
  GreyRaster page = BlankPage(30, 30);
  Ink(page, 0, 5, 2, 20);  // widened to columns -4..5
  Read(scanner, page);
  const GreyRaster& glyph = scanner.glyph_raster();
  // Box width 10 onto 64: glyph column d shows page column -4 + d * 10 / 64.
  for (std::int32_t y = 0; y < 64; ++y) {
    for (std::int32_t x = 0; x < 64; ++x) {
      const std::int32_t page_column = -4 + x * 10 / 64;
      const bool ink = page_column == 0 || page_column == 1;
      ASSERT_EQ(glyph.scan_line(y)[x], ink ? kInk : kWhite) << x << "," << y;
    }
  }
}

TEST(Segmentation, StartColumnStartsEveryLinesSearch) {
  PageScanner scanner;
  GreyRaster page = BlankPage(60, 50);
  Ink(page, 2, 2, 8, 10);    // left of the start column: no character
  Ink(page, 2, 30, 8, 10);   // a line found only through ink left of the start column
  Ink(page, 20, 2, 8, 10);   // right of it: a character
  Ink(page, 10, 16, 12, 10); // straddling it: the band starts at the start column
  EXPECT_EQ(Read(scanner, page, 15), (std::vector<std::string>{"~", "~", ""}));
}

TEST(Segmentation, PreviewShowsTheBoxAsCutAndProcessesMessagesOncePerGlyph) {
  PageScanner scanner;
  GreyRaster page = BlankPage(60, 40);
  Ink(page, 5, 5, 2, 20);    // widened to 10 wide: the preview shows white beside the stroke
  Ink(page, 30, 5, 10, 10);  // a block: the preview is all ink
  Ink(page, 45, 5, 6, 14);   // rejected: no preview, no messages
  int messages = 0;
  std::vector<int> preview_ink;
  RasterCanvas preview(20, 40);
  scanner.on_process_messages = [&] {
    ++messages;
    preview_ink.push_back(InkCount(preview.raster()));
  };
  EXPECT_EQ(Read(scanner, page, 0, &preview), (std::vector<std::string>{"~~"}));
  EXPECT_EQ(messages, 2);
  // First box 10 x 20 onto 20 x 40: each page pixel becomes 2 x 2, the stroke 4 x 40.
  EXPECT_EQ(preview_ink, (std::vector<int>{4 * 40, 20 * 40}));

  messages = 0;
  Read(scanner, page);
  EXPECT_EQ(messages, 0);
}

TEST(Segmentation, WalkReadsManyLinesAndCharactersInOrder) {
  PageScanner scanner;
  GreyRaster page = BlankPage(200, 200);
  std::vector<std::string> expected;
  for (int line = 0; line < 8; ++line) {
    for (int c = 0; c <= line; ++c) Ink(page, 3 + c * 20, 3 + line * 24, 8 + c % 3, 12 + line % 4);
    expected.push_back(std::string(line + 1, '~'));
  }
  EXPECT_EQ(Read(scanner, page), expected);
}

// The finders' rules taken literally, one pixel at a time, as the reference.
bool ColumnInk(const GreyRaster& r, int x, int top, int bottom) {
  for (int y = top; y < bottom; ++y)
    if (r.scan_line(y)[x] == kInk) return true;
  return false;
}
bool RowInk(const GreyRaster& r, int y, int left, int right) {
  for (int x = left; x < right; ++x)
    if (r.scan_line(y)[x] == kInk) return true;
  return false;
}

// Every glyph box of the walk from `start`, by the reference finders, with each line's
// box count.
std::vector<Rect> ReferenceBoxes(const GreyRaster& r, int start, std::vector<std::size_t>& per_line) {
  std::vector<Rect> boxes;
  int top = 0;
  while (true) {
    while (top < r.height() && !RowInk(r, top, 0, r.width())) ++top;
    if (top >= r.height()) break;
    int bottom = top + 1;
    while (bottom < r.height() && RowInk(r, bottom, 0, r.width())) ++bottom;
    if (bottom - top > 6) {
      std::size_t count = 0;
      int left = start;
      while (true) {
        while (left < r.width() && !ColumnInk(r, left, top, bottom)) ++left;
        if (left >= r.width()) break;
        int right = left + 1;
        while (right < r.width() && ColumnInk(r, right, top, bottom)) ++right;
        if (right - left > 1) {
          int t = top, b = bottom;
          while (!RowInk(r, t, left, right)) ++t;
          while (!RowInk(r, b - 1, left, right)) --b;
          int l = left, rr = right;
          const int half = (b - t) / 2;
          if (rr - l < half) {
            const int d = (half - (rr - l)) / 2;
            l -= d;
            rr += d;
          }
          if (rr - l > 6 && b - t > 6) {
            boxes.push_back({l, t, rr, b});
            ++count;
          }
        }
        left = right;
      }
      per_line.push_back(count);
    }
    top = bottom;
  }
  return boxes;
}

TEST(Segmentation, RandomPagesMatchTheLiteralReference) {
  std::mt19937 random(12345);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const int width = 50 + static_cast<int>(random() % 300);
    const int height = 30 + static_cast<int>(random() % 150);
    GreyRaster page = BlankPage(width, height);
    const int shapes = static_cast<int>(random() % 60);
    for (int i = 0; i < shapes; ++i) {
      const int w = 1 + static_cast<int>(random() % 90), h = 1 + static_cast<int>(random() % 25);
      const int l = static_cast<int>(random() % width), t = static_cast<int>(random() % height);
      Ink(page, l, t, std::min(w, width - l), std::min(h, height - t));
    }
    // Some grey that is not ink.
    for (int i = 0; i < width * height / 10; ++i) page.scan_line(random() % height)[random() % width] = 1 + random() % 253;

    std::vector<std::size_t> per_line;
    // Ink left of the start column makes lines but starts no character.
    const int start = round % 2 == 0 ? 0 : static_cast<int>(random() % width);
    const std::vector<Rect> expected = ReferenceBoxes(page, start, per_line);

    // The walk: one glyph per reference box, each the reference box stretched.
    PageScanner scanner;
    std::size_t next = 0;
    scanner.on_char_read = [&](Char1252) {
      ASSERT_LT(next, expected.size());
      GreyRaster glyph(64, 64);
      StretchCopy(glyph, glyph.clip_rect(), page, expected[next]);
      EXPECT_EQ(scanner.glyph_raster(), glyph) << next;
      ++next;
    };
    const std::vector<std::string> lines = Read(scanner, page, start);
    EXPECT_EQ(next, expected.size());
    ASSERT_EQ(lines.size(), per_line.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), per_line[i]);

    // Direct calls of the finders outside a pass give the same boxes.
    std::vector<Rect> direct;
    scanner.set_page_raster(page);
    int top = 0, bottom = 0;
    while (scanner.find_next_line(top, bottom)) {
      if (bottom - top > 6) {
        int left = start, right = 0;
        while (scanner.find_next_char(top, bottom, left, right)) {
          Rect box{left, top, right, bottom};
          if (right - left > 1 && scanner.trim_char_rect(box)) direct.push_back(box);
          left = right;
        }
      }
      top = bottom;
    }
    EXPECT_EQ(direct, expected);
  }
}

}  // namespace
}  // namespace lexavo
