// Lexavo: starts the toolkit, shows the one window (with the page file given, if any) and
// runs until it is closed.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <string_view>

#include "app/main_window.h"

namespace {

void DescribeOptions(QCommandLineParser& options) {
  options.setApplicationDescription(QStringLiteral("Reads printed pages into text."));
  options.addHelpOption();
  options.addVersionOption();
  options.addPositionalArgument(QStringLiteral("page"), QStringLiteral("A page file to load."));
}

// True when the command line asks only for the version or the help text.
bool AsksForTextOnly(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--version" || argument == "-v" || argument == "--help" || argument == "-h" ||
        argument == "--help-all") {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The application title (message boxes use it). No display name: Qt would append it to
  // the window's own caption.
  QCoreApplication::setApplicationName(QStringLiteral("Lexavo"));
  QCoreApplication::setApplicationVersion(QStringLiteral(LEXAVO_VERSION));
  QCommandLineParser options;
  DescribeOptions(options);
  // The version and the help text need no display (a terminal over ssh has none); the
  // parser prints them and ends the program.
  if (AsksForTextOnly(argc, argv)) {
    const QCoreApplication text_only(argc, argv);
    options.process(text_only);
    return 0;
  }

  QApplication application(argc, argv);
  options.process(application);

  lexavo::MainWindow main_window;
  main_window.show();
  // "lexavo FILE", as the desktop entry opens a page file.
  const QStringList pages = options.positionalArguments();
  if (!pages.isEmpty()) main_window.open_page_file(pages.front());
  return QApplication::exec();
}
