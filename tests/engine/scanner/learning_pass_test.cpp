// learn_page, formatted and interactive, with its answers and its failures.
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

// A sheet of `lines` text lines of `per_line` identical blocks each, 10 x 12 pixels.
GreyRaster Sheet(int lines, int per_line) {
  // Blocks start every 20 columns and every 18 rows, which leaves 10 blank columns between glyphs
  // and 6 blank rows between lines. Sheet(2, 2) is 60 x 40 with blocks at columns 5 and 25 and
  // rows 4 and 22.
  GreyRaster page = BlankPage(20 + per_line * 20, 4 + lines * 18);
  for (int line = 0; line < lines; ++line)
    for (int c = 0; c < per_line; ++c) Ink(page, 5 + c * 20, 4 + line * 18, 10, 12);
  return page;
}

// Codes come in bank order, so comparing the result with a list checks the order of learning as
// well as the set of characters.
std::vector<Char1252> Chars(const PatternBank& bank) {
  std::vector<Char1252> chars;
  for (std::int32_t i = 0; i < bank.size(); ++i) chars.push_back(bank.pattern(i).char_code);
  return chars;
}

// Records every proposal and answers with what `answer` says (the proposal when empty).
struct Recorder {
  // Filled before `answer` runs, so it holds what the scanner offered, even for a glyph whose
  // character is then changed.
  std::vector<Char1252> proposals;
  std::vector<Char1252> learned;  // the answer of every call that neither skips nor stops
  // `call` counts glyphs from 0 across the whole pass, not per line.
  std::function<void(std::size_t call, Char1252& ch, bool& skip, bool& stop)> answer;

  // The returned function holds a pointer to this Recorder, so the Recorder must outlive every
  // pass that can still call the handler.
  PageScanner::LearnCharEvent handler() {
    return [this](Char1252& ch, bool& skip, bool& stop) {
      // Both flags must arrive cleared for each glyph; a skip given for one glyph must not carry
      // over to the next.
      EXPECT_FALSE(skip);
      EXPECT_FALSE(stop);
      proposals.push_back(ch);
      if (answer) answer(proposals.size() - 1, ch, skip, stop);
      if (!skip && !stop) learned.push_back(ch);
    };
  }
};

// The page source lives only for this call, and exceptions from the pass go through to the test.
// The preview and pattern canvases are optional.
void Learn(PageScanner& scanner, const GreyRaster& page, bool formatted, Canvas* preview = nullptr,
           Canvas* patterns = nullptr, bool slow = false, std::int32_t tolerance = 90) {
  RasterPage source(page);
  scanner.learn_page(&source, LearnOptions{.formatted = formatted, .slow = slow, .tolerance = tolerance}, preview,
                     patterns);
}

// Neither a null page nor a page whose copy fails, by result or by exception, may reach the
// handler, change the bank or leave the scanner busy.
TEST(LearningPass, AbsentPageOrFailedCopyDoesNothing) {
  PageScanner scanner;
  Recorder recorder;
  scanner.on_learn_char = recorder.handler();
  scanner.learn_page(nullptr, LearnOptions{.formatted = true});
  for (bool throws : {false, true}) {
    FailingPage page(throws);
    EXPECT_NO_THROW(scanner.learn_page(&page, LearnOptions{.formatted = true}));
    EXPECT_FALSE(scanner.busy());
  }
  EXPECT_TRUE(recorder.proposals.empty());
  EXPECT_EQ(scanner.bank().size(), 0);
}

TEST(LearningPass, FormattedSheetLearnsAThenBThenCAcrossADottedLine) {
  PageScanner scanner;
  GreyRaster page = BlankPage(80, 80);
  Ink(page, 5, 5, 10, 12);
  Ink(page, 25, 5, 10, 12);
  // The dots fill rows 23 to 25, between the first two text lines. They must not use up a letter:
  // the line below them is still proposed as B, not C.
  for (int x = 5; x < 70; x += 6) Ink(page, x, 23, 3, 3);  // dots: 3 rows, no line
  Ink(page, 5, 30, 10, 12);
  Ink(page, 25, 30, 10, 12);
  Ink(page, 5, 50, 10, 12);
  Ink(page, 25, 50, 10, 12);
  Recorder recorder;
  scanner.on_learn_char = recorder.handler();
  Learn(scanner, page, true);
  EXPECT_EQ(recorder.proposals, (std::vector<Char1252>{'A', 'A', 'B', 'B', 'C', 'C'}));
  // The second glyph of each line is blended into the first (distance 0).
  EXPECT_EQ(Chars(scanner.bank()), (std::vector<Char1252>{'A', 'B', 'C'}));
}

