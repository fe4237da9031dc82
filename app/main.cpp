// Lexavo: starts the toolkit, shows the one window and runs until it is closed.
#include <QApplication>
#include <QCommandLineParser>

#include "main_window.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The application title (message boxes use it). No display name: Qt would append it to
  // the window's own caption.
  QApplication::setApplicationName(QStringLiteral("Lexavo"));
  QApplication::setApplicationVersion(QStringLiteral(LEXAVO_VERSION));
  QCommandLineParser arguments;
  arguments.setApplicationDescription(QStringLiteral("Reads printed pages into text."));
  arguments.addHelpOption();
  arguments.addVersionOption();
  arguments.process(application);

  lexavo::MainWindow main_window;
  main_window.show();
  return QApplication::exec();
}
