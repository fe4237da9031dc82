// Lexavo: starts the toolkit, shows the one window (with the page file given, if any) and
// runs until it is closed.
#include <QApplication>
#include <QCommandLineParser>

#include "app/main_window.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The application title (message boxes use it). No display name: Qt would append it to
  // the window's own caption.
  QApplication::setApplicationName(QStringLiteral("Lexavo"));
  QApplication::setApplicationVersion(QStringLiteral(LEXAVO_VERSION));
  QCommandLineParser options;
  options.setApplicationDescription(QStringLiteral("Reads printed pages into text."));
  options.addHelpOption();
  options.addVersionOption();
  options.addPositionalArgument(QStringLiteral("page"), QStringLiteral("A page file to load."));
  options.process(application);

  lexavo::MainWindow main_window;
  main_window.show();
  // "lexavo FILE", as the desktop entry opens a page file.
  const QStringList pages = options.positionalArguments();
  if (!pages.isEmpty()) main_window.open_page_file(pages.front());
  return QApplication::exec();
}
