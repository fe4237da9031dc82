// The window's questions to the user: the file dialogs, each kind of file with its own
// last folder and name, and the question before edited text is thrown away.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextEdit>

#include "app/file_filters.h"
#include "app/main_window.h"

namespace lexavo {

QString MainWindow::choose_file(FileKind kind, QFileDialog& dialog, const QString& filter,
                                const QString& default_suffix, const QString& title) {
  dialog.setWindowTitle(title);
  dialog.setNameFilters(NameFiltersOf(filter));
  dialog.setDefaultSuffix(default_suffix);
  const QString last = WindowSettings::last_file(kind);
  if (last.isEmpty()) {
    dialog.selectFile(QString());
  } else {
    const QFileInfo last_file(last);
    dialog.setDirectory(last_file.absolutePath());
    dialog.selectFile(last_file.fileName());
  }
  const QString chosen = run_file_dialog(dialog);
  if (!chosen.isEmpty()) WindowSettings::set_last_file(kind, QFileInfo(chosen).absoluteFilePath());
  return chosen;
}

bool MainWindow::text_may_be_replaced() {
  QTextDocument& text = *ui_.text_edit->document();
  if (!text.isModified()) return true;
  switch (ask(tr("The text has been changed. Save it first?"),
              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)) {
    case QMessageBox::Save:
      save_text();
      return !text.isModified();  // not when the user cancelled the file dialog
    case QMessageBox::Discard:
      // Asked once: the commands that follow (Rapid OCR's Recognize) do not ask again.
      text.setModified(false);
      return true;
    default:
      return false;
  }
}

}  // namespace lexavo
