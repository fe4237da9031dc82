// lexavo-cli read: the text of page images, one line per text line.

#include <thread>

#include "arguments.h"
#include "bank_files.h"
#include "batch_reading.h"
#include "command.h"
#include "output_files.h"
#include "page_files.h"
#include "progress.h"
#include "text_encoding.h"

namespace lexavo::cli {
namespace {

constexpr const char* kUsage =
    "Usage: lexavo-cli read PAGE... [--bank FILE]... [-o FILE.txt] [--jobs N]\n"
    "\n"
    "Reads each page image (BMP, PNG, PBM/PGM/PPM, JPEG, ...) with the bank and prints its\n"
    "text in UTF-8, one line per text line of the page, pages one after the other. Words\n"
    "run together (the engine sees no spaces); a character the bank does not know reads\n"
    "as \"~\".\n"
    "\n"
    "  --bank FILE   a bank file (.OCR) to read with; give it again to add more banks.\n"
    "                Without it, Default.OCR beside lexavo-cli is used.\n"
    "  -o FILE.txt   write the text to FILE.txt instead of standard output; the file is\n"
    "                replaced whole, or not at all when anything fails\n"
    "  --jobs N      read up to N pages at once (default: one per processor)\n"
    "  --help        show this help\n";

bool IsPlainTextName(const std::string& path) {
  return FileName(path).endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
}

int Run(const std::vector<std::string>& words) {
  const Arguments args(words, {{"--bank", true, true}, {"-o", true}, {"--jobs", true}});
  if (args.HelpAsked()) return ShowHelp(kUsage);
  const std::vector<std::string>& pages = args.Positional();
  if (pages.empty()) throw UsageError("no page given");
  const auto output = args.Value("-o");
  if (output && !IsPlainTextName(*output)) throw UsageError("-o writes text files: give a name ending in .txt");

  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  if (const auto value = args.Value("--jobs")) jobs = static_cast<unsigned>(Arguments::ParseInteger("--jobs", *value, 1, 256));

  TRiraVURPageScanner scanner;
  LoadReadingBanks(scanner, args.Values("--bank"));

  std::string text;
  Progress progress("read", pages.size());
  ReadPageFiles(scanner, pages, jobs, [&](std::size_t page, const std::vector<std::string>& lines) {
    progress.Step(pages[page]);
    if (output) {
      text += Utf8Lines(lines);
    } else {
      WriteStandardOutput(Utf8Lines(lines));
    }
  });
  if (output) WriteFileAtomically(*output, text);
  return 0;
}

}  // namespace

const Command kReadCommand{"read", "read page images into text", kUsage, Run};

}  // namespace lexavo::cli
