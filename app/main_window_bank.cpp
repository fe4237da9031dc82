// The bank commands: Load Bank adds a file's patterns, Save Bank writes them all, Clear
// Bank empties the bank once the user agrees; each says in the status bar what it did.
// The window keeps the user's learning: it asks before loading a file already in the bank,
// and before the bank's unsaved learning could be lost.
#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "app/file_filters.h"
#include "app/main_window.h"

namespace lexavo {
namespace {

std::string LocalFileName(const QString& file_name) { return QFile::encodeName(file_name).toStdString(); }

// A digest of the file's content; empty when it cannot be read (loading it then says why).
QByteArray ContentDigest(const QString& file_name) {
  QFile file(file_name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return {};
  return hash.result();
}

}  // namespace

QString MainWindow::bank_size_text() const {
  const int patterns = scanner_->bank().size();
  if (patterns == 0) return tr("Bank: empty");
  return patterns == 1 ? tr("Bank: 1 pattern") : tr("Bank: %1 patterns").arg(patterns);
}

QString MainWindow::empty_bank_text() const {
  return tr("The bank is empty: load a bank or learn a page before recognizing.");
}

void MainWindow::load_bank_file(const QString& file_name, bool shipped) {
  const QByteArray digest = ContentDigest(file_name);
  if (shipped) {
    scanner_->load_shipped_bank(LocalFileName(file_name));
  } else {
    scanner_->load_bank(LocalFileName(file_name));
  }
  note_source(file_name);
  if (!digest.isEmpty()) banks_in_bank_.emplace_back(digest, QFileInfo(file_name).fileName());
}

void MainWindow::load_bank() {
  if (!bank_may_be_left(BankLeaving::load_another)) return;
  const QString title = tr("Load Bank");
  const QString file_name = choose_file(FileKind::bank, *ui_.open_dialog, kBankFilter, {},
                                        tr("Load Bank (adds the file's patterns to the bank)"));
  if (file_name.isEmpty()) return;
  const QByteArray digest = ContentDigest(file_name);
  for (const auto& [in_bank, name] : banks_in_bank_) {
    if (digest.isEmpty() || in_bank != digest) continue;
    const QString same = name == QFileInfo(file_name).fileName() ? QString() : tr(" (as %1)").arg(name);
    if (ask(title,
            tr("%1 is already in the bank%2. Load it again? Each of its patterns would then be in the bank twice.")
                .arg(QFileInfo(file_name).fileName(), same),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
      report(tr("Not loaded: %1 is already in the bank. %2").arg(QFileInfo(file_name).fileName(), bank_size_text()));
      return;
    }
    break;
  }
  const int before = scanner_->bank().size();
  load_bank_file(file_name, false);
  const int added = scanner_->bank().size() - before;
  const QString added_text = added == 1 ? tr("1 pattern") : tr("%1 patterns").arg(added);
  report(tr("Added %1 from %2. %3").arg(added_text, QFileInfo(file_name).fileName(), bank_size_text()));
}

void MainWindow::save_bank() { write_bank_to_chosen_file(); }

bool MainWindow::write_bank_to_chosen_file() {
  const QString file_name = choose_save_file(FileKind::bank, kBankFilter, kBankExtension, tr("Save Bank"));
  if (file_name.isEmpty()) return false;
  scanner_->save_bank(LocalFileName(file_name));
  unsaved_glyphs_ = 0;
  // The file holds the whole bank: loading it again would double every pattern.
  const QByteArray digest = ContentDigest(file_name);
  if (!digest.isEmpty()) banks_in_bank_.emplace_back(digest, QFileInfo(file_name).fileName());
  report(tr("Saved to %1. %2").arg(QFileInfo(file_name).fileName(), bank_size_text()));
  update_title();
  return true;
}

void MainWindow::clear_bank() {
  if (scanner_->bank().size() > 0 &&
      ask(tr("Clear Bank"), tr("Remove all %1 patterns from the bank?").arg(scanner_->bank().size()),
          QMessageBox::Yes | QMessageBox::Cancel) != QMessageBox::Yes) {
    return;
  }
  scanner_->clear_bank();
  banks_in_bank_.clear();
  unsaved_glyphs_ = 0;
  report(bank_size_text());
  update_title();
}

void MainWindow::note_learned(int glyphs) {
  unsaved_glyphs_ += glyphs;
  update_title();
}

}  // namespace lexavo
