// lexavo-cli learn: trains a bank from page images and saves it.
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/output_files.h"
#include "cli/page_files.h"
#include "cli/progress.h"
#include "cli/truth_text.h"
#include "engine/scanner/page_scanner.h"
#include "io/page_image.h"

namespace lexavo::cli {
namespace {

constexpr const char* kUsage =
    "Usage: lexavo-cli learn PAGE... [--bank FILE] [--formatted | --truth TEXTFILE [--strict]]\n"
    "                        [--slow] [--tolerance N] [-o FILE]\n"
    "\n"
    "Trains a bank on page files (images, every page of a TIFF or PDF) and saves it.\n"
    "Each glyph is blended into the nearest pattern of its character when that lies\n"
    "within the tolerance, else added as a new pattern.\n"
    "\n"
    "  --bank FILE       the bank to start from, when the file exists (else an empty\n"
    "                    bank); the trained bank is saved back to it unless -o is given\n"
    "  -o FILE           save the trained bank here instead (needed without --bank)\n"
    "  --formatted       the pages are sample sheets: the glyphs of the first text line\n"
    "                    are \"A\", of the second \"B\", and so on\n"
    "  --truth TEXTFILE  the true text of the pages, one line per text line, the pages'\n"
    "                    lines one after the other (UTF-8, or else Windows-1252). Each\n"
    "                    line's glyphs are aligned with its characters (spaces ignored;\n"
    "                    a glyph may be two or more touching letters, two glyphs one\n"
    "                    broken letter) and every glyph placed with confidence is\n"
    "                    learned; each page tells how many were learned and left out. A\n"
    "                    text line nothing of which can be placed is skipped with a warning\n"
    "  --strict          with --truth: such a line is an error and nothing is saved\n"
    "  --slow            slow blending: a pattern moves less towards each new sample\n"
    "  --tolerance N     the largest distance, 0 to 100, at which a glyph is blended into\n"
    "                    a pattern (default 90)\n"
    "  --help            show this help\n"
    "\n"
    "With neither --formatted nor --truth, each glyph is learned under the character the\n"
    "bank reads it as.\n";

// Names a page line nothing of which could be placed, and the truth line it was paired with.
std::string Unplaced(const std::string& page_path, const TruthText& truth,
                     const std::pair<std::int32_t, std::int32_t>& unplaced) {
  // Both numbers count from 1, which leaves a truth_line of 0 free to mean that the page line was
  // paired with no truth line at all.
  const auto [page_line, truth_line] = unplaced;
  std::string message = page_path + ": text line " + std::to_string(page_line) + ": ";
  if (truth_line == 0) return message + "no line of " + truth.path() + " fits it";
  // truth_line counts within the lines handed to learn_text, not within the file. line_number
  // takes a position from 0 and gives the number to show the user, hence the subtraction: a
  // truth_line of 1 asks for position 0.
  return message + "nothing in it fits " + truth.path() + " line " +
         std::to_string(truth.line_number(static_cast<std::size_t>(truth_line - 1)));
}

// Raising from here ends Run before it reaches save_bank, which is what makes "nothing saved"
// true.
[[noreturn]] void ThrowUnplaced(const std::string& page_path, const TruthText& truth,
                                const std::pair<std::int32_t, std::int32_t>& unplaced) {
  throw std::runtime_error(Unplaced(page_path, truth, unplaced) + "; nothing saved");
}

// Learns the page from the truth's lines from where it stands, and takes the lines the page
// used. Says per page what was learned and which lines nothing could be placed of.
void LearnFromTruth(PageScanner& scanner, const ImagePage& page, const std::string& page_path, TruthText& truth,
                    bool strict, bool slow, std::int32_t tolerance) {
  // Taken once, so that the strict trial and the real run work on the same lines.
  const std::vector<std::string> remaining = truth.remaining();
  if (strict) {
    // A page --strict refuses must leave the bank as it was: it is tried on a copy first.
    PageScanner trial;
    // Each pattern is copied into a new object, in bank order, so blending during the trial
    // changes the copies and not the scanner's own patterns.
    for (std::int32_t i = 0; i < scanner.bank().size(); ++i)
      trial.bank().add(std::make_unique<Pattern>(scanner.bank().pattern(i)));
    const TranscriptReport tried = trial.learn_text(&page, remaining, slow, tolerance);
    // Only the first line that could not be placed is named, since one is enough to refuse the
    // page.
    if (!tried.unplaced.empty()) ThrowUnplaced(page_path, truth, tried.unplaced.front());
  }
  // The trial's result is thrown away; this run is the one that changes the scanner's bank. A
  // strict page is therefore learned twice, with the same lines, blending and tolerance.
  const TranscriptReport report = scanner.learn_text(&page, remaining, slow, tolerance);

  for (const auto& unplaced : report.unplaced) Warn(Unplaced(page_path, truth, unplaced) + "; line not learned");
  // Comes on top of the warnings for single lines, and also covers a page that learned nothing
  // without reporting any unplaced line.
  if (report.learned == 0) Warn(page_path + ": nothing learned: " + truth.path() + " does not fit the page");
  std::cerr << "lexavo-cli: " << page_path << ": learned " << report.learned << " glyphs, left out "
            << report.left_out << " characters\n";
  // Moves the truth on only after the messages, whose line numbers refer to the lines before this
  // step. If the page used 12 lines, the next page starts at the 13th of those that remained.
  truth.take(static_cast<std::size_t>(report.text_lines_used));
}

// Checks the whole command line before opening any file, then trains one scanner on all the pages
// in order and saves its bank once at the end. An error on any page leaves by exception before the
// save, so the bank file keeps its former content even though earlier pages were already learned
// in memory.
int Run(const std::vector<std::string>& words) {
  const Arguments args(words, {{"--bank", true},
                               {"-o", true},
                               {"--formatted"},
                               {"--truth", true},
                               {"--strict"},
                               {"--slow"},
                               {"--tolerance", true}});
  // Comes before the checks below, so that "learn --help" works without a page or a bank.
  if (args.help_asked()) return ShowHelp(kUsage);
  const std::vector<std::string>& pages = args.positional();
  if (pages.empty()) throw UsageError("no page given");
  const auto bank = args.value("--bank");
  const auto output = args.value("-o");
  // At least one of the two must be present, because the save at the end falls back from -o to
  // --bank.
  if (!bank && !output) throw UsageError("give --bank FILE, -o FILE or both");
  const bool formatted = args.has("--formatted");
  const auto truth_path = args.value("--truth");
  if (formatted && truth_path) throw UsageError("--formatted and --truth exclude each other");
  const bool strict = args.has("--strict");
  if (strict && !truth_path) throw UsageError("--strict goes with --truth");
  const bool slow = args.has("--slow");
  std::int32_t tolerance = LearnOptions::kDefaultTolerance;
  if (const auto value = args.value("--tolerance")) {
    // The range check has already limited the number to 0 to 100, so narrowing it to 32 bits loses
    // nothing.
    tolerance = static_cast<std::int32_t>(Arguments::parse_integer("--tolerance", *value, 0, 100));
  }

  // Lives outside the page loop because its position in the text carries over from page to page
  // and from file to file.
  std::optional<TruthText> truth;
  if (truth_path) truth.emplace(*truth_path);
  PageScanner scanner;
  // A --bank file that does not exist yet is no error: training starts from an empty bank, and
  // without -o the file is created under that name.
  if (bank && std::filesystem::exists(*bank)) scanner.load_bank(*bank);

  Progress progress("learning", pages.size());
  for (const std::string& path : pages) {
    // A document's pages in their order: with --truth they take the truth's lines in turn.
    const PageFile file = OpenPageFile(path);
    // The order matters with --truth, where each page takes up the text where the page before it
    // stopped.
    for (int index = 0; index < file.page_count(); ++index) {
      const std::string label = PageLabel(path, index, file.page_count());
      progress.step(label);
      const ImagePage page(file.page(index));
      if (truth) {
        LearnFromTruth(scanner, page, label, *truth, strict, slow, tolerance);
      } else {
        // Reached only without --truth. With formatted false as well, the glyphs are learned under
        // the bank's own readings, so the result depends on what the bank already knows.
        scanner.learn_page(&page, LearnOptions{.formatted = formatted, .slow = slow, .tolerance = tolerance});
      }
    }
  }
  // Left-over truth lines suggest that the text and the pages do not belong together. With 40
  // lines and pages that used 38, --strict stops here before saving, while otherwise a warning is
  // given and the bank is saved.
  if (truth && truth->lines_used() < truth->line_count()) {
    const std::string message = truth->path() + " has " + std::to_string(truth->line_count()) +
                                " lines, the pages only " + std::to_string(truth->lines_used()) + " text lines";
    if (strict) throw std::runtime_error(message + "; nothing saved");
    Warn(message + "; the rest is not used");
  }
  // With both options given, -o wins and the --bank file is only read. Without -o, the check near
  // the top guarantees that bank holds a name.
  scanner.save_bank(output ? *output : *bank);
  return 0;
}

}  // namespace

// Learning needs no fonts, so needs_fonts stays null.
const Command kLearnCommand{"learn", "train a bank on page images", kUsage, Run};

}  // namespace lexavo::cli