// The proposal goes up by one character code per line with no stop at Z: line index 26 gives 'A' +
// 26 = 91, which is '['.
TEST(LearningPass, TwentySeventhLineOfAFormattedSheetIsLearnedUnderBracket) {
  PageScanner scanner;
  Learn(scanner, Sheet(27, 1), true);  // no handler: every glyph under its proposal
  ASSERT_EQ(scanner.bank().size(), 27);
  for (int line = 0; line < 27; ++line) EXPECT_EQ(scanner.bank().pattern(line).char_code, 'A' + line);
  EXPECT_EQ(scanner.bank().pattern(26).char_code, '[');
}

// The strokes at rows 25 to 44 count as a text line although they yield no glyph, so B is used up
// without a call to the handler and the third line is proposed as C.
TEST(LearningPass, FormattedLineWithoutValidBoxStillAdvances) {
  PageScanner scanner;
  GreyRaster page = BlankPage(60, 80);
  Ink(page, 5, 5, 10, 12);
  Ink(page, 5, 25, 1, 20);  // a line of one-column strokes: no glyph
  Ink(page, 9, 25, 1, 20);
  Ink(page, 5, 55, 10, 12);
  Recorder recorder;
  scanner.on_learn_char = recorder.handler();
  Learn(scanner, page, true);
  EXPECT_EQ(recorder.proposals, (std::vector<Char1252>{'A', 'C'}));
}

// The first answer, 255, is carried to the second glyph of the line. The next line adds one, and
// 255 + 1 wraps to 0.
TEST(LearningPass, FormattedCharacterWrapsFrom255To0) {
  PageScanner scanner;
  Recorder recorder;
  recorder.answer = [](std::size_t call, Char1252& ch, bool&, bool&) {
    if (call == 0) ch = 255;
  };
  scanner.on_learn_char = recorder.handler();
  Learn(scanner, Sheet(2, 2), true);
  EXPECT_EQ(recorder.proposals, (std::vector<Char1252>{'A', 255, 0, 0}));
  EXPECT_EQ(Chars(scanner.bank()), (std::vector<Char1252>{255, 0}));
}

TEST(LearningPass, ChangedCharacterMidLineCarriesOnInFormattedMode) {
  PageScanner scanner;
  Recorder recorder;
  recorder.answer = [](std::size_t call, Char1252& ch, bool&, bool&) {
    if (call == 4) ch = 'x';  // the second glyph of line "B"
  };
  scanner.on_learn_char = recorder.handler();
  Learn(scanner, Sheet(3, 3), true);
  EXPECT_EQ(recorder.proposals, (std::vector<Char1252>{'A', 'A', 'A', 'B', 'B', 'x', 'y', 'y', 'y'}));
  EXPECT_EQ(recorder.learned, (std::vector<Char1252>{'A', 'A', 'A', 'B', 'x', 'x', 'y', 'y', 'y'}));
  EXPECT_EQ(Chars(scanner.bank()), (std::vector<Char1252>{'A', 'B', 'x', 'y'}));
}

// The answer names the character already in the bank, so a pass that learned before looking at
// `stop` would go to that pattern. Stop must win whether or not skip is set with it.
TEST(LearningPass, StopOnTheFirstGlyphLeavesTheBankUnchanged) {
  PageScanner scanner;
  Learn(scanner, Sheet(1, 1), true);  // one pattern "A"
  ASSERT_EQ(scanner.bank().size(), 1);
  const GreyRaster before = scanner.bank().pattern(0).raster;

  const GreyRaster page = Sheet(3, 2);
  for (bool skip_too : {false, true}) {
    Recorder recorder;
    recorder.answer = [&](std::size_t, Char1252& ch, bool& skip, bool& stop) {
      ch = 'A';
      skip = skip_too;
      stop = true;
    };
    scanner.on_learn_char = recorder.handler();
    Learn(scanner, page, false);
    EXPECT_EQ(recorder.proposals.size(), 1u);
    EXPECT_EQ(scanner.bank().size(), 1);
    EXPECT_EQ(scanner.bank().pattern(0).raster, before);
    EXPECT_FALSE(scanner.busy());
  }
}

TEST(LearningPass, StopLaterKeepsWhatWasLearnedAndVisitsNothingMore) {
  PageScanner scanner;
  Recorder recorder;
  recorder.answer = [](std::size_t call, Char1252&, bool&, bool& stop) { stop = call == 3; };
  scanner.on_learn_char = recorder.handler();
  Learn(scanner, Sheet(3, 2), true);
  EXPECT_EQ(recorder.proposals, (std::vector<Char1252>{'A', 'A', 'B', 'B'}));
  EXPECT_EQ(Chars(scanner.bank()), (std::vector<Char1252>{'A', 'B'}));
}

