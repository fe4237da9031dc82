// lexavo-cli convert: a text file to plain or rich text, as the window's Open and Save As.
#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/page_files.h"
#include "io/text_file.h"

namespace lexavo::cli {
namespace {

constexpr const char* kUsage =
    "Usage: lexavo-cli convert IN OUT\n"
    "\n"
    "Opens IN as the window's text view does (rich text when it is RTF, else plain text,\n"
    "UTF-8 or else Windows-1252) and saves it as OUT as Save As does: UTF-8 text for a\n"
    "name ending in .txt, rich text (RTF) for any other. OUT is replaced whole, or not at\n"
    "all when anything fails.\n"
    "\n"
    "  --help  show this help\n";

// No options are declared, so any dashed word except the help ones is a usage error; a file name
// starting with a dash has to follow "--". The order of the two names decides which file is read
// and which is written.
int Run(const std::vector<std::string>& words) {
  const Arguments args(words, {});
  if (args.help_asked()) return ShowHelp(kUsage);
  if (args.positional().size() != 2) throw UsageError("convert takes two files: IN OUT");
  ConvertTextFile(FileName(args.positional()[0]), FileName(args.positional()[1]));
  return 0;
}

// The answer does not depend on the words, so even a plain text conversion runs under the
// offscreen GUI application.
bool NeedsFonts(const std::vector<std::string>&) { return true; }

}  // namespace

const Command kConvertCommand{"convert", "convert a text file between plain and rich text", kUsage, Run, NeedsFonts};

}  // namespace lexavo::cli
