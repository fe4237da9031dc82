// lexavo-cli: the recognition engine from the command line, for scripting and batch work.
#include <QCoreApplication>
#include <QGuiApplication>
#include <array>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"

namespace lexavo::cli {
namespace {

const std::array<const Command*, 8> kCommands = {
    &kReadCommand,       &kLearnCommand,       &kBankCommand,    &kCompressCommand,
    &kDecompressCommand, &kSampleSheetCommand, &kConvertCommand, &kScanCommand,
};

// Qt's own notes (how the offscreen platform was set up, say) would mix with the
// program's messages on standard error; only its critical messages get through.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << "lexavo-cli: " << message.toStdString() << "\n";
}

void PrintOverview(std::FILE* out) {
  std::string text =
      "Usage: lexavo-cli COMMAND [ARGUMENTS...]\n"
      "\n"
      "Reads page images (files, or a scanner) with a bank of learned glyph patterns, and\n"
      "trains such banks.\n"
      "\n"
      "Commands:\n";
  for (const Command* command : kCommands) {
    std::string name = command->name;
    name.resize(14, ' ');
    text += "  " + name + command->summary + "\n";
  }
  text += "\nlexavo-cli COMMAND --help tells more about a command; lexavo-cli --version prints\nthe version.\n";
  std::fputs(text.c_str(), out);
}

}  // namespace

int ShowHelp(const char* usage) {
  std::fputs(usage, stdout);
  return 0;
}

void Warn(const std::string& message) { std::cerr << "lexavo-cli: warning: " << message << "\n"; }

int Main(int argc, char** argv) {
  // Image readers and the program's folder need only Qt's core; rich text needs fonts, and
  // so a GUI application, which never shows anything here: the offscreen platform needs no
  // display.
  qInstallMessageHandler(QtMessages);
  std::unique_ptr<QCoreApplication> app;
  auto make_application = [&](bool fonts) {
    if (fonts) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
      app = std::make_unique<QCoreApplication>(argc, argv);
    }
  };

  if (argc < 2) {
    PrintOverview(stderr);
    return 2;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintOverview(stdout);
    return 0;
  }
  if (name == "--version") {
    std::fputs("lexavo-cli " LEXAVO_VERSION "\n", stdout);
    return 0;
  }
  const Command* command = nullptr;
  for (const Command* candidate : kCommands) {
    if (name == candidate->name) command = candidate;
  }
  if (command == nullptr) {
    std::cerr << "lexavo-cli: unknown command \"" << name << "\"\n\n";
    PrintOverview(stderr);
    return 2;
  }

  const std::vector<std::string> args(argv + 2, argv + argc);
  make_application(command->needs_fonts != nullptr && command->needs_fonts(args));
  try {
    return command->run(args);
  } catch (const UsageError& error) {
    std::cerr << "lexavo-cli " << command->name << ": " << error.what() << "\n\n" << command->usage;
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "lexavo-cli " << command->name << ": " << error.what() << "\n";
    return 1;
  }
}

}  // namespace lexavo::cli

int main(int argc, char** argv) { return lexavo::cli::Main(argc, argv); }
