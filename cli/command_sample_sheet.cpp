// lexavo-cli sample-sheet: the built-in sample sheet of a seed, as a 1-bit BMP file.
#include <QFileInfo>
#include <QImageWriter>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/page_files.h"
#include "cli/raster_image.h"
#include "tools/bmp_writer.h"
#include "tools/sample_sheet.h"

namespace lexavo::cli {
namespace {

constexpr const char* kUsage =
    "Usage: lexavo-cli sample-sheet [--seed N] -o FILE\n"
    "\n"
    "Draws a sample sheet of hand-printed capitals: 26 text lines, \"A\" to \"Z\", 15\n"
    "samples a line, 1764 x 3080 pixels, 1 bit per pixel. It is what learn --formatted\n"
    "expects.\n"
    "\n"
    "  --seed N     0 to 4294967295; 1 (the default) is the sheet built into Lexavo, and\n"
    "               another seed gives another sheet in the same hand\n"
    "  -o FILE      the file to write (replaced whole, or not at all when anything\n"
    "               fails): a Windows bitmap for .bmp, else the format of the extension\n"
    "               (.png, .pbm, ...); a name without such an extension is refused\n"
    "  --help       show this help\n";

int Run(const std::vector<std::string>& words) {
  const Arguments args(words, {{"--seed", true}, {"-o", true}});
  if (args.help_asked()) return ShowHelp(kUsage);
  if (!args.positional().empty()) throw UsageError("unexpected argument \"" + args.positional()[0] + "\"");
  const auto output = args.value("-o");
  if (!output) throw UsageError("no output file given (-o FILE)");
  std::uint32_t seed = kDefaultSampleSheetSeed;
  if (const auto value = args.value("--seed")) {
    seed = static_cast<std::uint32_t>(Arguments::parse_integer("--seed", *value, 0, 0xFFFFFFFF));
  }
  // The format is the name's to say; a name that says none the program writes is refused
  // before anything is drawn, never written as a bitmap under another name.
  const QString suffix = QFileInfo(FileName(*output)).suffix().toLower();
  const bool bitmap = suffix == u"bmp";
  if (!bitmap && !QImageWriter::supportedImageFormats().contains(suffix.toLatin1())) {
    throw UsageError("cannot tell the format of \"" + *output +
                     "\": give the name an extension of a page format, such as .bmp, .png or .pbm");
  }
  const GreyRaster sheet = DrawSampleSheet(seed);
  if (bitmap) {
    WriteBmp1(sheet, *output);
  } else {
    SavePageImage(BiLevelImage(sheet), FileName(*output));
  }
  return 0;
}

}  // namespace

const Command kSampleSheetCommand{"sample-sheet", "draw a sample sheet of hand-printed capitals", kUsage, Run};

}  // namespace lexavo::cli
