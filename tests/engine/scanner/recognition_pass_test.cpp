// read_page, show_patterns, clear_bank; the scanner's guard against a second pass.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/raster/in_memory_host.h"
#include "engine/scanner/page_scanner.h"
#include "tests/support/synthetic_page.h"

namespace lexavo {
namespace {

using test_support::AllWhite;
using test_support::BlankPage;
using test_support::FailingPage;
using test_support::Frame;
using test_support::Ink;

// Two shapes that the bank tells apart: a solid block ("I") and a hollow square ("O").
void Block(GreyRaster& page, std::int32_t left, std::int32_t top) { Ink(page, left, top, 8, 20); }
// The square is 20 pixels on each side with walls 4 pixels thick, as tall as the block, so both
// shapes fill the same rows of a line.
void Square(GreyRaster& page, std::int32_t left, std::int32_t top) { Frame(page, left, top, 20, 4); }

// A scanner whose bank knows "I" (the block) and "O" (the square).
void TeachIAndO(PageScanner& scanner) {
  // The block stands left of the square, so the glyphs arrive in the order of `answers` and become
  // patterns 0 and 1.
  GreyRaster page = BlankPage(80, 30);
  Block(page, 5, 5);
  Square(page, 30, 5);
  RasterPage source(page);
  std::vector<Char1252> answers{'I', 'O'};
  std::size_t next = 0;
  // The proposal is overwritten, whatever it was. `at` throws if the page yields more than two
  // glyphs, so a wrong split cannot pass unnoticed.
  scanner.on_learn_char = [&](Char1252& ch, bool&, bool&) { ch = answers.at(next++); };
  scanner.learn_page(&source, LearnOptions{});
  // The handler refers to local variables of this function, so it must be removed before they go
  // out of scope.
  scanner.on_learn_char = nullptr;
  ASSERT_EQ(scanner.bank().size(), 2);
}

// Three text lines: "IO  OI", "OOO", "I".
GreyRaster ThreeLines() {
  GreyRaster page = BlankPage(220, 110);
  Block(page, 5, 5);
  Square(page, 20, 5);
  Square(page, 80, 5);  // a wide gap: a second word
  Block(page, 110, 5);
  Square(page, 5, 40);
  Square(page, 30, 40);
  Square(page, 55, 40);
  Block(page, 5, 75);
  return page;
}

// A pass needs both a page and a list. Without a page the list keeps its old lines rather than
// being cleared, and without a list the page is not even copied.
TEST(RecognitionPass, AbsentPageOrListDoesNothing) {
  PageScanner scanner;
  int events = 0;
  scanner.on_char_read = [&](Char1252) { ++events; };
  RasterPage page(ThreeLines());
  StringListSink lines;
  lines.lines = {"kept", "too"};
  scanner.read_page(nullptr, nullptr, &lines);
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"kept", "too"}));
  scanner.read_page(&page, nullptr, nullptr);
  scanner.read_page(nullptr, nullptr, nullptr);
  EXPECT_EQ(events, 0);
  // The scanner still has its initial raster; a copied page would make it 220 wide.
  EXPECT_EQ(scanner.page_raster().width(), 64);  // the page was not copied
}

// The list is cleared as soon as a pass is accepted, even if the page then has no line to add.
TEST(RecognitionPass, BlankPageClearsTheListAndRaisesNothing) {
  PageScanner scanner;
  int events = 0;
  scanner.on_char_read = [&](Char1252) { ++events; };
  RasterPage page(BlankPage(100, 80));
  StringListSink lines;
  lines.lines = {"old"};
  scanner.read_page(&page, nullptr, &lines);
  EXPECT_TRUE(lines.lines.empty());
  EXPECT_EQ(events, 0);
}

// Clearing comes before the copy, so a failed copy leaves an empty list and not the lines of an
// earlier page. Both ways of failing are kept from the caller.
TEST(RecognitionPass, FailedPageCopyLeavesTheListClearedAndEmpty) {
  for (bool throws : {false, true}) {
    PageScanner scanner;
    int events = 0;
    scanner.on_char_read = [&](Char1252) { ++events; };
    FailingPage page(throws);
    StringListSink lines;
    lines.lines = {"old"};
    EXPECT_NO_THROW(scanner.read_page(&page, nullptr, &lines));
    EXPECT_TRUE(lines.lines.empty());
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(scanner.busy());
  }
}

