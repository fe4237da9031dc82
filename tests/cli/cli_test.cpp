// lexavo-cli as scripts use it: commands, their files and their failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>

#include "tests/cli/cli_process.h"

namespace lexavo::test_support {
namespace {

// Runs lexavo-cli as a child process and judges it by its exit code, its two output streams and
// the files it leaves. Readings of the sample sheet are split into lines and scored against the
// capital each line should hold, and the output of bank info is parsed for pattern counts and
// listed characters. The tests share one folder holding a second sheet and the bank learned from
// it, each made when a test first asks for it; what a test writes itself goes into its own folder.
// The shared files must stay as made, so tests that learn or merge write under other names.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // Text after the last newline still counts as a line. With end at the text's size, start
    // becomes size + 1 and the loop ends; a text that does end in a newline gives no extra empty
    // line, so "A\n\nB\n" gives "A", "" and "B".
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// How a reading of a sample sheet compares with the sheet: line k holds the k-th capital.
struct SheetScore {
  std::size_t glyphs = 0;
  std::size_t right = 0;
  // A reading with no glyphs scores 0 instead of dividing by zero, so it misses the minimum a test
  // asks for.
  double Accuracy() const { return glyphs == 0 ? 0.0 : static_cast<double>(right) / static_cast<double>(glyphs); }
};

SheetScore ScoreSheet(const std::vector<std::string>& lines) {
  SheetScore score;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    score.glyphs += lines[k].size();
    score.right += static_cast<std::size_t>(std::count(lines[k].begin(), lines[k].end(), static_cast<char>('A' + k)));
  }
  return score;
}

// "N patterns of M characters" from bank info's first line.
std::int64_t PatternCount(const std::string& info) {
  // std::stoll stops at the first character that is no digit, so ": 390 patterns of 26 characters"
  // gives 390. Output without ": " gives -1, which no real count can be.
  const std::size_t colon = info.find(": ");
  return colon == std::string::npos ? -1 : std::stoll(info.substr(colon + 2));
}

// Whether bank info lists the character (given in UTF-8).
bool ListsCharacter(const std::string& info, const std::string& ch) {
  for (const std::string& line : SplitLines(info)) {
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test. The two spaces and "0x" after the character keep a letter elsewhere in the
    // output, such as in a path, from passing for an entry.
    if (line.rfind(ch + "  0x", 0) == 0) return true;
  }
  return false;
}

// The command line was accepted, but the work failed, as with a missing, damaged or unreadable
// file.
constexpr int kExitFault = 1;
// The command line itself was refused, which includes an output name whose extension tells no
// image format.
constexpr int kExitUsage = 2;

// Files shared by the whole suite: the sheet of seed 2 and the bank learned from it.
class CliTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the suite's first test, so the folder exists before
  // Seed2Sheet or Seed2Bank uses it.
  static void SetUpTestSuite() { shared_ = std::make_unique<TempDir>(); }
  // Destroys the folder object when the suite ends instead of leaving it to the destruction of
  // static objects at program exit.
  static void TearDownTestSuite() { shared_.reset(); }

  // Makes the sheet on the first call and returns the same path afterwards, so a test can run
  // alone or in any order without relying on another having made it.
  static std::string Seed2Sheet() {
    const std::string path = shared_->Path("seed2.bmp");
    if (!FileExists(path)) {
      const CliResult made = RunCli({"sample-sheet", "--seed", "2", "-o", path});
      // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
      // in a function that returns a string.
      EXPECT_EQ(made.exit_code, 0) << made.err;
    }
    return path;
  }

  // Works like Seed2Sheet and calls it for the page to learn from, so asking for the bank alone
  // also makes the sheet.
  static std::string Seed2Bank() {
    const std::string path = shared_->Path("seed2.OCR");
    if (!FileExists(path)) {
      const CliResult learned = RunCli({"learn", Seed2Sheet(), "--formatted", "--tolerance", "90", "-o", path});
      EXPECT_EQ(learned.exit_code, 0) << learned.err;
    }
    return path;
  }

