// lexavo-sample-sheet: writes the built-in sample sheet of a seed as a 1-bit BMP file.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "tools/bmp_writer.h"
#include "tools/sample_sheet.h"

namespace {

// Turns the command line into a seed and an output path, and only then draws the page and writes
// it. Bad arguments end in UsageError with exit code 2, before any drawing. An exception from
// drawing or writing is reported on standard error and gives 1.
constexpr const char* kUsage =
    "Usage: lexavo-sample-sheet [--seed N] -o FILE.bmp\n"
    "\n"
    "Draws the built-in sample sheet: 26 lines of hand-printed capitals, \"A\" to \"Z\",\n"
    "15 samples a line, 1764 x 3080 pixels, and writes it as a 1-bit Windows bitmap.\n"
    "\n"
    "  --seed N     the seed, 0 to 4294967295 (default 1, the sheet built into Lexavo);\n"
    "               another seed gives another sheet in the same hand\n"
    "  -o FILE.bmp  the file to write (replaced atomically)\n"
    "  --help       show this help\n";

bool ParseSeed(const std::string& text, std::uint32_t& seed) {
  // The digit check must come first: strtoull would skip leading blanks and accept a sign, turning
  // "-1" into a huge value.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  // strtoull sets errno on overflow but doesn't clear it on success, so a stale value would reject
  // a good seed.
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull) return false;
  // Assigned only after the range check, as the cast would wrap 4294967296 to 0; on failure the
  // caller's seed is untouched.
  seed = static_cast<std::uint32_t>(value);
  return true;
}

int UsageError(const std::string& message) {
  std::cerr << "lexavo-sample-sheet: " << message << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint32_t seed = lexavo::kDefaultSampleSheetSeed;
  std::string output;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--seed" || arg == "-o") {
      if (i + 1 >= argc) return UsageError(arg + " needs a value");
      // Takes the next argument whatever it looks like, so "-o --help" names a file.
      const std::string value = argv[++i];
      if (arg == "-o") {
        output = value;
      } else if (!ParseSeed(value, seed)) {
        return UsageError("bad seed \"" + value + "\": expected a whole number from 0 to 4294967295");
      }
      continue;
    }
    return UsageError("unknown argument \"" + arg + "\"");
  }
  if (output.empty()) return UsageError("no output file given (-o FILE.bmp)");

  try {
    lexavo::WriteBmp1(lexavo::DrawSampleSheet(seed), output);
  } catch (const std::exception& error) {
    std::cerr << "lexavo-sample-sheet: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