// A glyph that matches nothing still gives one character, '~', so the strings keep the glyph
// counts 4, 3 and 1.
TEST(RecognitionPass, EmptyBankReadsEveryGlyphAsTilde) {
  PageScanner scanner;
  RasterPage page(ThreeLines());
  StringListSink lines;
  scanner.read_page(&page, nullptr, &lines);
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"~~~~", "~~~", "~"}));
}

TEST(RecognitionPass, ReadsLinesWithWordsRunTogether) {
  PageScanner scanner;
  TeachIAndO(scanner);
  std::string read;
  scanner.on_char_read = [&](Char1252 ch) {
    read.push_back(static_cast<char>(ch));
  };
  RasterPage page(ThreeLines());
  StringListSink lines;
  scanner.read_page(&page, nullptr, &lines);
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"IOOI", "OOO", "I"}));
  // One event per character, in reading order.
  EXPECT_EQ(read, "IOOIOOOI");
  EXPECT_EQ(scanner.bank().size(), 2);  // reading learns nothing
}

TEST(RecognitionPass, WithoutAHandlerTheStringsAreTheSame) {
  PageScanner scanner;
  TeachIAndO(scanner);
  RasterPage page(ThreeLines());
  StringListSink lines;
  scanner.read_page(&page, nullptr, &lines);
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"IOOI", "OOO", "I"}));
}

TEST(RecognitionPass, EventCountEqualsTotalLengthOfTheStrings) {
  PageScanner scanner;
  GreyRaster page = BlankPage(300, 200);
  // Line n has 2n + 1 boxes, from 1 to 11, with widths running from 2 to 10 and heights from 9 to
  // 24. Narrow and low ones are included on purpose, because rejected boxes must be missing from
  // events and strings alike.
  for (int line = 0; line < 6; ++line)
    for (int c = 0; c < 2 * line + 1; ++c) Ink(page, 4 + c * 14, 4 + line * 30, 2 + c % 9, 9 + line * 3);
  Ink(page, 4, 190, 200, 4);  // a rule: no line
  int events = 0;
  scanner.on_char_read = [&](Char1252) { ++events; };
  RasterPage source(page);
  StringListSink lines;
  scanner.read_page(&source, nullptr, &lines);
  std::size_t total = 0;
  for (const std::string& line : lines.lines) total += line.size();
  EXPECT_EQ(lines.lines.size(), 6u);
  // Guards the next check, which would also hold if nothing at all were read.
  EXPECT_GT(total, 0u);
  EXPECT_EQ(static_cast<std::size_t>(events), total);
}

TEST(RecognitionPass, DotsGiveNoStringAndALineOfRejectedBoxesAnEmptyOne) {
  PageScanner scanner;
  GreyRaster page = BlankPage(100, 80);
  for (int x = 5; x < 90; x += 8) Ink(page, x, 3, 4, 4);  // a line of dots, 4 rows
  Ink(page, 5, 20, 6, 14);                                 // 6 x 14: rejected
  Ink(page, 30, 20, 1, 20);                                // one column: passed over
  Block(page, 5, 50);
  RasterPage source(page);
  StringListSink lines;
  scanner.read_page(&source, nullptr, &lines);
  // The dots add no entry at all, while the line with only rejected boxes adds an empty string, so
  // list positions follow text lines. The block reads as '~' because the bank is empty.
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"", "~"}));
}

TEST(RecognitionPass, ShowPatternsForwardsToTheBank) {
  PageScanner scanner;
  RasterCanvas canvas(384, 64);
  // Filled with black first, so a white canvas afterwards can only come from the call.
  canvas.raster().fill(0);
  scanner.show_patterns('Q', nullptr, &canvas);  // no pattern: the canvas is cleared white
  EXPECT_TRUE(AllWhite(canvas.raster()));

  TeachIAndO(scanner);
  int assigned = 0;
  // 'I' was learned first and has a single pattern, so the callback must run once, with the raster
  // of pattern 0.
  scanner.show_patterns('I', [&](const GreyRaster& raster) {
    ++assigned;
    EXPECT_EQ(raster, scanner.bank().pattern(0).raster);
  }, &canvas);
  EXPECT_EQ(assigned, 1);
  EXPECT_FALSE(AllWhite(canvas.raster()));
  scanner.show_patterns('I', nullptr, nullptr);  // neither: nothing happens
}

TEST(RecognitionPass, ClearBankEmptiesTheBank) {
  PageScanner scanner;
  TeachIAndO(scanner);
  scanner.clear_bank();
  EXPECT_EQ(scanner.bank().size(), 0);
  RasterPage page(ThreeLines());
  StringListSink lines;
  scanner.read_page(&page, nullptr, &lines);
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"~~~~", "~~~", "~"}));
}

