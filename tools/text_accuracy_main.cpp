// lexavo-score: prints the character accuracy of a reading against its true text.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/text_accuracy.h"

namespace {

// Reads the two texts in argument order, truth first, and prints one score on standard output. A
// wrong argument count gives exit code 2 and an unreadable input 1, with the messages on standard
// error, so standard output carries no partial result.
constexpr const char* kUsage =
    "Usage: lexavo-score TRUTH.txt READING.txt\n"
    "\n"
    "Prints the character accuracy of the reading in percent (two decimals): 100 times\n"
    "1 - edit distance / characters of the truth, word spaces and line breaks counted,\n"
    "after runs of spaces become one space and empty lines are dropped. Both files are\n"
    "UTF-8; \"-\" reads standard input.\n";

bool ReadWhole(const std::string& path, std::string& text) {
  std::ostringstream bytes;
  if (path == "-") {
    bytes << std::cin.rdbuf();
    text = bytes.str();
    return !std::cin.bad();
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  // Inserting an empty buffer sets failbit on bytes, not on file, so an empty file still counts as
  // read and yields empty text.
  bytes << file.rdbuf();
  text = bytes.str();
  return !file.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (argc != 3) {
    std::cerr << "lexavo-score: give the truth and the reading\n" << kUsage;
    return 2;
  }
  std::string texts[2];
  for (int i = 0; i < 2; ++i) {
    if (!ReadWhole(argv[i + 1], texts[i])) {
      std::cerr << "lexavo-score: " << argv[i + 1] << ": cannot read the file\n";
      return 1;
    }
  }
  // Fixed notation makes the precision count decimals rather than significant digits: 75 prints as
  // 75.00.
  std::cout.setf(std::ios::fixed);
  std::cout.precision(2);
  std::cout << lexavo::accuracy::CharacterAccuracy(texts[0], texts[1]) << "\n";
  return 0;
}