  // Null outside the time between SetUpTestSuite and TearDownTestSuite. It is static because
  // GoogleTest builds a new fixture object for each test, and a plain member would not outlast one
  // test.
  static std::unique_ptr<TempDir> shared_;
  // New for each test, so names such as "truth.txt" can be used in several tests without clashing.
  TempDir dir_;
};

// The static member is only declared in the class; it needs this definition to link.
std::unique_ptr<TempDir> CliTest::shared_;

TEST_F(CliTest, ReadsTheBuiltInSheetWithTheDefaultBankBesideIt) {
  const CliResult read = RunCli({"read", LEXAVO_SAMPLE_SHEET});
  ASSERT_EQ(read.exit_code, 0) << read.err;
  // Reading with the default bank must not warn either, even though the run succeeds.
  EXPECT_EQ(read.err, "");
  const auto lines = SplitLines(read.out);
  ASSERT_EQ(lines.size(), 26u);
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 15u);
  // One blended pattern per letter: a few samples of close letters (E and F) cross over.
  const SheetScore score = ScoreSheet(lines);
  std::cout << "seed 1 bank, seed 1 sheet: " << score.right << " of " << score.glyphs << " read right\n";
  // With 26 lines of 15 glyphs the sheet has 390, so at least 371 must be right (370 / 390 is
  // about 0.949).
  EXPECT_GE(score.Accuracy(), 0.95);
}

TEST_F(CliTest, BanksReadSheetsOfAnotherSeedInTheSameHand) {
  struct Case {
    const char* what;
    std::string bank;
    std::string sheet;
  };
  // Each bank is paired with the sheet it was not learned from, so a good score cannot come from
  // patterns made of the very same samples.
  const Case cases[] = {
      {"seed 1 bank, seed 2 sheet", LEXAVO_DEFAULT_BANK, Seed2Sheet()},
      {"seed 2 bank, seed 1 sheet", Seed2Bank(), LEXAVO_SAMPLE_SHEET},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CliResult read = RunCli({"read", c.sheet, "--bank", c.bank});
    ASSERT_EQ(read.exit_code, 0) << read.err;
    const auto lines = SplitLines(read.out);
    ASSERT_EQ(lines.size(), 26u);
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 15u);
    const SheetScore score = ScoreSheet(lines);
    std::cout << c.what << ": " << score.right << " of " << score.glyphs << " read right\n";
    // Lower than for a bank reading its own sheet: 351 of 390 glyphs are enough.
    EXPECT_GE(score.Accuracy(), 0.9);
  }
}

TEST_F(CliTest, ExactReadingIsThePassAsBeforeAndTextReadingReadsSheetsOfOtherSeeds) {
  // The exact pass reads its own sheet as it always has: a few E for F and the like.
  const CliResult exact = RunCli({"read", "--exact", LEXAVO_SAMPLE_SHEET});
  ASSERT_EQ(exact.exit_code, 0) << exact.err;
  const auto exact_lines = SplitLines(exact.out);
  ASSERT_EQ(exact_lines.size(), 26u);
  const SheetScore exact_score = ScoreSheet(exact_lines);
  EXPECT_EQ(exact_score.glyphs, 390u);
  // An exact count, not a minimum: 8 of the 390 glyphs are misread, and a change to the exact pass
  // that reads more of them right fails here just as one that reads fewer does.
  EXPECT_EQ(exact_score.right, 382u);

  // Text reading weighs both sides of the ink: letters that hold others no longer win.
  for (const std::string& sheet : {std::string(LEXAVO_SAMPLE_SHEET), Seed2Sheet()}) {
    SCOPED_TRACE(sheet);
    const CliResult text = RunCli({"read", sheet});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    const auto lines = SplitLines(text.out);
    ASSERT_EQ(lines.size(), 26u);
    // Glyphs here stand evenly with no word gaps, so a space would be a gap seen where there is
    // none.
    for (const std::string& line : lines) EXPECT_EQ(line.find(' '), std::string::npos) << line;
    // 389 of 390 is about 0.9974 and passes, 388 is about 0.9949 and fails: a full sheet may have
    // one glyph wrong.
    EXPECT_GE(ScoreSheet(lines).Accuracy(), 0.995);
  }
}