// The event is raised after its glyph has been matched, so the first 'I' stands. The bank is
// consulted anew for each glyph, and the seven that follow find it empty.
TEST(RecognitionPass, ClearingTheBankDuringThePassChangesLaterGlyphs) {
  PageScanner scanner;
  TeachIAndO(scanner);
  scanner.on_char_read = [&](Char1252) { scanner.clear_bank(); };
  RasterPage page(ThreeLines());
  StringListSink lines;
  scanner.read_page(&page, nullptr, &lines);
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"I~~~", "~~~", "~"}));
}

TEST(RecognitionPass, SecondPassStartedInsideAnEventIsRefusedAndTouchesNothing) {
  PageScanner scanner;
  TeachIAndO(scanner);
  GreyRaster other = BlankPage(40, 40);
  Block(other, 3, 3);
  RasterPage other_page(other);
  StringListSink inner;
  inner.lines = {"untouched"};
  int inner_events = 0;
  // Marks events raised by an inner pass, so that they are counted and return at once instead of
  // starting passes without end.
  bool nested = false;
  scanner.on_char_read = [&](Char1252) {
    if (nested) {
      ++inner_events;
      return;
    }
    EXPECT_TRUE(scanner.busy());
    const GreyRaster page_before = scanner.page_raster();
    const GreyRaster glyph_before = scanner.glyph_raster();
    nested = true;
    scanner.read_page(&other_page, nullptr, &inner);
    scanner.learn_page(&other_page, LearnOptions{.formatted = true});
    nested = false;
    EXPECT_EQ(scanner.page_raster(), page_before);
    // The glyph raster is working state of the outer pass too, and must survive the refused calls
    // just as the page does.
    EXPECT_EQ(scanner.glyph_raster(), glyph_before);
    EXPECT_EQ(scanner.bank().size(), 2);
  };
  RasterPage page(ThreeLines());
  StringListSink lines;
  scanner.read_page(&page, nullptr, &lines);
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"IOOI", "OOO", "I"}));
  EXPECT_EQ(inner.lines, (std::vector<std::string>{"untouched"}));
  EXPECT_EQ(inner_events, 0);
  EXPECT_FALSE(scanner.busy());

  // Once the pass is over the scanner takes the next one.
  scanner.on_char_read = nullptr;
  // The same page and list that were refused inside the event are now accepted: "untouched" is
  // cleared and the one block is read.
  scanner.read_page(&other_page, nullptr, &inner);
  EXPECT_EQ(inner.lines, (std::vector<std::string>{"I"}));
}

// With a preview canvas, messages are processed once per glyph, 4 + 3 + 1 = 8 times. Each round
// tries both kinds of pass, and neither may change the list, the bank or the outer result.
TEST(RecognitionPass, SecondPassStartedWhileProcessingMessagesIsRefused) {
  PageScanner scanner;
  TeachIAndO(scanner);
  RasterPage other_page(BlankPage(10, 10));
  StringListSink inner;
  inner.lines = {"untouched"};
  int messages = 0;
  scanner.on_process_messages = [&] {
    ++messages;
    scanner.read_page(&other_page, nullptr, &inner);
    scanner.learn_page(&other_page, LearnOptions{});
  };
  RasterCanvas preview(32, 32);
  RasterPage page(ThreeLines());
  StringListSink lines;
  scanner.read_page(&page, &preview, &lines);
  EXPECT_EQ(messages, 8);
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"IOOI", "OOO", "I"}));
  EXPECT_EQ(inner.lines, (std::vector<std::string>{"untouched"}));
  EXPECT_EQ(scanner.bank().size(), 2);
}

TEST(RecognitionPass, ExceptionFromTheHandlerReachesTheCallerAndKeepsFinishedLines) {
  PageScanner scanner;
  TeachIAndO(scanner);
  int events = 0;
  scanner.on_char_read = [&](Char1252) {
    if (++events == 6) throw std::runtime_error("handler failed");  // second glyph of line 2
  };
  RasterPage page(ThreeLines());
  StringListSink lines;
  EXPECT_THROW(scanner.read_page(&page, nullptr, &lines), std::runtime_error);
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"IOOI"}));
  EXPECT_FALSE(scanner.busy());

  scanner.on_char_read = nullptr;
  // The list still holds "IOOI" from the broken pass; the new pass clears it first, so that line
  // does not appear twice.
  scanner.read_page(&page, nullptr, &lines);
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"IOOI", "OOO", "I"}));
}

}  // namespace
}  // namespace lexavo
