// lexavo-cli learn: trains a bank from page images and saves it.
#include <filesystem>
#include <stdexcept>

#include "arguments.h"
#include "command.h"
#include "output_files.h"
#include "page_files.h"
#include "page_image.h"
#include "page_scanner.h"
#include "progress.h"
#include "truth_text.h"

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
    "                    lines one after the other (UTF-8, or else Windows-1252); spaces\n"
    "                    are ignored. A text line\n"
    "                    whose glyph count differs from its truth line is skipped with a\n"
    "                    warning\n"
    "  --strict          with --truth: such a line is an error and nothing is saved\n"
    "  --slow            slow blending: a pattern moves less towards each new sample\n"
    "  --tolerance N     the largest distance, 0 to 100, at which a glyph is blended into\n"
    "                    a pattern (default 90)\n"
    "  --help            show this help\n"
    "\n"
    "With neither --formatted nor --truth, each glyph is learned under the character the\n"
    "bank reads it as.\n";

constexpr std::int32_t kDefaultTolerance = 90;

// How many valid glyphs each text line of the page holds: a recognition pass yields one
// string per text line with one character per glyph.
std::vector<std::size_t> GlyphsPerLine(PageScanner& scanner, const ImagePage& page) {
  StringListSink lines;
  scanner.ReadPage(&page, 0, nullptr, &lines);
  std::vector<std::size_t> counts;
  for (const std::string& line : lines.lines) counts.push_back(line.size());
  return counts;
}

std::string Describe(const std::string& page, const TruthText& truth, const TruthText::Mismatch& mismatch) {
  std::string text = page + ": text line " + std::to_string(mismatch.page_line) + " has " +
                     std::to_string(mismatch.glyphs) + " glyphs, but ";
  if (mismatch.characters) {
    return text + truth.Path() + " line " + std::to_string(mismatch.truth_line) + " has " +
           std::to_string(*mismatch.characters) + " characters (spaces not counted)";
  }
  return text + truth.Path() + " has no line " + std::to_string(mismatch.truth_line);
}

// Learns the page under the truth's characters, skipping the lines that do not match.
void LearnFromTruth(PageScanner& scanner, const ImagePage& page, const std::string& page_path, TruthText& truth,
                    bool strict, bool slow, std::int32_t tolerance) {
  std::vector<TruthText::Mismatch> mismatches;
  const auto answers = truth.AnswersFor(GlyphsPerLine(scanner, page), mismatches);
  for (const auto& mismatch : mismatches) {
    if (strict) throw std::runtime_error(Describe(page_path, truth, mismatch) + "; nothing saved");
    Warn(Describe(page_path, truth, mismatch) + "; line not learned");
  }

  std::size_t next = 0;
  scanner.OnLearnChar = [&](PageScanner&, Char1252& ch, bool& skip, bool&) {
    const bool known = next < answers.size() && answers[next].has_value();
    if (known) ch = *answers[next];
    skip = !known;
    ++next;
  };
  // Formatted, so that the bank is not asked to recognise: every answer comes from the truth.
  scanner.LearnPage(&page, 0, true, slow, tolerance, nullptr, nullptr);
  scanner.OnLearnChar = nullptr;
}

int Run(const std::vector<std::string>& words) {
  const Arguments args(words, {{"--bank", true},
                               {"-o", true},
                               {"--formatted"},
                               {"--truth", true},
                               {"--strict"},
                               {"--slow"},
                               {"--tolerance", true}});
  if (args.HelpAsked()) return ShowHelp(kUsage);
  const std::vector<std::string>& pages = args.Positional();
  if (pages.empty()) throw UsageError("no page given");
  const auto bank = args.Value("--bank");
  const auto output = args.Value("-o");
  if (!bank && !output) throw UsageError("give --bank FILE, -o FILE or both");
  const bool formatted = args.Has("--formatted");
  const auto truth_path = args.Value("--truth");
  if (formatted && truth_path) throw UsageError("--formatted and --truth exclude each other");
  const bool strict = args.Has("--strict");
  if (strict && !truth_path) throw UsageError("--strict goes with --truth");
  const bool slow = args.Has("--slow");
  std::int32_t tolerance = kDefaultTolerance;
  if (const auto value = args.Value("--tolerance")) {
    tolerance = static_cast<std::int32_t>(Arguments::ParseInteger("--tolerance", *value, 0, 100));
  }

  std::optional<TruthText> truth;
  if (truth_path) truth.emplace(*truth_path);
  PageScanner scanner;
  if (bank && std::filesystem::exists(*bank)) scanner.LoadBank(*bank);

  Progress progress("learning", pages.size());
  for (const std::string& path : pages) {
    // A document's pages in their order: with --truth they take the truth's lines in turn.
    const PageFile file = OpenPageFile(path);
    for (int index = 0; index < file.page_count(); ++index) {
      const std::string label = PageLabel(path, index, file.page_count());
      progress.Step(label);
      const ImagePage page(file.page(index));
      if (truth) {
        LearnFromTruth(scanner, page, label, *truth, strict, slow, tolerance);
      } else {
        scanner.LearnPage(&page, 0, formatted, slow, tolerance, nullptr, nullptr);
      }
    }
  }
  if (truth && truth->LinesUsed() < truth->LineCount()) {
    const std::string message = truth->Path() + " has " + std::to_string(truth->LineCount()) +
                                " lines, the pages only " + std::to_string(truth->LinesUsed()) + " text lines";
    if (strict) throw std::runtime_error(message + "; nothing saved");
    Warn(message + "; the rest is not used");
  }
  scanner.SaveBank(output ? *output : *bank);
  return 0;
}

}  // namespace

const Command kLearnCommand{"learn", "train a bank on page images", kUsage, Run};

}  // namespace lexavo::cli
