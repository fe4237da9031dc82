// Lexavo: starts the toolkit, shows the one window (with the page file given, if any) and
// runs until it is closed.
#include <QApplication>

#include "main_window.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The application title (message boxes use it). No display name: Qt would append it to
  // the window's own caption.
  QApplication::setApplicationName(QStringLiteral("Lexavo"));
  lexavo::MainWindow main_window;
  main_window.show();
  // "lexavo FILE", as the desktop entry opens a page file.
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) main_window.open_page_file(arguments.at(1));
  return QApplication::exec();
}
