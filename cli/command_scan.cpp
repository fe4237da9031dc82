// lexavo-cli scan: a page from a scanner (through SANE) into an image file, or straight
// into text.
#include <stdexcept>

#include "cli/arguments.h"
#include "cli/bank_files.h"
#include "cli/command.h"
#include "cli/output_files.h"
#include "cli/page_files.h"
#include "io/page_image.h"
#include "cli/page_output.h"
#include "cli/page_reading.h"
#include "io/scan_command.h"

namespace lexavo::cli {
namespace {

constexpr const char* kUsage =
    "Usage: lexavo-cli scan [--device NAME] -o FILE\n"
    "       lexavo-cli scan [--device NAME] --read [--bank FILE]... [-o FILE]\n"
    "       lexavo-cli scan --list\n"
    "\n"
    "Scans one page as the window's Rapid OCR does: 300 dots per inch, line art (1 bit\n"
    "per pixel), or the nearest the scanner offers, with no dialog. The first form saves\n"
    "the page image; with --read the page is read as the read command reads a page file,\n"
    "and its text printed in UTF-8, one line per text line.\n"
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
    "  --bank FILE    (with --read) a bank file (.OCR) to read with; give it again to add\n"
    "                 more banks. Without it, Default.OCR beside lexavo-cli is used.\n"
    "  --list         list the scanners SANE finds, one a line: the device name, then\n"
    "                 what it is\n"
    "  --help         show this help\n";

Arguments Parse(const std::vector<std::string>& words) {
  return Arguments(words, {{"--device", true}, {"-o", true}, {"--read", false}, {"--bank", true, true}, {"--list", false}});
}

// Only the text file of --read goes through a text document and so needs fonts.
bool NeedsFonts(const std::vector<std::string>& words) {
  try {
    const Arguments args = Parse(words);
    return args.Has("--read") && args.Has("-o");
  } catch (const UsageError&) {
    return false;  // Run tells what is wrong
  }
}

int ListDevices(const ScanSource& source) {
  std::vector<ScanDevice> devices;
  QString error;
  if (!source.ListSources(&devices, &error)) throw std::runtime_error(error.toStdString());
  if (devices.empty()) {
    Warn(NoScannerMessage().toStdString());
    return 0;
  }
  std::string text;
  for (const ScanDevice& device : devices) text += device.Label().toStdString() + "\n";
  WriteStandardOutput(text);
  return 0;
}

int ScanToImageFile(const ScanSource& source, const QString& device, const std::string& path) {
  QString error;
  if (!ScanPageToFile(source, device, FileName(path), &error)) throw std::runtime_error(error.toStdString());
  return 0;
}

int ScanAndRead(const ScanSource& source, const QString& device, const Arguments& args) {
  // The banks first: a bank that cannot be loaded should not cost a scan.
  PageScanner scanner;
  LoadReadingBanks(scanner, args.Values("--bank"));
  const ScanResult scanned = ScanPageForCommandLine(source, device);
  if (!scanned.Ok()) throw std::runtime_error(ScanFailureText(scanned).toStdString());
  PageOutput out(args.Value("-o"));
  const PageReading reading = ReadPageWith(scanner, ImagePage(scanned.page), ReadingMode::kText);
  WarnAboutPage(reading, "the scanned page");
  out.add_page(reading, scanned.page, "scan");
  out.finish();
  return 0;
}

int Run(const std::vector<std::string>& words) {
  const Arguments args = Parse(words);
  if (args.HelpAsked()) return ShowHelp(kUsage);
  if (!args.Positional().empty()) throw UsageError("unexpected argument \"" + args.Positional()[0] + "\"");
  const ScanSource source;
  if (args.Has("--list")) {
    for (const char* other : {"--device", "-o", "--read", "--bank"}) {
      if (args.Has(other)) throw UsageError(std::string("--list takes no ") + other);
    }
    return ListDevices(source);
  }
  const QString device = QString::fromStdString(args.Value("--device").value_or(std::string()));
  if (args.Has("--read")) return ScanAndRead(source, device, args);
  if (args.Has("--bank")) throw UsageError("--bank needs --read");
  const auto output = args.Value("-o");
  if (!output) throw UsageError("no output file given (-o FILE, or --read for the text)");
  return ScanToImageFile(source, device, *output);
}

}  // namespace

const Command kScanCommand{"scan", "scan a page into an image file, or read it (--read)", kUsage, Run, NeedsFonts};

}  // namespace lexavo::cli
