// The window's questions to the user: the file dialogs, each kind of file with its own
// last folder and name, the question before a file is replaced, and the questions before
// edited text or learned glyphs are thrown away.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextEdit>

#include "app/file_filters.h"
#include "app/main_window.h"
#include "io/shipped_files.h"

namespace lexavo {
namespace {

QString AbsoluteName(const QString& file_name) {
  const QFileInfo info(file_name);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// The one extension of a name filter such as "Text Files (*.TXT *.txt)", or nothing for a
// filter of several kinds or of all files. The patterns are in the last parentheses: a
// description may hold some of its own ("PDF (searchable)").
QString ExtensionOfFilter(const QString& name_filter) {
  static const QRegularExpression single(QStringLiteral("\\(\\*\\.(\\w+)(?: \\*\\.\\1)*\\)$"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = single.match(name_filter);
  return match.hasMatch() ? match.captured(1).toUpper() : QString();
}

}  // namespace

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

QStringList MainWindow::shipped_banks() const {
  QStringList banks;
  for (const QString& name : {QStringLiteral("Default.OCR"), QStringLiteral("Typed.OCR")}) {
    const QString bank = ShippedFile(program_folder_, name);
    if (QFileInfo(bank).isFile()) banks << AbsoluteName(bank);
  }
  return banks;
}

void MainWindow::note_source(const QString& file_name) {
  const QString name = AbsoluteName(file_name);
  if (!loaded_sources_.contains(name)) loaded_sources_ << name;
}

QString MainWindow::choose_save_file(FileKind kind, const QString& filter, const QString& default_suffix,
                                     const QString& title, int selected_filter) {
  // A dialog of its own each time: Qt's keeps the name last typed, which may be a file the
  // user read.
  renew_save_dialog();
  QFileDialog& dialog = *ui_.save_dialog;
  dialog.setWindowTitle(title);
  const QStringList filters = NameFiltersOf(filter);
  dialog.setNameFilters(filters);
  // A name typed without an extension takes the chosen filter's, else the default one.
  // The dialog may name its filter by the description alone.
  const auto suffix_for = [default_suffix, filters](const QString& name_filter) {
    for (const QString& full : filters) {
      if (full == name_filter || full.left(full.lastIndexOf(QStringLiteral(" ("))) == name_filter) {
        const QString extension = ExtensionOfFilter(full);
        return extension.isEmpty() ? default_suffix : extension;
      }
    }
    return default_suffix;
  };
  const QString first_filter = filters.value(selected_filter);
  dialog.selectNameFilter(first_filter);
  dialog.setDefaultSuffix(suffix_for(first_filter));
  connect(&dialog, &QFileDialog::filterSelected, &dialog,
          [&dialog, suffix_for](const QString& name_filter) { dialog.setDefaultSuffix(suffix_for(name_filter)); });

  // What the dialog offers: the last file of the kind saved to, unless it is a file read
  // in this run or shipped with the program; else only the folder of the last file of the
  // kind, and never the program's own folder.
  const QStringList shipped = shipped_banks();
  const auto dangerous = [&](const QString& name) {
    const QString absolute = AbsoluteName(name);
    return loaded_sources_.contains(absolute) || shipped.contains(absolute);
  };
  QString offered = WindowSettings::last_saved_file(kind);
  if (!offered.isEmpty() && dangerous(offered)) offered.clear();
  const QString last = offered.isEmpty() ? WindowSettings::last_file(kind) : offered;
  QString folder = last.isEmpty() ? QDir::homePath() : QFileInfo(last).absolutePath();
  for (const QString& bank : shipped) {
    if (QFileInfo(bank).absolutePath() == AbsoluteName(folder)) folder = QDir::homePath();
  }
  dialog.setDirectory(folder);
  dialog.selectFile(offered.isEmpty() ? QString() : QFileInfo(offered).fileName());

  QString chosen;
  for (;;) {
    chosen = run_file_dialog(dialog);
    if (chosen.isEmpty()) break;
    // Not every dialog adds the extension to a name typed without one.
    if (QFileInfo(chosen).suffix().isEmpty()) {
      const QString suffix = suffix_for(dialog.selectedNameFilter());
      if (!suffix.isEmpty()) chosen += u'.' + suffix;
    }
    const QFileInfo target(chosen);
    if (shipped.contains(AbsoluteName(chosen))) {
      show_error(title, tr("%1 is a bank shipped with Lexavo and is not replaced. Save the bank under another name.")
                            .arg(target.fileName()));
    } else if (!target.exists() ||
               ask(title, tr("%1 already exists.\nDo you want to replace it?").arg(target.fileName()),
                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
      break;
    }
    // Back to the dialog, as Qt's own dialog stays open when the user does not replace.
    dialog.setDirectory(target.absolutePath());
    dialog.selectFile(target.fileName());
  }
  if (!chosen.isEmpty()) {
    const QString absolute = QFileInfo(chosen).absoluteFilePath();
    WindowSettings::set_last_file(kind, absolute);
    WindowSettings::set_last_saved_file(kind, absolute);
  }
  return chosen;
}

bool MainWindow::text_may_be_replaced() {
  QTextDocument& text = *ui_.text_edit->document();
  if (!text.isModified()) return true;
  switch (ask(tr("Text Changed"), tr("The text has been changed. Save it first?"),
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

bool MainWindow::bank_may_be_left(BankLeaving leaving) {
  if (unsaved_glyphs_ == 0) return true;
  const QString learned = unsaved_glyphs_ == 1 ? tr("1 glyph") : tr("%1 glyphs").arg(unsaved_glyphs_);
  const bool quitting = leaving == BankLeaving::quit;
  const QString question =
      quitting ? tr("The bank has learned %1 since it was last saved; they are lost when Lexavo quits. "
                    "Save the bank first?")
                     .arg(learned)
               : tr("The bank has learned %1 since it was last saved. Save the bank before loading another one "
                    "into it?")
                     .arg(learned);
  switch (ask(quitting ? tr("Quit") : tr("Load Bank"), question,
              QMessageBox::Save | (quitting ? QMessageBox::Discard : QMessageBox::No) | QMessageBox::Cancel)) {
    case QMessageBox::Save:
      return write_bank_to_chosen_file();  // not when the user cancelled the file dialog
    case QMessageBox::Discard:
    case QMessageBox::No:
      return true;
    default:
      return false;
  }
}

}  // namespace lexavo
