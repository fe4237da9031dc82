// lexavo-cli read: the text of page images, one line per text line.

#include <thread>

#include "arguments.h"
#include "bank_files.h"
#include "batch_reading.h"
#include "command.h"
#include "page_text.h"
#include "progress.h"

namespace lexavo::cli {
namespace {

constexpr const char* kUsage =
    "Usage: lexavo-cli read PAGE... [--bank FILE]... [--exact] [-o FILE] [--jobs N]\n"
    "\n"
    "Reads each page image (BMP, PNG, PBM/PGM/PPM, JPEG, ...) with the bank and prints its\n"
    "text in UTF-8, one line per text line of the page, pages one after the other, words\n"
    "apart by single spaces. A character the bank does not know reads as \"~\".\n"
    "\n"
    "  --bank FILE   a bank file (.OCR) to read with; give it again to add more banks.\n"
    "                Without it, Default.OCR beside lexavo-cli is used.\n"
    "  --exact       exact reading, as before text reading: every band of ink columns is one\n"
    "                glyph, and the words of a line run together with no spaces\n"
    "  -o FILE       write the text to FILE instead of standard output, as the window's\n"
    "                Save As does: UTF-8 text for a name ending in .txt, rich text (RTF)\n"
    "                for any other, and a name without an extension gets \".RTF\"; the\n"
    "                file is replaced whole, or not at all when anything fails\n"
    "  --jobs N      read up to N pages at once (default: one per processor)\n"
    "  --help        show this help\n";

Arguments Parse(const std::vector<std::string>& words) {
  return Arguments(words, {{"--bank", true, true}, {"-o", true}, {"--jobs", true}, {"--exact"}});
}

// The output file is written through the text view's document.
bool NeedsFonts(const std::vector<std::string>& words) {
  try {
    return Parse(words).Has("-o");
  } catch (const UsageError&) {
    return false;  // Run tells what is wrong
  }
}

int Run(const std::vector<std::string>& words) {
  const Arguments args = Parse(words);
  if (args.HelpAsked()) return ShowHelp(kUsage);
  const std::vector<std::string>& pages = args.Positional();
  if (pages.empty()) throw UsageError("no page given");

  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  if (const auto value = args.Value("--jobs"))
    jobs = static_cast<unsigned>(Arguments::ParseInteger("--jobs", *value, 1, 256));

  PageScanner scanner;
  LoadReadingBanks(scanner, args.Values("--bank"));

  PageTextOutput text(args.Value("-o"));
  Progress progress("read", pages.size());
  const ReadingMode mode = args.Has("--exact") ? ReadingMode::kExact : ReadingMode::kText;
  ReadPageFiles(scanner, pages, jobs, mode, [&](std::size_t page, const std::vector<std::string>& lines) {
    progress.Step(pages[page]);
    text.AddPage(lines);
  });
  text.Finish();
  return 0;
}

}  // namespace

const Command kReadCommand{"read", "read page images into text", kUsage, Run, NeedsFonts};

}  // namespace lexavo::cli
