// Recognition and training: reading the page into the text view, learning the page into
// the bank with the user's answers, and the bank commands.
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidgetItem>
#include <QTextEdit>
#include <QThread>
#include <QToolButton>
#include <initializer_list>
#include <utility>

#include "char_grid.h"
#include "file_filters.h"
#include "main_window.h"
#include "image_box.h"
#include "page_image.h"
#include "qt_platform.h"

namespace lexavo {
namespace {

// The hourglass for as long as a pass runs, also when it ends with an error.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

void EnableAll(std::initializer_list<QWidget*> controls, bool enabled) {
  for (QWidget* control : controls) control->setEnabled(enabled);
}

std::string LocalFileName(const QString& file_name) { return QFile::encodeName(file_name).toStdString(); }

}  // namespace

void MainWindow::BtnEvalPageClick() {
  // One pass at a time: Recognize clicked while a pass lets Qt handle events does nothing.
  if (Scanner->busy()) return;
  Canvas* preview = CheckBoxShowChar->isChecked() ? PaintBoxChar : nullptr;
  const BusyCursor busy;
  RichEditText->clear();
  ScanDelay = TrackBarDelay->value();
  TextEditLines lines(RichEditText);
  const lexavo::ImagePage page(ImagePage->Picture());
  Scanner->read_page(&page, 0, preview, &lines);
}

void MainWindow::ScannerCharRead(PageScanner&, Char1252 ch) {
  StaticTextChar->setText(QStringFromChar(ch));
  // The user's chosen slow motion; the window is not meant to react meanwhile.
  if (ScanDelay > 0) QThread::msleep(static_cast<unsigned long>(ScanDelay));
}

void MainWindow::BtnLearnPageClick() {
  if (Scanner->busy()) return;
  EnableAll({BtnRapid, BtnScanPage, BtnSelSrc, BtnLoadPage, BtnLoadBank, BtnClearBank, BtnSaveBank, BtnLearnPage,
             BtnEvalPage, CheckBoxLearnFormat, CheckBoxSlow, TrackBarTol},
            false);
  PageControl->setTabVisible(PageControl->indexOf(TabSheetRecog), false);
  PageControl->setTabVisible(PageControl->indexOf(TabSheetText), false);
  BtnSkipC->setEnabled(true);
  BtnBrekC->setEnabled(!CheckBoxLearnFormat->isChecked());
  LabelStrGrid->setText(QStringLiteral("Click to Select Corrected Char"));

  const lexavo::ImagePage page(ImagePage->Picture());
  try {
    Scanner->learn_page(&page, 0, CheckBoxLearnFormat->isChecked(), CheckBoxSlow->isChecked(), TrackBarTol->value(),
                       PaintBoxChrarLearn, PaintBoxPatt);
  } catch (...) {
    // The window must not stay locked when the pass ends with an error.
    EndLearning();
    throw;
  }
  EndLearning();
}

void MainWindow::EndLearning() {
  BtnSkipC->setEnabled(false);
  BtnBrekC->setEnabled(false);
  EnableAll({BtnRapid, BtnScanPage, BtnSelSrc, BtnLoadPage, BtnLoadBank, BtnClearBank, BtnSaveBank, BtnLearnPage,
             BtnEvalPage, TrackBarTol, CheckBoxLearnFormat, CheckBoxSlow},
            true);
  PageControl->setTabVisible(PageControl->indexOf(TabSheetRecog), true);
  PageControl->setTabVisible(PageControl->indexOf(TabSheetText), true);
  LabelStrGrid->setText(QStringLiteral("Click to Show related Patterns"));
}

void MainWindow::ScannerLearnChar(PageScanner&, Char1252& ch, bool& skip, bool& stop) {
  StaticTextCharLearn->setText(QStringFromChar(ch));
  if (CheckBoxLearnFormat->isChecked()) return;
  WaitingForChar = true;
  // Sleeps in a loop of its own until an answer handler wakes it; the answers run inside it.
  QEventLoop wait;
  QEventLoop* const outer = std::exchange(answer_loop_, &wait);
  while (WaitingForChar) {
    // A loop that will not run any more means the application is quitting: end the pass.
    if (wait.exec() != 0) BtnBrekCClick();
  }
  answer_loop_ = outer;
  ch = FirstCharOf(StaticTextCharLearn->text());
  skip = SkipChar;
  stop = BreakLearning;
}

void MainWindow::WakeAnswerWait() {
  if (answer_loop_ != nullptr) answer_loop_->quit();
}

void MainWindow::StringGridSelectCell(int column, int row) {
  const QTableWidgetItem* cell = StringGrid->item(row, column);
  const QString text = cell != nullptr ? cell->text() : QString();
  StaticTextCharLearn->setText(text);
  ProcessPendingMessages();
  if (WaitingForChar) {
    WaitingForChar = false;
    SkipChar = false;
    BreakLearning = false;
    WakeAnswerWait();
  } else {
    Scanner->show_patterns(FirstCharOf(text), {}, PaintBoxPatt);
  }
}

void MainWindow::BtnSkipCClick() {
  WaitingForChar = false;
  SkipChar = true;
  BreakLearning = false;
  WakeAnswerWait();
}

void MainWindow::BtnBrekCClick() {
  WaitingForChar = false;
  SkipChar = true;
  BreakLearning = true;
  WakeAnswerWait();
}

void MainWindow::TrackBarTolChange() {
  LabelTol->setText(QStringLiteral("Tolerance = %1").arg(TrackBarTol->value()));
}

void MainWindow::BtnLoadBankClick() {
  const QString file_name = ChooseFile(*OpenDialog, kBankFilter);
  if (!file_name.isEmpty()) Scanner->load_bank(LocalFileName(file_name));
}

void MainWindow::BtnSaveBankClick() {
  const QString file_name = ChooseFile(*SaveDialog, kBankFilter, kBankExtension);
  if (!file_name.isEmpty()) Scanner->save_bank(LocalFileName(file_name));
}

void MainWindow::BtnClearBankClick() { Scanner->clear_bank(); }

}  // namespace lexavo