// Skipped glyphs still move the formatted character on, so the last of the 4 x 3 glyphs is offered
// 'D'. Drawing the patterns and processing messages belong to learning, so neither happens here.
TEST(LearningPass, SkipEverywhereLeavesTheBankUnchangedAndVisitsEveryGlyph) {
  PageScanner scanner;
  Learn(scanner, Sheet(1, 1), true);
  const GreyRaster before = scanner.bank().pattern(0).raster;
  int messages = 0;
  scanner.on_process_messages = [&] { ++messages; };
  Recorder recorder;
  recorder.answer = [](std::size_t, Char1252&, bool& skip, bool&) { skip = true; };
  scanner.on_learn_char = recorder.handler();
  RasterCanvas patterns(384, 64);
  Learn(scanner, Sheet(4, 3), true, nullptr, &patterns);
  EXPECT_EQ(recorder.proposals.size(), 12u);
  EXPECT_EQ(recorder.proposals.back(), 'D');
  EXPECT_EQ(scanner.bank().size(), 1);
  EXPECT_EQ(scanner.bank().pattern(0).raster, before);
  EXPECT_EQ(messages, 0);  // nothing drawn
  EXPECT_TRUE(AllWhite(patterns.raster()));
}

// An empty bank recognises nothing and proposes '~'. Without a handler that proposal is learned as
// it stands, and from then on '~' is the only character the bank can return.
TEST(LearningPass, WithoutHandlerOnAnEmptyBankEverythingIsLearnedUnderTilde) {
  PageScanner scanner;
  GreyRaster page = Sheet(2, 3);
  Frame(page, 60, 22, 14, 3);  // a second shape on line 2
  Learn(scanner, page, false);
  // Only a lower bound is checked: how many patterns the two shapes make is left open, only their
  // character matters.
  ASSERT_GE(scanner.bank().size(), 1);
  for (Char1252 ch : Chars(scanner.bank())) EXPECT_EQ(ch, '~');
}

// Only the first glyph meets an empty bank and is offered '~'. Once it is learned as 'I', the
// three identical blocks are recognised as 'I' and blended into the same pattern.
TEST(LearningPass, InteractiveProposalIsTheRecognisedCharacter) {
  PageScanner scanner;
  Recorder recorder;
  recorder.answer = [](std::size_t call, Char1252& ch, bool&, bool&) {
    if (call == 0) ch = 'I';
  };
  scanner.on_learn_char = recorder.handler();
  Learn(scanner, Sheet(2, 2), false);
  EXPECT_EQ(recorder.proposals, (std::vector<Char1252>{'~', 'I', 'I', 'I'}));
  EXPECT_EQ(Chars(scanner.bank()), (std::vector<Char1252>{'I'}));
}

TEST(LearningPass, SlowFlagAndToleranceReachTheBank) {
  PageScanner scanner;
  Learn(scanner, Sheet(1, 1), true, nullptr, nullptr, /*slow=*/true);
  ASSERT_EQ(scanner.bank().size(), 1);
  EXPECT_EQ(scanner.bank().pattern(0).raster.scan_line(32)[32], 127);  // a first slow sample

  // Tolerance 0: a different glyph of the same character becomes a new pattern.
  PageScanner strict;
  // The solid block and the hollow frame stand on the same line, so both are proposed as 'A'
  // although their shapes differ. With tolerance 0 the bank must keep two patterns under one
  // character.
  GreyRaster page = BlankPage(80, 30);
  Ink(page, 5, 5, 10, 12);
  Frame(page, 30, 5, 14, 3);
  Learn(strict, page, true, nullptr, nullptr, false, 0);
  EXPECT_EQ(Chars(strict.bank()), (std::vector<Char1252>{'A', 'A'}));
}

// Of four glyphs, the second is skipped, which leaves three learning steps and three rounds of
// messages. The strip is sampled inside the callback, so a non-white strip proves that drawing
// comes before the messages are processed.
TEST(LearningPass, PatternsAreDrawnAndMessagesProcessedAfterEachLearningStep) {
  PageScanner scanner;
  int messages = 0;
  std::vector<bool> strip_white;
  RasterCanvas patterns(384, 64);
  scanner.on_process_messages = [&] {
    ++messages;
    strip_white.push_back(AllWhite(patterns.raster()));
  };
  Recorder recorder;
  recorder.answer = [](std::size_t call, Char1252&, bool& skip, bool&) { skip = call == 1; };
  scanner.on_learn_char = recorder.handler();
  Learn(scanner, Sheet(2, 2), true, nullptr, &patterns);
  EXPECT_EQ(messages, 3);  // one glyph skipped
  EXPECT_EQ(strip_white, (std::vector<bool>{false, false, false}));

  // With a preview as well: once more per glyph.
  scanner.on_learn_char = nullptr;
  messages = 0;
  RasterCanvas preview(32, 32);
  // No handler means no skips: each of the four glyphs processes messages once for the preview and
  // once for the patterns, 8 in all.
  Learn(scanner, Sheet(2, 2), true, &preview, &patterns);
  EXPECT_EQ(messages, 4 + 4);

  // With neither canvas the pass processes no messages itself.
  messages = 0;
  Learn(scanner, Sheet(2, 2), true);
  EXPECT_EQ(messages, 0);
}