TEST_F(CliTest, FormattedLearningMakesOnePatternListPerCapital) {
  const CliResult info = RunCli({"bank", "info", Seed2Bank()});
  ASSERT_EQ(info.exit_code, 0) << info.err;
  EXPECT_NE(info.out.find(" of 26 characters\n"), std::string::npos) << info.out;
  for (char ch = 'A'; ch <= 'Z'; ++ch) EXPECT_TRUE(ListsCharacter(info.out, std::string(1, ch))) << ch;
  // Each of the 390 samples either made a pattern or was blended into one.
  const std::int64_t patterns = PatternCount(info.out);
  // Each of the 26 characters listed needs at least one pattern, which gives the lower bound.
  EXPECT_GE(patterns, 26);
  EXPECT_LE(patterns, 390);
}

TEST_F(CliTest, LearningStartsFromTheBankFileAndSavesBackToIt) {
  const std::string bank = dir_.Path("bank.OCR");
  // A copy, because the learn command below saves back into the file it starts from and the shared
  // bank has to stay unchanged for other tests.
  WriteFile(bank, ReadFile(Seed2Bank()));
  const std::int64_t before = PatternCount(RunCli({"bank", "info", bank}).out);

  // With no -o, the bank named by --bank is both the starting point and the place the result is
  // saved.
  const CliResult learned = RunCli({"learn", LEXAVO_SAMPLE_SHEET, "--formatted", "--tolerance", "0", "--bank", bank});
  ASSERT_EQ(learned.exit_code, 0) << learned.err;
  // Tolerance 0 blends nothing new into the old patterns: every sample adds one.
  EXPECT_EQ(PatternCount(RunCli({"bank", "info", bank}).out), before + 390);
}

TEST_F(CliTest, MergeAppendsTheBanksInTheOrderGiven) {
  const std::int64_t first = PatternCount(RunCli({"bank", "info", LEXAVO_DEFAULT_BANK}).out);
  const std::int64_t second = PatternCount(RunCli({"bank", "info", Seed2Bank()}).out);
  const std::string merged = dir_.Path("merged.OCR");

  ASSERT_EQ(RunCli({"bank", "merge", "-o", merged, LEXAVO_DEFAULT_BANK, Seed2Bank()}).exit_code, 0);
  // The counts simply add up: merging does not blend or drop patterns that the two banks have in
  // common.
  EXPECT_EQ(PatternCount(RunCli({"bank", "info", merged}).out), first + second);
  // The output may be one of the inputs: every input is read before anything is written.
  ASSERT_EQ(RunCli({"bank", "merge", "-o", merged, merged, Seed2Bank()}).exit_code, 0);
  // The merged bank already holds the seed 2 patterns once and now gets them again, hence twice
  // the second count.
  EXPECT_EQ(PatternCount(RunCli({"bank", "info", merged}).out), first + 2 * second);

  // A bank's uncompressed stream is its count and 4117 bytes per pattern, in list order,
  // so the merged bank starts with the default bank's records.
  const std::string default_stream = RunCli({"decompress"}, ReadFile(LEXAVO_DEFAULT_BANK)).out;
  const std::string merged_stream = RunCli({"decompress"}, ReadFile(merged)).out;
  // Four bytes of count, then the records: a bank of 2 patterns would be 4 + 2 * 4117 = 8238
  // bytes.
  ASSERT_EQ(merged_stream.size(), 4 + 4117 * static_cast<std::size_t>(first + 2 * second));
  // The first four bytes are left out on both sides because the counts differ; the records after
  // them must match byte for byte.
  EXPECT_EQ(merged_stream.substr(4, default_stream.size() - 4), default_stream.substr(4));
}

