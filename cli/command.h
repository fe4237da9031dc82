// One lexavo-cli command: its name, its help and the function that runs it.
#pragma once

#include <string>
#include <vector>

namespace lexavo::cli {

struct Command {
  const char* name;
  const char* summary;  // one line for the overview of all commands
  const char* usage;    // the command's --help text
  // Runs with the words after the command's name; returns the exit status. Raises
  // UsageError for a command line it cannot use and std::exception for any other fault.
  int (*run)(const std::vector<std::string>& args);
  // Whether the run with these words needs fonts (rich text): then it gets a GUI
  // application on the offscreen platform instead of a core one. May be empty.
  bool (*needs_fonts)(const std::vector<std::string>& args) = nullptr;
};

extern const Command kReadCommand;
extern const Command kLearnCommand;
extern const Command kBankCommand;
extern const Command kCompressCommand;
extern const Command kDecompressCommand;
extern const Command kSampleSheetCommand;
extern const Command kConvertCommand;
extern const Command kScanCommand;

// Prints a command's help on standard output; returns the exit status 0.
int ShowHelp(const char* usage);

// Prints a warning on standard error; the run goes on.
void Warn(const std::string& message);

}  // namespace lexavo::cli