// The outer pass owns the page raster and the bank while its handler runs. An inner pass must
// return before it touches either, and before it clears the list it was given.
TEST(LearningPass, SecondPassStartedInsideTheHandlerIsRefused) {
  PageScanner scanner;
  RasterPage other(Sheet(5, 5));
  StringListSink inner;
  inner.lines = {"untouched"};
  int calls = 0;
  scanner.on_learn_char = [&](Char1252&, bool&, bool&) {
    ++calls;
    // Taken afresh on every call, because the outer pass itself adds patterns between calls.
    const std::int32_t count = scanner.bank().size();
    const GreyRaster page_before = scanner.page_raster();
    EXPECT_TRUE(scanner.busy());
    scanner.learn_page(&other, LearnOptions{.formatted = true});
    scanner.read_page(&other, nullptr, &inner);
    EXPECT_EQ(scanner.bank().size(), count);
    EXPECT_EQ(scanner.page_raster(), page_before);
  };
  Learn(scanner, Sheet(2, 2), true);
  // Four calls are the outer 2 x 2 glyphs alone; an accepted inner pass would have called this
  // same handler again.
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(Chars(scanner.bank()), (std::vector<Char1252>{'A', 'B'}));
  EXPECT_EQ(inner.lines, (std::vector<std::string>{"untouched"}));
  EXPECT_FALSE(scanner.busy());
}

// Message processing is the other way back into the scanner during a pass. Four rounds match the
// four learned glyphs, with no preview to add more.
TEST(LearningPass, SecondPassStartedWhileProcessingMessagesIsRefused) {
  PageScanner scanner;
  RasterPage other(Sheet(5, 5));
  StringListSink inner;
  inner.lines = {"untouched"};
  int messages = 0;
  scanner.on_process_messages = [&] {
    ++messages;
    scanner.learn_page(&other, LearnOptions{.formatted = true});
    scanner.read_page(&other, nullptr, &inner);
  };
  RasterCanvas patterns(384, 64);
  Learn(scanner, Sheet(2, 2), true, nullptr, &patterns);
  EXPECT_EQ(messages, 4);
  EXPECT_EQ(Chars(scanner.bank()), (std::vector<Char1252>{'A', 'B'}));
  EXPECT_EQ(inner.lines, (std::vector<std::string>{"untouched"}));
}

TEST(LearningPass, ExceptionFromTheHandlerReachesTheCallerAndKeepsWhatWasLearned) {
  PageScanner scanner;
  int calls = 0;
  scanner.on_learn_char = [&](Char1252&, bool&, bool&) {
    if (++calls == 3) throw std::runtime_error("handler failed");
  };
  EXPECT_THROW(Learn(scanner, Sheet(3, 2), true), std::runtime_error);
  EXPECT_EQ(Chars(scanner.bank()), (std::vector<Char1252>{'A'}));
  EXPECT_FALSE(scanner.busy());

  // The scanner takes the next pass.
  scanner.on_learn_char = nullptr;
  // A new pass starts again at 'A'. Its first line is blended into the pattern kept from the
  // failed pass, and B and C are added.
  Learn(scanner, Sheet(3, 2), true);
  EXPECT_EQ(Chars(scanner.bank()), (std::vector<Char1252>{'A', 'B', 'C'}));
}

TEST(LearningPass, ExceptionFromMessageProcessingAlsoEndsThePassCleanly) {
  PageScanner scanner;
  int messages = 0;
  scanner.on_process_messages = [&] {
    if (++messages == 2) throw std::runtime_error("message loop failed");
  };
  RasterCanvas patterns(384, 64);
  EXPECT_THROW(Learn(scanner, Sheet(2, 2), true, nullptr, &patterns), std::runtime_error);
  EXPECT_FALSE(scanner.busy());
  EXPECT_EQ(Chars(scanner.bank()), (std::vector<Char1252>{'A'}));
}

}  // namespace
}  // namespace lexavo