TEST_F(CliTest, CompressAndDecompressRoundTripAnyBytes) {
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string noise(10000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string mixed;
  // Adds runs of 0 to 36 equal bytes with a changing value, so repeats of many lengths sit next to
  // each other: i = 40 adds three bytes of value 40.
  for (int i = 0; i < 300; ++i) mixed += std::string(static_cast<std::size_t>(i % 37), static_cast<char>(i)) + "ab\0cd";
  // Covers no bytes, one byte, long runs of 4096 and 4097 bytes, noise with little to compress,
  // and a mixture.
  const std::string inputs[] = {"", "A", std::string(4096, '\0'), std::string(4097, '\xFE'), noise, mixed};
  for (const std::string& input : inputs) {
    SCOPED_TRACE("input of " + std::to_string(input.size()) + " bytes");
    const CliResult packed = RunCli({"compress"}, input);
    ASSERT_EQ(packed.exit_code, 0) << packed.err;
    const CliResult unpacked = RunCli({"decompress"}, packed.out);
    ASSERT_EQ(unpacked.exit_code, 0) << unpacked.err;
    EXPECT_EQ(unpacked.out, input);
  }
  // The worked example of an empty bank: one stored block holding the count 0.
  EXPECT_EQ(RunCli({"compress"}, std::string(4, '\0')).out, std::string("\x05\x00\x80\x00\x00\x00\x00", 7));
}

TEST_F(CliTest, DecompressRejectsMalformedFramesAndWritesNothing) {
  // The lengths are given explicitly because a string built from a plain literal ends at its first
  // zero byte, which would cut some of these frames short.
  const std::string inputs[] = {
      std::string("\xFF\xFF", 2) + std::string(100, 'x'),  // a frame longer than any block
      std::string("\x05", 1),                              // half a frame length
      std::string("\x02\x00\x40\x00", 4),                  // a compressed block without its control word
      std::string("\x05\x00\x40\x80\x00\x01\x03", 7),      // a copy from before the block's start
  };
  for (const std::string& input : inputs) {
    const CliResult result = RunCli({"decompress"}, input);
    EXPECT_EQ(result.exit_code, kExitFault);
    // No partial result may reach the output, even when the fault lies after bytes that could be
    // decoded.
    EXPECT_EQ(result.out, "");
    // There is no path to name for piped input, so the message says where the bytes came from
    // instead.
    EXPECT_NE(result.err.find("standard input"), std::string::npos) << result.err;
  }
}

TEST_F(CliTest, ReadWritesTextOrRichTextByTheNamesExtension) {
  // The upper-case extension checks that choosing the format ignores case.
  const std::string text = dir_.Path("page.TXT");
  const std::string rich = dir_.Path("page.rtf");
  const std::string back = dir_.Path("back.txt");
  // The same sheet is given twice to see how pages are joined in one output file.
  ASSERT_EQ(RunCli({"read", LEXAVO_SAMPLE_SHEET, LEXAVO_SAMPLE_SHEET, "-o", text}).exit_code, 0);
  const CliResult read_rich = RunCli({"read", LEXAVO_SAMPLE_SHEET, LEXAVO_SAMPLE_SHEET, "-o", rich});
  ASSERT_EQ(read_rich.exit_code, 0) << read_rich.err;
  EXPECT_EQ(read_rich.err, "");

  const auto lines = SplitLines(ReadFile(text));
  ASSERT_EQ(lines.size(), 52u);
  // Index 26 is the first line of the second page: pages follow each other with no blank line or
  // heading between them.
  EXPECT_EQ(lines[26], std::string(15, 'A'));
  EXPECT_EQ(lines, SplitLines(RunCli({"read", LEXAVO_SAMPLE_SHEET, LEXAVO_SAMPLE_SHEET}).out));
  EXPECT_EQ(ReadFile(rich).rfind("{\\rtf1", 0), 0u);
  const CliResult converted = RunCli({"convert", rich, back});
  ASSERT_EQ(converted.exit_code, 0) << converted.err;
  // Going through rich text and back must give the very bytes written directly as text, line ends
  // included.
  EXPECT_EQ(ReadFile(back), ReadFile(text));
}

TEST_F(CliTest, ReadsPagesOfAnyFormatInTheirOrderOnAnyNumberOfThreads) {
  const std::string png = dir_.Path("sheet.png");
  const std::string pbm = dir_.Path("sheet.pbm");
  ASSERT_EQ(RunCli({"sample-sheet", "-o", png}).exit_code, 0);
  ASSERT_EQ(RunCli({"sample-sheet", "--seed", "1", "-o", pbm}).exit_code, 0);
  const std::string one_page = RunCli({"read", LEXAVO_SAMPLE_SHEET}).out;
  const std::string other_page = RunCli({"read", Seed2Sheet()}).out;
  // The PNG and PBM files hold the same seed 1 page as the built-in sheet, one by default and one
  // by its explicit seed, so they must read the same as it does.
  const std::string expected = one_page + other_page + one_page + other_page + one_page;

  // One thread, fewer threads than pages, and one thread for each of the five pages.
  for (const char* jobs : {"1", "2", "5"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    const CliResult read = RunCli({"read", "--jobs", jobs, LEXAVO_SAMPLE_SHEET, Seed2Sheet(), png, Seed2Sheet(), pbm});
    ASSERT_EQ(read.exit_code, 0) << read.err;
    EXPECT_EQ(read.out, expected);

    // A page that cannot be read stops the run there: the pages before it are out.
    const CliResult broken = RunCli({"read", "--jobs", jobs, png, Seed2Sheet(), dir_.Path("gone.bmp"), pbm});
    EXPECT_EQ(broken.exit_code, kExitFault);
    EXPECT_NE(broken.err.find("gone.bmp"), std::string::npos) << broken.err;
    EXPECT_EQ(broken.out, one_page + other_page);
  }
}

TEST_F(CliTest, FailuresNameTheFileAndLeaveEveryFileAsItWas) {
  const std::string corrupt = dir_.Path("corrupt.OCR");
  // The first 100 bytes of a real bank: it starts like one but breaks off.
  WriteFile(corrupt, ReadFile(LEXAVO_DEFAULT_BANK).substr(0, 100));
  const std::string not_image = dir_.Path("notes.bmp");
  WriteFile(not_image, "no picture here");
  const std::string missing = dir_.Path("missing.png");
  const std::string text_out = dir_.Path("out.txt");
  const std::string bank_out = dir_.Path("out.OCR");
  const std::string greek = dir_.Path("greek.txt");
  WriteFile(greek, "AAAAAAAAAAAAAAA\nBBBBBBBΩBBBBBBB\n");

  struct Case {
    std::vector<std::string> args;
    std::string named;  // the file the message must name
  };
  const Case cases[] = {
      {{"read", missing, "-o", text_out}, missing},
      {{"read", LEXAVO_SAMPLE_SHEET, not_image, "-o", text_out}, not_image},
      {{"read", LEXAVO_SAMPLE_SHEET, "--bank", corrupt, "-o", text_out}, corrupt},
      {{"learn", LEXAVO_SAMPLE_SHEET, "--formatted", "--bank", corrupt}, corrupt},
      {{"learn", LEXAVO_SAMPLE_SHEET, missing, "--formatted", "-o", bank_out}, missing},
      {{"learn", LEXAVO_SAMPLE_SHEET, "--truth", missing, "-o", bank_out}, missing},
      {{"bank", "info", corrupt}, corrupt},
      {{"bank", "info", missing}, missing},
      {{"bank", "merge", "-o", bank_out, LEXAVO_DEFAULT_BANK, corrupt}, corrupt},
      {{"learn", LEXAVO_SAMPLE_SHEET, "--truth", greek, "-o", bank_out}, greek + ": line 2 holds Ω (U+03A9)"},
      {{"convert", missing, text_out}, missing},
  };
  for (const Case& c : cases) {
    // The trace uses the first two arguments, so each case needs at least two.
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " ... " + c.named);
    // One case learns with this file as its bank and no -o, so a success would save over it. Its
    // bytes are compared afterwards to show that it was left alone.
    const std::string corrupt_bytes = ReadFile(corrupt);
    // Both outputs are written anew for each case, so damage done by one case cannot show up in
    // the next.
    WriteFile(text_out, "old text\n");
    WriteFile(bank_out, "old bank");
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exit_code, kExitFault);
    EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(text_out), "old text\n");
    EXPECT_EQ(ReadFile(bank_out), "old bank");
    EXPECT_EQ(ReadFile(corrupt), corrupt_bytes);
  }
}

