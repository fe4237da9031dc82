// lexavo-pages: renders a text page in a font file with its transcription, for accuracy
// benchmarks and for learning banks from typed pages.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>

#include "tools/page_maker.h"
#include "tools/page_prose.h"

namespace {

// Run prints this on standard output for --help, and main prints it on standard error after a
// UsageError. The ranges and defaults are typed out by hand, so a change to a bound in Run or to a
// default in PageOptions has to be made here too.
constexpr const char* kUsage =
    "Usage: lexavo-pages --font FILE [--size PT] [--page N | --prose FILE] [--columns N]\n"
    "                    [--picture] [--margins N] [--skew DEG] [--specks N] [--seed N]\n"
    "                    -o PAGE.png [--text PAGE.txt]\n"
    "\n"
    "Sets prose in the face of a font file on an A4 page at 300 dpi, one-bit black on\n"
    "white, and writes the page (PNG, or PBM for a name ending in .pbm) with its\n"
    "transcription (UTF-8, one line per printed line, in reading order).\n"
    "\n"
    "  --font FILE    the font file (TrueType, OpenType or Type 1)\n"
    "  --size PT      the point size, 4 to 72 (default 12)\n"
    "  --page N       the built-in prose of page 1 or 2 (default 1), or page 3, which\n"
    "                 shows every printable character of Windows-1252\n"
    "  --prose FILE   set this UTF-8 text instead (paragraphs split by blank lines)\n"
    "  --columns N    1 or 2 columns (default 1)\n"
    "  --picture      a picture box at the top of a column\n"
    "  --margins N    black scanner margins along 0, 1 (left) or 2 (left, top) edges\n"
    "  --skew DEG     turn the page, -10 to 10 degrees; positive lifts the right ends\n"
    "  --specks N     salt-and-pepper specks per thousand pixels, 0 to 10 (light: 0.2)\n"
    "  --seed N       picks the picture, the margins and the specks (default 1)\n"
    "  -o FILE        the page image to write\n"
    "  --text FILE    the transcription to write (default: FILE of -o ending in .txt)\n"
    "  --help         show this help\n";

// A mistake in the command line itself. Its own type lets main answer it with the usage text and
// exit code 2, while other errors give their message alone and code 1.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// strtod stops at the first character it cannot use, so "12pt" leaves `end` at "p" and is refused.
// Empty text needs its own test, since `end` then already stands on the closing zero. No range is
// checked here.
double Number(const std::string& option, const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0') throw UsageError(option + " needs a number, not \"" + text + "\"");
  return value;
}

// The range is tested on the long long, before the cast: a number too big even for that type comes
// back from strtoll as its limit and fails the test instead of wrapping. `low` and `high` must
// themselves fit an int. "2.5" is refused, because parsing stops at the point.
int Whole(const std::string& option, const std::string& text, long long low, long long high) {
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < low || value > high) {
    throw UsageError(option + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                     ", not \"" + text + "\"");
  }
  return static_cast<int>(value);
}

QString ReadProse(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(path + ": cannot read the prose");
  return QString::fromUtf8(file.readAll());
}

int Run(int argc, char** argv) {
  std::map<std::string, std::string> values;
  bool picture = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Help wins as soon as it is reached, even when required options are missing, but a bad option
    // before it is reported first.
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--picture") {
      picture = true;
    } else if (arg == "--font" || arg == "--size" || arg == "--page" || arg == "--prose" || arg == "--columns" ||
               arg == "--margins" || arg == "--skew" || arg == "--specks" || arg == "--seed" || arg == "-o" ||
               arg == "--text") {
      if (i + 1 >= argc) throw UsageError(arg + " needs a value");
      // The next argument is taken whatever it looks like, so "--skew -5" works. An option given
      // twice keeps its last value.
      values[arg] = argv[++i];
    } else {
      throw UsageError("unknown option \"" + arg + "\"");
    }
  }
  if (!values.count("--font")) throw UsageError("no --font given");
  if (!values.count("-o")) throw UsageError("no -o given");
  if (values.count("--page") && values.count("--prose")) throw UsageError("--page and --prose exclude each other");

  lexavo::pages::PageOptions options;
  options.font_file = QString::fromStdString(values["--font"]);
  options.picture = picture;
  // Options that were not given keep the defaults of PageOptions. Size, skew and specks are only
  // parsed here; their ranges are left to MakePage.
  if (values.count("--size")) options.point_size = Number("--size", values["--size"]);
  if (values.count("--columns")) options.columns = Whole("--columns", values["--columns"], 1, 2);
  if (values.count("--margins")) options.margin_edges = Whole("--margins", values["--margins"], 0, 2);
  if (values.count("--skew")) options.skew_degrees = Number("--skew", values["--skew"]);
  if (values.count("--specks")) options.specks = Number("--specks", values["--specks"]);
  // The upper bound is the largest int, because Whole returns an int; the upper half of the 32-bit
  // seeds cannot be chosen here.
  if (values.count("--seed")) options.seed = static_cast<std::uint32_t>(Whole("--seed", values["--seed"], 0, 2147483647));
  options.paragraphs = values.count("--prose")
                           ? lexavo::pages::ParagraphsOf(ReadProse(values["--prose"]))
                           : lexavo::pages::ProseParagraphs(values.count("--page") ? Whole("--page", values["--page"], 1, lexavo::pages::kProsePages) : 1);

  const QString image = QString::fromStdString(values["-o"]);
  // For a missing --text the lookup yields an empty string, so a missing and an empty name both
  // lead to the derived one.
  QString text = QString::fromStdString(values["--text"]);
  if (text.isEmpty()) {
    const QFileInfo info(image);
    // Only the last suffix is replaced: "out/a.b.png" gives "out/a.b.txt", and a bare "page.png"
    // gives "./page.txt".
    text = info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1String(".txt");
  }
  const lexavo::pages::Page page = lexavo::pages::MakePage(options);
  if (!page.replaced.isEmpty()) {
    std::cerr << "lexavo-pages: " << options.font_file.toStdString() << " has no \"" << page.replaced.toStdString()
              << "\"; set as plain stand-ins\n";
  }
  lexavo::pages::SavePage(page, image, text);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts need a GUI application, not a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The constructor reads QT_QPA_PLATFORM, so the default must be set before it. It also removes
  // Qt's own options from argc and argv, which Run would otherwise reject as unknown.
  QGuiApplication application(argc, argv);
  try {
    return Run(argc, argv);
  } catch (const UsageError& error) {
    // This handler must come before the general one, which would also catch a UsageError.
    std::cerr << "lexavo-pages: " << error.what() << "\n" << kUsage;
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "lexavo-pages: " << error.what() << "\n";
    return 1;
  }
}
