// The bank commands: Load Bank adds a file's patterns, Save Bank writes them all, Clear
// Bank empties the bank once the user agrees; each says in the status bar what it did.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "app/file_filters.h"
#include "app/main_window.h"

namespace lexavo {
namespace {

std::string LocalFileName(const QString& file_name) { return QFile::encodeName(file_name).toStdString(); }

}  // namespace

QString MainWindow::bank_size_text() const {
  const int patterns = scanner_->bank().size();
  if (patterns == 0) return tr("Bank: empty");
  return patterns == 1 ? tr("Bank: 1 pattern") : tr("Bank: %1 patterns").arg(patterns);
}

QString MainWindow::empty_bank_text() const {
  return tr("The bank is empty: load a bank or learn a page before recognizing.");
}

void MainWindow::load_bank() {
  const QString file_name = choose_file(FileKind::bank, *ui_.open_dialog, kBankFilter, {},
                                        tr("Load Bank (adds the file's patterns to the bank)"));
  if (file_name.isEmpty()) return;
  const int before = scanner_->bank().size();
  scanner_->load_bank(LocalFileName(file_name));
  report(tr("Added %1 patterns from %2. %3")
             .arg(scanner_->bank().size() - before)
             .arg(QFileInfo(file_name).fileName(), bank_size_text()));
}

void MainWindow::save_bank() {
  const QString file_name = choose_file(FileKind::bank, *ui_.save_dialog, kBankFilter, kBankExtension);
  if (file_name.isEmpty()) return;
  scanner_->save_bank(LocalFileName(file_name));
  report(tr("Saved to %1. %2").arg(QFileInfo(file_name).fileName(), bank_size_text()));
}

void MainWindow::clear_bank() {
  if (scanner_->bank().size() > 0 && ask(tr("Remove all %1 patterns from the bank?").arg(scanner_->bank().size()),
                                        QMessageBox::Yes | QMessageBox::Cancel) != QMessageBox::Yes) {
    return;
  }
  scanner_->clear_bank();
  report(bank_size_text());
}

}  // namespace lexavo