TEST_F(CliTest, ABankThatCannotBeReadSaysWhy) {
  const std::string missing = dir_.Path("missing.OCR");
  // An empty name gives the test's folder itself, a path that exists but is no file.
  const std::string folder = dir_.Path("");
  const std::string text = dir_.Path("notes.OCR");
  WriteFile(text, "these are notes, not patterns\n");
  const std::string truncated = dir_.Path("truncated.OCR");
  WriteFile(truncated, ReadFile(LEXAVO_DEFAULT_BANK).substr(0, 100));
  // The first two messages end in the system's own error text. The last two tell apart a file that
  // was never a bank and one that begins as a bank but is cut off.
  const std::pair<std::string, std::string> cases[] = {
      {missing, "Cannot open file " + missing + ": No such file or directory"},
      {folder, "Cannot open file " + folder + ": Is a directory"},
      {text, "Bank file " + text + " is not a Lexavo bank"},
      {truncated, "Bank file " + truncated + " is corrupt"},
  };
  for (const auto& [file, message] : cases) {
    const CliResult info = RunCli({"bank", "info", file});
    EXPECT_EQ(info.exit_code, kExitFault);
    EXPECT_NE(info.err.find(message), std::string::npos) << info.err;
  }
}

TEST_F(CliTest, SampleSheetWritesTheFormatItsNameAsksForOrRefuses) {
  // Each name is paired with the signature its format starts with, so the check looks at the bytes
  // and not just at the name; "sheet.BMP" also covers an upper-case extension.
  const std::pair<std::string, std::string> written[] = {{"sheet.BMP", "BM"}, {"sheet.png", "\x89PNG"}, {"sheet.pbm", "P4"}};
  for (const auto& [name, start] : written) {
    ASSERT_EQ(RunCli({"sample-sheet", "-o", dir_.Path(name)}).exit_code, 0) << name;
    EXPECT_EQ(ReadFile(dir_.Path(name)).rfind(start, 0), 0u) << name;
  }
  for (const char* refused : {"sheet.xyz", "sheet"}) {
    const CliResult result = RunCli({"sample-sheet", "-o", dir_.Path(refused)});
    EXPECT_EQ(result.exit_code, kExitUsage) << refused;
    EXPECT_NE(result.err.find("cannot tell the format"), std::string::npos) << result.err;
    // The name is refused before an empty or partial file is created under it.
    EXPECT_FALSE(FileExists(dir_.Path(refused)));
  }
}

