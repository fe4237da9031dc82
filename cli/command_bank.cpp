// lexavo-cli bank: looks into bank files and merges them.
#include <array>
#include <cstdio>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/output_files.h"
#include "cli/text_encoding.h"
#include "engine/bank/bank_parts.h"
#include "engine/scanner/page_scanner.h"

namespace lexavo::cli {
namespace {

constexpr const char* kUsage =
    "Usage: lexavo-cli bank info FILE\n"
    "       lexavo-cli bank merge [--parts] -o OUT IN...\n"
    "\n"
    "  info    prints the bank's pattern count, then one line per character it knows:\n"
    "          the character (UTF-8), its code in Windows-1252 and its pattern count\n"
    "  merge   writes the patterns of every IN, in the order given, into the bank file\n"
    "          OUT (replaced whole, or not at all when anything fails; OUT may be one\n"
    "          of the IN files). With --parts, each IN is marked as a part of its own:\n"
    "          loaded as a shipped bank, OUT then reads each page with the one part\n"
    "          that fits it\n"
    "  --help  show this help\n";

// Whether a character shows as itself on a terminal.
bool Printable(unsigned char ch) { return ch > 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0) && ch != 0xA0; }

// Tallies the bank's patterns by character code, then prints one row for each code that has any,
// in code order. Nothing is printed until the whole bank is loaded and counted.
int Info(const std::vector<std::string>& words) {
  const Arguments args(words, {});
  if (args.help_asked()) return ShowHelp(kUsage);
  if (args.positional().size() != 1) throw UsageError("bank info takes one bank file");
  const std::string& path = args.positional()[0];
  PatternBank bank(PageScanner::kPatternSize);
  bank.load_from_file(path);

  std::array<std::size_t, 256> per_char{};
  // The pattern's character code is the index, so the table needs one zeroed counter for each of
  // the 256 one-byte codes.
  for (std::int32_t i = 0; i < bank.size(); ++i) ++per_char[bank.pattern(i).char_code];
  std::size_t characters = 0;
  std::string text;
  for (int ch = 0; ch < 256; ++ch) {
    if (per_char[ch] == 0) continue;
    ++characters;
    char code[16];
    std::snprintf(code, sizeof code, "0x%02X", ch);
    // A character that would not show is replaced by a space, leaving its code to identify it.
    // Three patterns of "A" give "A  0x41  3".
    text += (Printable(static_cast<unsigned char>(ch)) ? Utf8Char(static_cast<unsigned char>(ch)) : " ") + "  " + code +
            "  " + std::to_string(per_char[ch]) + "\n";
  }
  // The heading holds the character count, known only after the loop, so the rows are gathered in
  // text first.
  WriteStandardOutput(path + ": " + std::to_string(bank.size()) + " patterns of " + std::to_string(characters) +
                      " characters\n" + text);
  return 0;
}

// Gathers all the input files in one bank in memory and writes it once at the end.
int Merge(const std::vector<std::string>& words) {
  // Neither option is repeatable, so a second -o is a usage error instead of silently replacing
  // the first.
  const Arguments args(words, {{"-o", true}, {"--parts"}});
  if (args.help_asked()) return ShowHelp(kUsage);
  const auto output = args.value("-o");
  if (!output) throw UsageError("bank merge needs -o OUT");
  if (args.positional().empty()) throw UsageError("bank merge needs at least one bank file to read");
  PatternBank bank(PageScanner::kPatternSize);
  std::int32_t part = 0;
  for (const std::string& path : args.positional()) {
    if (!args.has("--parts")) {
      // Relies on load_from_file adding to what the bank already holds, so the order of the files
      // is the order of the patterns.
      bank.load_from_file(path);
      continue;
    }
    // Each file is loaded into a bank of its own first, so that AppendAsPart gets just that file's
    // patterns to mark. Parts are numbered from 1 in command-line order.
    PatternBank one(PageScanner::kPatternSize);
    one.load_from_file(path);
    AppendAsPart(bank, one, ++part);
  }
  // Saving comes after every input is read: a file that fails to load leaves OUT untouched, and
  // OUT can itself be one of the inputs.
  bank.save_to_file(*output);
  return 0;
}

int Run(const std::vector<std::string>& words) {
  if (words.empty()) throw UsageError("bank needs info or merge");
  const std::string& action = words[0];
  // The check for empty words above makes begin() + 1 valid. For "bank info" alone, rest is empty
  // and Info raises the usage error.
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  if (action == "--help" || action == "-h") return ShowHelp(kUsage);
  if (action == "info") return Info(rest);
  if (action == "merge") return Merge(rest);
  throw UsageError("unknown bank action \"" + action + "\"");
}

}  // namespace

// needs_fonts keeps its null default, so the command runs with a core application.
const Command kBankCommand{"bank", "look into bank files and merge them", kUsage, Run};

}  // namespace lexavo::cli
