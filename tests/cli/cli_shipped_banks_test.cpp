// The banks lexavo-cli reads with when no --bank is given: Default.OCR and Typed.OCR beside
// the program, each when it is there, each page read with the one that fits it; and typed
// pages in the faces of Typed.OCR read with no training.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tools/text_accuracy.h"

namespace lexavo::test_support {
namespace {

namespace fs = std::filesystem;

// Share of the sample sheet's glyphs read as their line's capital (line k holds the k-th).
double SheetAccuracy(const std::string& reading) {
  std::size_t glyphs = 0, right = 0, line = 0;
  for (const char c : reading) {
    if (c == '\n') {
      ++line;
    } else if (c != ' ') {
      ++glyphs;
      right += c == static_cast<char>('A' + line) ? 1 : 0;
    }
  }
  return glyphs == 0 ? 0.0 : static_cast<double>(right) / static_cast<double>(glyphs);
}

// The built-in page of prose Typed.OCR never learned from, set in a shipped face; returns
// the page's path (its transcription beside it).
std::string TypedPage(const TempDir& dir, const std::string& face, const std::string& size) {
  const std::string page = dir.path(face + "-" + size + ".png");
  const CliResult made = RunProgram({LEXAVO_PAGES, "--font", "/usr/share/fonts/truetype/liberation/" + face + ".ttf",
                                     "--size", size, "--page", "2", "-o", page});
  EXPECT_EQ(made.exit_code, 0) << made.err;
  return page;
}

std::string Truth(const std::string& page) { return ReadFile(page.substr(0, page.size() - 4) + ".txt"); }

// A copy of lexavo-cli in a folder of its own, with the given files beside it as
// "Default.OCR" and "Typed.OCR" (none for an empty path).
std::string ProgramWithBanks(const TempDir& dir, const std::string& default_bank, const std::string& typed_bank) {
  const std::string program = dir.path("lexavo-cli");
  fs::copy_file(LEXAVO_CLI, program);
  if (!default_bank.empty()) fs::copy_file(default_bank, dir.path("Default.OCR"));
  if (!typed_bank.empty()) fs::copy_file(typed_bank, dir.path("Typed.OCR"));
  return program;
}

TEST(CliShippedBanks, EachShippedBankIsLoadedWhenThereAndEachPageReadsWithTheOneThatFitsIt) {
  const TempDir pages;
  const std::string typed = TypedPage(pages, "LiberationSans-Regular", "12");
  struct Case {
    const char* name;
    std::string default_bank;
    std::string typed_bank;
    bool reads_sheet;  // the sheet of hand-printed capitals reads right
    bool reads_typed;  // the typed page reads right
  };
  const Case cases[] = {
      // Together as one bank, the typed capitals would take some of the hand's glyphs.
      {"both", LEXAVO_DEFAULT_BANK, LEXAVO_TYPED_BANK, true, true},
      {"Default.OCR alone", LEXAVO_DEFAULT_BANK, "", true, false},
      {"Typed.OCR alone", "", LEXAVO_TYPED_BANK, false, true},
      {"neither", "", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string program = ProgramWithBanks(dir, c.default_bank, c.typed_bank);
    const CliResult sheet = RunProgram({program, "read", LEXAVO_SAMPLE_SHEET});
    ASSERT_EQ(sheet.exit_code, 0) << sheet.err;
    const double sheet_accuracy = SheetAccuracy(sheet.out);
    if (c.reads_sheet) {
      EXPECT_GE(sheet_accuracy, 0.995) << sheet.out;
    } else {
      EXPECT_LT(sheet_accuracy, 0.5) << sheet.out;
    }
    const CliResult typed_read = RunProgram({program, "read", typed});
    ASSERT_EQ(typed_read.exit_code, 0) << typed_read.err;
    const double typed_accuracy = accuracy::CharacterAccuracy(Truth(typed), typed_read.out);
    if (c.reads_typed) {
      EXPECT_GE(typed_accuracy, 97.0) << typed_read.out;
    } else {
      EXPECT_LT(typed_accuracy, 50.0) << typed_read.out;
    }
    if (c.reads_sheet || c.reads_typed) {
      EXPECT_EQ(sheet.err, "");
    } else {
      EXPECT_NE(sheet.err.find("Default.OCR"), std::string::npos) << sheet.err;
      EXPECT_NE(sheet.err.find("Typed.OCR"), std::string::npos) << sheet.err;
    }
  }
}

TEST(CliShippedBanks, ADamagedShippedBankIsAnErrorNamingIt) {
  const TempDir dir;
  const std::string damaged = dir.path("damaged");
  WriteFile(damaged, "not a bank at all");
  const std::string program = ProgramWithBanks(dir, LEXAVO_DEFAULT_BANK, damaged);
  const CliResult read = RunProgram({program, "read", LEXAVO_SAMPLE_SHEET});
  EXPECT_EQ(read.exit_code, 1);
  EXPECT_NE(read.err.find(dir.path("Typed.OCR")), std::string::npos) << read.err;
  EXPECT_EQ(read.out, "");
}

// A page the bank never learned from, in shipped faces, styles and sizes, reads untrained;
// in a batch on two threads each page still takes the bank that fits it.
TEST(CliShippedBanks, TypedPagesInTheShippedFacesReadWithNoTraining) {
  const TempDir dir;
  struct Case {
    const char* face;
    const char* size;
  };
  std::vector<std::string> batch = {LEXAVO_SAMPLE_SHEET};
  std::string expected = RunCli({"read", LEXAVO_SAMPLE_SHEET}).out;
  for (const Case& c : {Case{"LiberationSerif-Regular", "10"}, Case{"LiberationSans-Bold", "12"},
                        Case{"LiberationMono-Italic", "14"}}) {
    SCOPED_TRACE(c.face);
    const std::string page = TypedPage(dir, c.face, c.size);
    const CliResult read = RunCli({"read", page});
    ASSERT_EQ(read.exit_code, 0) << read.err;
    const double accuracy = accuracy::CharacterAccuracy(Truth(page), read.out);
    std::cout << c.face << " " << c.size << " pt, untrained: " << accuracy << "%\n";
    EXPECT_GE(accuracy, 97.0) << read.out;
    batch.push_back(page);
    expected += read.out;
  }
  const CliResult together = RunCli({"read", "--jobs", "2", batch[0], batch[1], batch[2], batch[3]});
  ASSERT_EQ(together.exit_code, 0) << together.err;
  EXPECT_EQ(together.out, expected);
}

}  // namespace
}  // namespace lexavo::test_support