TEST_F(CliTest, ReadGivesANameWithoutExtensionRtfAsTheWindowDoes) {
  const CliResult read = RunCli({"read", LEXAVO_SAMPLE_SHEET, "-o", dir_.Path("page")});
  ASSERT_EQ(read.exit_code, 0) << read.err;
  // The extension is added to the name, so nothing may appear under the name exactly as typed.
  EXPECT_FALSE(FileExists(dir_.Path("page")));
  EXPECT_EQ(ReadFile(dir_.Path("page.RTF")).rfind("{\\rtf1", 0), 0u);
}

TEST_F(CliTest, TellsItsVersion) {
  const CliResult version = RunCli({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "lexavo-cli 1.0\n");
}

TEST_F(CliTest, UsageErrorsShowTheCommandsUsage) {
  // The test creates none of the files named here. A missing input file exits with 1, so the 2
  // expected below also shows that arguments are checked before files are opened. The first case
  // is a run with no arguments at all.
  const std::vector<std::string> cases[] = {
      {},
      {"frobnicate"},
      {"read"},
      {"read", "page.bmp", "--colour"},
      {"read", "page.bmp", "-o"},
      {"read", "page.bmp", "--jobs", "0"},
      {"learn", "page.bmp"},
      {"learn", "page.bmp", "-o", "x.OCR", "--tolerance", "101"},
      {"learn", "page.bmp", "-o", "x.OCR", "--tolerance", "9x"},
      {"learn", "page.bmp", "-o", "x.OCR", "--formatted", "--truth", "t.txt"},
      {"learn", "page.bmp", "-o", "x.OCR", "--strict"},
      {"bank", "explode", "x.OCR"},
      {"bank", "merge", "a.OCR"},
      {"sample-sheet", "--seed", "-1", "-o", "x.bmp"},
      {"compress", "file"},
      {"convert", "only-one.txt"},
      {"scan"},
      {"scan", "--bank", "x.OCR", "-o", "page.bmp"},
      {"scan", "--list", "-o", "page.bmp"},
      {"scan", "page.bmp"},
  };
  for (const auto& args : cases) {
    // Calling back() on an empty vector is undefined, so the case without arguments gets a label
    // of its own.
    SCOPED_TRACE(args.empty() ? std::string("(nothing)") : args.back());
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.exit_code, kExitUsage);
    EXPECT_NE(result.err.find("Usage: lexavo-cli"), std::string::npos) << result.err;
    // Usage shown because of an error goes to standard error, so a script reading standard output
    // does not take it for a result.
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(CliTest, EveryCommandExplainsItself) {
  for (const char* command : {"read", "learn", "bank", "compress", "decompress", "sample-sheet", "convert", "scan"}) {
    const CliResult help = RunCli({command, "--help"});
    EXPECT_EQ(help.exit_code, 0) << command;
    // Help that was asked for is a result: it goes to standard output, starts with the command's
    // own usage and exits with 0.
    EXPECT_EQ(help.out.rfind(std::string("Usage: lexavo-cli ") + command, 0), 0u) << help.out;
  }
  const CliResult overview = RunCli({"--help"});
  EXPECT_EQ(overview.exit_code, 0);
  EXPECT_NE(overview.out.find("sample-sheet"), std::string::npos);
}

// --- Learning from the true text ------------------------------------------------------

// The true text of the built-in sheet, 26 lines of 15 capitals, with spaces between them.
std::vector<std::string> SheetTruth() {
  std::vector<std::string> lines;
  for (char ch = 'A'; ch <= 'Z'; ++ch) {
    std::string line;
    // Puts a space before letters 0, 4, 8 and 12, so the first line is " AAAA AAAA AAAA AAA". The
    // sheet has no such gaps, so learning has to match letters to glyphs without counting spaces.
    for (int i = 0; i < 15; ++i) line += std::string(i % 4 == 0 ? " " : "") + ch;
    lines.push_back(line);
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // An empty entry still becomes a bare newline, so the lines after it keep their numbers.
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST_F(CliTest, TruthTeachesEachGlyphItsCharacterAlignedWithItsLine) {
  auto truth_lines = SheetTruth();
  truth_lines[0] = "aaaaa aaaaa aaaaa";   // lower case: what the truth says wins
  truth_lines[1] = "ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ";     // UTF-8 in the file, one byte in the bank
  truth_lines[2] = std::string(14, 'C');  // one short: the glyphs it names are still learned
  const std::string truth = dir_.Path("truth.txt");
  WriteFile(truth, Joined(truth_lines));
  const std::string bank = dir_.Path("truth.OCR");

  const CliResult learned = RunCli({"learn", LEXAVO_SAMPLE_SHEET, "--truth", truth, "-o", bank});
  ASSERT_EQ(learned.exit_code, 0) << learned.err;
  // Even the line that is one letter short must not cause a warning.
  EXPECT_EQ(learned.err.find("warning: "), std::string::npos) << learned.err;
  EXPECT_NE(learned.err.find(std::string(LEXAVO_SAMPLE_SHEET) + ": learned "), std::string::npos) << learned.err;
  EXPECT_NE(learned.err.find(" glyphs, left out "), std::string::npos) << learned.err;

  const std::string info = RunCli({"bank", "info", bank}).out;
  EXPECT_TRUE(ListsCharacter(info, "a"));
  EXPECT_TRUE(ListsCharacter(info, "É"));
  // The only line of A glyphs was taught as "a", so a capital A here would mean that the truth was
  // overruled or that patterns came from another bank.
  EXPECT_FALSE(ListsCharacter(info, "A"));
  EXPECT_TRUE(ListsCharacter(info, "C"));
  EXPECT_TRUE(ListsCharacter(info, "Z"));

  const std::string text = dir_.Path("read.txt");
  ASSERT_EQ(RunCli({"read", LEXAVO_SAMPLE_SHEET, "--bank", bank, "-o", text}).exit_code, 0);
  const auto lines = SplitLines(ReadFile(text));
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[0], std::string(15, 'a'));
  // The character is turned back into UTF-8 on writing, so the line equals the truth as it stood
  // in the file.
  EXPECT_EQ(lines[1], truth_lines[1]);
}

TEST_F(CliTest, TruthThatCannotBePlacedWarnsOrWithStrictFails) {
  auto empty_line = SheetTruth();
  empty_line[4].clear();
  auto short_truth = SheetTruth();
  short_truth.pop_back();
  auto long_truth = SheetTruth();
  long_truth.push_back("EXTRA");

  struct Case {
    const char* what;
    std::vector<std::string> truth;
    std::string reported;
  };
  const Case cases[] = {
      {"an empty line", empty_line, "text line 5: nothing in it fits " + dir_.Path("truth.txt") + " line 5"},
      {"a line short", short_truth, "text line 26: no line of " + dir_.Path("truth.txt") + " fits it"},
      {"a line too many", long_truth, "truth.txt has 27 lines, the pages only 26 text lines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string truth = dir_.Path("truth.txt");
    WriteFile(truth, Joined(c.truth));
    const std::string bank = dir_.Path("strict.OCR");
    // Removes the bank of the previous case, so finding the file below proves that this run wrote
    // it. std::filesystem::remove just returns false when there is none.
    std::filesystem::remove(bank);

    const CliResult lenient = RunCli({"learn", LEXAVO_SAMPLE_SHEET, "--truth", truth, "-o", bank});
    EXPECT_EQ(lenient.exit_code, 0) << lenient.err;
    EXPECT_NE(lenient.err.find("warning: "), std::string::npos);
    EXPECT_NE(lenient.err.find(c.reported), std::string::npos) << lenient.err;
    EXPECT_TRUE(FileExists(bank));

    // The lenient run has just written this file; without removing it, the check that the strict
    // run writes nothing would fail.
    std::filesystem::remove(bank);
    const CliResult strict = RunCli({"learn", LEXAVO_SAMPLE_SHEET, "--truth", truth, "--strict", "-o", bank});
    EXPECT_EQ(strict.exit_code, kExitFault);
    EXPECT_NE(strict.err.find(c.reported), std::string::npos) << strict.err;
    EXPECT_FALSE(FileExists(bank));
  }
}

TEST_F(CliTest, ATranscriptionOfAnotherPageTeachesAlmostNothing) {
  // The sheet's lines in another order: each line's letters stand where another's do.
  auto shuffled = SheetTruth();
  std::rotate(shuffled.begin(), shuffled.begin() + 13, shuffled.end());
  const std::string truth = dir_.Path("other.txt");
  WriteFile(truth, Joined(shuffled));
  const std::string start = dir_.Path("start.OCR");
  // Learns the right letters first, so the next run has patterns that can contradict the wrong
  // transcription.
  ASSERT_EQ(RunCli({"learn", LEXAVO_SAMPLE_SHEET, "--formatted", "-o", start}).exit_code, 0);
  const std::string bank = dir_.Path("other.OCR");
  const CliResult learned = RunCli({"learn", LEXAVO_SAMPLE_SHEET, "--bank", start, "--truth", truth, "-o", bank});
  ASSERT_EQ(learned.exit_code, 0) << learned.err;
  // Only where two letters look alike may a glyph pass for the other.
  const std::size_t at = learned.err.find(": learned ");
  // Must stop the test here, since the position is used below to cut out the number.
  ASSERT_NE(at, std::string::npos) << learned.err;
  // ": learned " is 10 characters long, so the number starts at at + 10, and std::stoi stops at
  // the space after it. Fewer than 39 of the 390 glyphs may be learned.
  EXPECT_LT(std::stoi(learned.err.substr(at + 10)), 390 / 10) << learned.err;
  EXPECT_NE(learned.err.find("nothing in it fits " + truth), std::string::npos) << learned.err;
}

}  // namespace
}  // namespace lexavo::test_support
