// lexavo-cli scan: a page from a scanner (through SANE) into an image file, or straight
// into text.
#include <stdexcept>

#include "cli/arguments.h"
#include "cli/bank_files.h"
#include "cli/command.h"
#include "cli/output_files.h"
#include "cli/page_files.h"
#include "cli/page_output.h"
#include "cli/page_reading.h"
#include "io/page_image.h"
#include "io/scan_command.h"

namespace lexavo::cli {
namespace {

constexpr const char* kUsage =
    "Usage: lexavo-cli scan [--device NAME] -o FILE\n"
    "       lexavo-cli scan [--device NAME] --read [--feeder] [--bank FILE]... [-o FILE]\n"
    "       lexavo-cli scan --list\n"
    "\n"
    "Scans one page (with --feeder, every page in the document feeder) as the window's\n"
    "Rapid OCR does: 300 dots per inch, line art (1 bit per pixel), or the nearest the\n"
    "scanner offers, with no dialog. The first form saves the page image; with --read\n"
    "the page is read as the read command reads a page file, and its text printed in\n"
    "UTF-8, one line per text line.\n"
    "\n"
    "  --device NAME  the SANE device to scan from, as --list names it (e.g. \"test:0\");\n"
    "                 without it, the first scanner SANE finds\n"
    "  -o FILE        without --read: the page image to write, a Windows bitmap or the\n"
    "                 format of the extension (.png, .pbm, ...); with --read: write the\n"
    "                 text to FILE instead of standard output, as read -o does: .pdf a\n"
    "                 searchable PDF, .hocr or .html hOCR, .txt UTF-8 text, rich text\n"
    "                 (RTF) for any other. The file is replaced whole, or not at all when\n"
    "                 anything fails\n"
    "  --read         read the page instead of saving its image\n"
    "  --feeder       (with --read) scan from the scanner's document feeder, page after\n"
    "                 page until it is empty, and read each page in turn: the text of\n"
    "                 every page, in order, printed or in the one -o FILE\n"
    "  --bank FILE    (with --read) a bank file (.OCR) to read with; give it again to add\n"
    "                 more banks. Without it, the shipped banks Default.OCR and\n"
    "                 Typed.OCR beside lexavo-cli are used, each when it is there\n"
    "  --list         list the scanners SANE finds, one a line: the device name, then\n"
    "                 what it is\n"
    "  --help         show this help\n";

// Shared by NeedsFonts and Run, so that the choice of application and the run itself rest on the
// same reading of the words.
Arguments Parse(const std::vector<std::string>& words) {
  return Arguments(words, {{"--device", true}, {"-o", true}, {"--read", false}, {"--feeder", false}, {"--bank", true, true}, {"--list", false}});
}

// Only the text file of --read goes through a text document and so needs fonts.
bool NeedsFonts(const std::vector<std::string>& words) {
  // Main asks this outside its try block, so a UsageError has to stop here; Run parses the words
  // again and raises it where it is reported.
  try {
    const Arguments args = Parse(words);
    // "scan -o page.png" saves an image and "scan --read" prints plain UTF-8, so neither asks for
    // fonts; the two options together do.
    return args.has("--read") && args.has("-o");
  } catch (const UsageError&) {
    return false;  // Run tells what is wrong
  }
}

// A failed search raises an error and ends with status 1. Finding no scanner is not a failure: the
// notice goes to standard error, standard output stays empty and the status is 0, so a script
// simply gets no lines.
int ListDevices(const ScanSource& source) {
  std::vector<ScanDevice> devices;
  QString error;
  if (!source.list_sources(&devices, &error)) throw std::runtime_error(error.toStdString());
  if (devices.empty()) {
    Warn(NoScannerMessage().toStdString());
    return 0;
  }
  std::string text;
  for (const ScanDevice& device : devices) text += device.label().toStdString() + "\n";
  WriteStandardOutput(text);
  return 0;
}

// ScanPageToFile reports failure by its return value and `error`. Raising it as an exception lets
// Main print the message and return 1.
int ScanToImageFile(const ScanSource& source, const QString& device, const std::string& path) {
  QString error;
  if (!ScanPageToFile(source, device, FileName(path), &error)) throw std::runtime_error(error.toStdString());
  return 0;
}

int ScanAndRead(const ScanSource& source, const QString& device, const Arguments& args) {
  // The banks first: a bank that cannot be loaded should not cost a scan.
  PageScanner scanner;
  LoadReadingBanks(scanner, args.values("--bank"));
  // Without -o the path is empty and each page's text is printed as soon as it is read. With -o
  // the format is settled here, before the scan.
  PageOutput out(args.value("-o"));
  // Both ways of scanning end here, so a page from the feeder and a single page are read alike.
  // `label` names the page in warnings; `name` goes to add_page, which uses it as the page's file
  // in hOCR.
  auto read_page = [&](const QImage& page, const std::string& label, const std::string& name) {
    const PageReading reading = ReadPageWith(scanner, ImagePage(page), ReadingMode::kText);
    WarnAboutPage(reading, label);
    out.add_page(reading, page, name);
  };
  if (args.has("--feeder")) {
    int pages = 0;
    // Each page is read inside the callback, while the scan call is still running, so the pages
    // need not be gathered first. The count is raised before use: the first page is "scanned page
    // 1".
    const ScanResult scanned = ScanFeederForCommandLine(source, device, [&](const QImage& page) {
      const std::string number = std::to_string(++pages);
      read_page(page, "scanned page " + number, "scan page " + number);
    });
    // When the feeder fails after some pages, this skips finish(), so the -o file is not written
    // even though pages were read. On standard output, the text of those pages has already
    // appeared.
    if (!scanned.ok()) throw std::runtime_error(ScanFailureText(scanned).toStdString());
  } else {
    const ScanResult scanned = ScanPageForCommandLine(source, device);
    // Checked before `scanned.page` is used, so a failed scan does not reach the reader.
    if (!scanned.ok()) throw std::runtime_error(ScanFailureText(scanned).toStdString());
    read_page(scanned.page, "the scanned page", "scan");
  }
  // Reached only when the scan and the reading went well; for -o, the file is written here.
  out.finish();
  return 0;
}

// The order of the checks matters. --list comes first and refuses the other options; --read then
// branches off, so the tests below it see just the image form, where --bank and --feeder have no
// meaning and -o is required.
int Run(const std::vector<std::string>& words) {
  const Arguments args = Parse(words);
  if (args.help_asked()) return ShowHelp(kUsage);
  if (!args.positional().empty()) throw UsageError("unexpected argument \"" + args.positional()[0] + "\"");
  const ScanSource source;
  if (args.has("--list")) {
    // The first option found is named, so "--list --read --bank x" reports --read.
    for (const char* other : {"--device", "-o", "--read", "--feeder", "--bank"}) {
      if (args.has(other)) throw UsageError(std::string("--list takes no ") + other);
    }
    return ListDevices(source);
  }
  const QString device = QString::fromStdString(args.value("--device").value_or(std::string()));
  // -o may be missing here, since ScanAndRead then prints the text.
  if (args.has("--read")) return ScanAndRead(source, device, args);
  if (args.has("--bank")) throw UsageError("--bank needs --read");
  if (args.has("--feeder")) throw UsageError("--feeder needs --read");
  const auto output = args.value("-o");
  if (!output) throw UsageError("no output file given (-o FILE, or --read for the text)");
  return ScanToImageFile(source, device, *output);
}

}  // namespace

// NeedsFonts is asked by Main before Run, as the kind of Qt application has to be settled first.
const Command kScanCommand{"scan", "scan a page into an image file, or read it (--read)", kUsage, Run, NeedsFonts};

}  // namespace lexavo::cli
