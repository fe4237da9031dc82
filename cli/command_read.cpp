// lexavo-cli read: the text of page files, one line per text line; or searchable PDF and
// hOCR; or, with --output-dir, one output file per page file.

#include <filesystem>
#include <map>
#include <system_error>
#include <memory>
#include <thread>

#include "cli/arguments.h"
#include "cli/bank_files.h"
#include "cli/batch_reading.h"
#include "cli/command.h"
#include "cli/page_files.h"
#include "cli/page_output.h"
#include "cli/progress.h"

namespace lexavo::cli {
namespace {

constexpr const char* kUsage =
    "Usage: lexavo-cli read PAGE... [--bank FILE]... [--exact] [-o FILE] [--jobs N]\n"
    "       lexavo-cli read PAGE... --output-dir DIR [--format txt|rtf|pdf|hocr] [--force]\n"
    "                               [--bank FILE]... [--exact] [--jobs N]\n"
    "\n"
    "Reads each page file with the bank and prints its text in UTF-8, one line per text\n"
    "line of the page, pages one after the other. A page file is an image (BMP, PNG,\n"
    "PBM/PGM/PPM, JPEG, ...), every page of a TIFF, or every page of a PDF (drawn at 300\n"
    "dpi). Words are apart by single spaces; a character the bank does not know reads as\n"
    "\"~\".\n"
    "\n"
    "  --bank FILE       a bank file (.OCR) to read with; give it again to add more banks.\n"
    "                    Without it, the shipped banks beside lexavo-cli are used, each\n"
    "                    when it is there: Default.OCR (the sample sheet's hand-printed\n"
    "                    capitals) and Typed.OCR (common typed faces); each page is read\n"
    "                    with the one that fits it\n"
    "  --exact           exact reading, as before text reading: every band of ink columns\n"
    "                    is one glyph, and the words of a line run together with no spaces\n"
    "  -o FILE           write everything to FILE instead of standard output, by the\n"
    "                    name's extension: .pdf a searchable PDF (each page's image with\n"
    "                    its text laid invisibly over it), .hocr or .html hOCR (the text\n"
    "                    with the boxes of its blocks, lines and words), .txt UTF-8 text,\n"
    "                    any other rich text (RTF) as the window's Save As writes it; the\n"
    "                    file is replaced whole, or not at all when anything fails\n"
    "  --output-dir DIR  write one file per page file into DIR instead, named as the page\n"
    "                    file with the format's extension (scan.tif -> DIR/scan.pdf); DIR\n"
    "                    is made, with its parents, when it is not there yet. A\n"
    "                    page file whose output is already there is skipped. A page file\n"
    "                    that fails is named on standard error and the others are still\n"
    "                    read; the exit status is then 1\n"
    "  --format F        with --output-dir: txt, rtf, pdf or hocr (default txt)\n"
    "  --force           with --output-dir: replace outputs that are already there\n"
    "  --jobs N          read up to N pages at once (default: one per processor)\n"
    "  --help            show this help\n";

// NeedsFonts and Run both parse through here, so the two see the same options in the same way.
// --bank carries the second true because it may be repeated, and Run collects it with values().
Arguments Parse(const std::vector<std::string>& words) {
  return Arguments(words, {{"--bank", true, true},
                           {"-o", true},
                           {"--jobs", true},
                           {"--output-dir", true},
                           {"--format", true},
                           {"--force"},
                           {"--exact"}});
}

// Output files are written through the text view's document.
bool NeedsFonts(const std::vector<std::string>& words) {
  // Main calls this before it creates the Qt application and outside its try block. A UsageError
  // let out here would end the program without the usage text; Run parses the same words again and
  // raises it where Main catches it.
  try {
    const Arguments args = Parse(words);
    return args.has("-o") || args.has("--output-dir");
  } catch (const UsageError&) {
    return false;  // Run tells what is wrong
  }
}

// Reads everything into standard output or the one output file.
int ReadIntoOne(PageScanner& scanner, const std::vector<std::string>& pages, BatchReadingOptions options,
                const std::optional<std::string>& output) {
  PageOutput out(output);
  Progress progress("read", pages.size());
  // The image is wanted for a searchable PDF alone, and `out` has worked out the format from the
  // file name by now, so this must come after its construction and before the reading starts.
  options.keep_images = out.needs_images();
  ReadPageFiles(scanner, pages, options, [&](const PageOfFile& page, ReadPageResult& result) {
    const std::string label = PageLabel(pages[page.file], page.index, page.count);
    progress.step(label);
    WarnAboutPage(result.reading, label);
    out.add_page(result.reading, result.image, pages[page.file]);
  });
  // An exception from the reading or from add_page skips this call, and that is what leaves an
  // existing output file as it was. Text for standard output has already been printed page by
  // page.
  out.finish();
  return 0;
}

// One output per page file in `directory`; the failures named at the end.
int ReadIntoDirectory(PageScanner& scanner, const std::vector<std::string>& pages, BatchReadingOptions options,
                      const std::filesystem::path& directory, OutputFormat format, bool force) {
  // Made with its parents when missing, as batch tools do; several jobs of a batch may
  // make it at once, so only a folder missing afterwards is an error.
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  // The folder itself is tested, not `error`: if another job made it first, the run goes on.
  // `error` serves just for the message below.
  if (!std::filesystem::is_directory(directory)) {
    if (std::filesystem::exists(directory)) {
      throw std::runtime_error("Cannot write into " + directory.string() + ": it is a file, not a folder");
    }
    throw std::runtime_error("Cannot create folder " + directory.string() + ": " + error.message());
  }
  std::vector<std::string> todo;
  std::vector<std::string> outputs;
  for (const std::string& page : pages) {
    // The page file's own folder is dropped and its last extension replaced: in/scan.v2.tif with
    // pdf gives DIR/scan.v2.pdf. concat adds no dot, so it is given here; replace_extension on the
    // stem would cut ".v2" as well.
    const std::filesystem::path output =
        directory / std::filesystem::path(page).stem().concat("." + ExtensionOf(format));
    // A skipped file enters neither list, so it counts neither in the progress total nor in the "N
    // of M" of the closing warning.
    if (!force && std::filesystem::exists(output)) continue;
    todo.push_back(page);
    outputs.push_back(output.string());
  }

  std::vector<std::string> failed;
  // Pages of a file may still come after it has failed. Without this mark, open[] would start a
  // new output for them, holding just the pages after the failure.
  std::vector<bool> dropped(todo.size(), false);
  std::map<std::size_t, std::unique_ptr<PageOutput>> open;  // by file, while its pages come
  Progress progress("read", todo.size());
  options.keep_images = format == OutputFormat::kPdf;
  // Serves both failures reported by ReadPageFiles and those caught in the page callback below.
  // Erasing a file that has no open output does nothing, so it also works when the first page
  // fails.
  options.on_failure = [&](std::size_t file, const std::string& message) {
    open.erase(file);  // an unfinished output is dropped; the old file stays
    dropped[file] = true;
    Warn(message);
    failed.push_back(todo[file]);
  };
  ReadPageFiles(scanner, todo, options, [&](const PageOfFile& page, ReadPageResult& result) {
    const std::string label = PageLabel(todo[page.file], page.index, page.count);
    progress.step(label);
    if (dropped[page.file]) return;
    WarnAboutPage(result.reading, label);
    try {
      auto& out = open[page.file];
      // The output is made at the file's first page. PageOutput gets no format argument: it finds
      // it from the name, which is why the extension put on above has to match `format`.
      if (!out) out = std::make_unique<PageOutput>(outputs[page.file]);
      out->add_page(result.reading, result.image, todo[page.file]);
      // `index` counts from 0, so a file of 3 pages is finished at index 2. This relies on the
      // last page coming after the others; a page arriving later would open the output anew.
      if (page.index + 1 == page.count) {
        out->finish();
        // Erasing the finished output frees the lines or pages it gathered, so a long batch does
        // not hold the results of the files already written.
        open.erase(page.file);
      }
    } catch (const std::exception& error) {
      // An error in writing costs this one file and takes the same path as a reading error, so the
      // batch goes on. If the constructor threw, `open` holds a null entry, which is erased here
      // too.
      options.on_failure(page.file, error.what());
    }
  });
  if (failed.empty()) return 0;
  std::string names;
  for (const std::string& name : failed) names += (names.empty() ? "" : ", ") + name;
  // With 5 files to read and 2 failed this gives "2 of 5 page files failed: a.tif, b.pdf". The
  // status 1 below tells a script the same.
  Warn(std::to_string(failed.size()) + " of " + std::to_string(todo.size()) + " page files failed: " + names);
  return 1;
}

// Options that do not go together are refused before any bank is loaded. A UsageError makes Main
// print the usage and return 2; other exceptions give 1. Help is answered first, so that "read
// --help" works without a page.
int Run(const std::vector<std::string>& words) {
  const Arguments args = Parse(words);
  if (args.help_asked()) return ShowHelp(kUsage);
  const std::vector<std::string>& pages = args.positional();
  if (pages.empty()) throw UsageError("no page given");
  const auto directory = args.value("--output-dir");
  if (directory && args.has("-o")) throw UsageError("-o and --output-dir exclude each other");
  if (!directory) {
    for (const char* option : {"--format", "--force"}) {
      if (args.has(option)) throw UsageError(std::string(option) + " goes with --output-dir");
    }
  }
  // Parsed here so that a wrong word is refused before the banks are loaded. Without --output-dir
  // the result goes unused, as ReadIntoOne takes the format from the name after -o.
  const OutputFormat format = ParseOutputFormat(args.value("--format").value_or("txt"));

  BatchReadingOptions options;
  // hardware_concurrency may return 0 when the number is not known; max then gives one thread.
  options.threads = std::max(1u, std::thread::hardware_concurrency());
  if (const auto value = args.value("--jobs"))
    options.threads = static_cast<unsigned>(Arguments::parse_integer("--jobs", *value, 1, 256));
  options.mode = args.has("--exact") ? ReadingMode::kExact : ReadingMode::kText;

  PageScanner scanner;
  LoadReadingBanks(scanner, args.values("--bank"));
  if (directory) return ReadIntoDirectory(scanner, pages, options, *directory, format, args.has("--force"));
  return ReadIntoOne(scanner, pages, options, args.value("-o"));
}

}  // namespace

// NeedsFonts, the last entry, lets Main choose between a QGuiApplication and a QCoreApplication
// before Run starts. A command that leaves it out gets the plain core application.
const Command kReadCommand{"read", "read page files into text, searchable PDF or hOCR", kUsage, Run, NeedsFonts};

}  // namespace lexavo::cli
