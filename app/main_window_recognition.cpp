// Recognition and training: reading the page into the text view, learning the page into
// the bank with the user's answers, and the bank commands.
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidgetItem>
#include <QTextEdit>
#include <QThread>
#include <QToolButton>
#include <utility>

#include "char_grid.h"
#include "engine/codepage_1252.h"
#include "engine/page_layout.h"
#include "engine/plain_page_reading.h"
#include "file_filters.h"
#include "image_box.h"
#include "main_window.h"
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

std::string LocalFileName(const QString& file_name) { return QFile::encodeName(file_name).toStdString(); }

}  // namespace

void MainWindow::recognize_page() {
  // One pass at a time: Recognize clicked while a pass lets Qt handle events does nothing.
  if (scanner_->Busy()) return;
  Canvas* preview = ui_.show_char_check->isChecked() ? ui_.glyph_box : nullptr;
  const BusyCursor busy;
  ui_.text_edit->clear();
  scan_delay_ = ui_.scan_speed_slider->value();
  TextEditLines lines(ui_.text_edit);
  const QImage picture = ui_.page_image->Picture();
  const lexavo::ImagePage page(picture);
  if (ui_.exact_reading_check->isChecked()) {
    page_reading_ = ReadPageBoxes(*scanner_, page, preview, &lines);
  } else {
    page_reading_ = scanner_->read_text(&page);
    lines.Clear();
    for (const std::string& line : page_reading_.Lines()) lines.Append(line);
  }
  read_page_ = picture;
  show_layout();
}

void MainWindow::learn_from_text() {
  if (scanner_->Busy()) return;
  const BusyCursor busy;
  // The text view holds the page's transcription, line for line, as the user corrected it.
  std::vector<std::string> texts;
  for (const QString& line : ui_.text_edit->toPlainText().split(u'\n')) {
    std::string text;
    // A character the bank cannot hold stands for no glyph: as a space, it is passed over.
    for (const uint code_point : line.toUcs4()) text.push_back(static_cast<char>(Char1252Of(code_point).value_or(' ')));
    texts.push_back(std::move(text));
  }
  const lexavo::ImagePage page(ui_.page_image->Picture());
  const TranscriptReport report = scanner_->learn_text(&page, texts, ui_.learn_slow_check->isChecked(),
                                                       ui_.tolerance_slider->value());
  ui_.status_bar->showMessage(QStringLiteral("Learned %1 glyphs, left out %2 characters")
                                  .arg(report.learned)
                                  .arg(report.left_out));
}

void MainWindow::show_layout() {
  if (!ui_.show_layout_check->isChecked()) {
    ui_.page_image->SetOutlines({});
    return;
  }
  GreyRaster raster;
  if (!lexavo::ImagePage(ui_.page_image->Picture()).CopyInto(raster)) return;
  const LayoutOutline layout = outline_layout(raster);
  std::vector<PictureOutline> outlines;
  const auto add = [&](const Rect& box, const QColor& colour) {
    outlines.push_back({QRect(box.Left, box.Top, box.Width(), box.Height()), colour});
  };
  for (const LeftOutRegion& region : layout.left_out) add(region.box, QColor(200, 0, 0));
  for (const Rect& line : layout.lines) add(line, QColor(0, 150, 0));
  for (const Rect& block : layout.blocks) add(block, QColor(0, 70, 220));
  ui_.page_image->SetOutlines(std::move(outlines));
}

void MainWindow::show_char_read(Char1252 ch) {
  ui_.character_box->setText(QStringFromChar(ch));
  // The user's chosen slow motion; the window is not meant to react meanwhile.
  if (scan_delay_ > 0) QThread::msleep(static_cast<unsigned long>(scan_delay_));
}

std::vector<QWidget*> MainWindow::pass_locked_controls() const {
  return {ui_.rapid_ocr_button, ui_.acquire_page_button,   ui_.source_button,    ui_.load_page_button,
          ui_.load_bank_button, ui_.clear_bank_button,     ui_.save_bank_button, ui_.begin_learning_button,
          ui_.recognize_button, ui_.learn_formatted_check, ui_.learn_slow_check, ui_.tolerance_slider,
          ui_.learn_from_text_button};
}

void MainWindow::learn_page() {
  if (scanner_->Busy()) return;
  pass_lock_.lock(pass_locked_controls());
  ui_.sheets->setTabVisible(ui_.sheets->indexOf(ui_.recognize_sheet), false);
  ui_.sheets->setTabVisible(ui_.sheets->indexOf(ui_.text_sheet), false);
  ui_.skip_char_button->setEnabled(true);
  ui_.break_learning_button->setEnabled(!ui_.learn_formatted_check->isChecked());
  ui_.grid_label->setText(QStringLiteral("Click to Select Corrected Char"));

  const lexavo::ImagePage page(ui_.page_image->Picture());
  try {
    scanner_->LearnPage(&page, 0, ui_.learn_formatted_check->isChecked(), ui_.learn_slow_check->isChecked(),
                        ui_.tolerance_slider->value(), ui_.learn_glyph_box, ui_.patterns_box);
  } catch (...) {
    // The window must not stay locked when the pass ends with an error.
    end_learning();
    throw;
  }
  end_learning();
}

void MainWindow::end_learning() {
  ui_.skip_char_button->setEnabled(false);
  ui_.break_learning_button->setEnabled(false);
  pass_lock_.release();
  ui_.sheets->setTabVisible(ui_.sheets->indexOf(ui_.recognize_sheet), true);
  ui_.sheets->setTabVisible(ui_.sheets->indexOf(ui_.text_sheet), true);
  ui_.grid_label->setText(QStringLiteral("Click to Show related Patterns"));
}

void MainWindow::ask_for_char(Char1252& ch, bool& skip, bool& stop) {
  ui_.learn_character_box->setText(QStringFromChar(ch));
  if (ui_.learn_formatted_check->isChecked()) return;
  waiting_for_char_ = true;
  // Sleeps in a loop of its own until an answer handler wakes it; the answers run inside it.
  QEventLoop wait;
  QEventLoop* const outer = std::exchange(answer_loop_, &wait);
  while (waiting_for_char_) {
    // A loop that will not run any more means the application is quitting: end the pass.
    if (wait.exec() != 0) break_learning();
  }
  answer_loop_ = outer;
  ch = FirstCharOf(ui_.learn_character_box->text());
  skip = answer_skip_;
  stop = answer_break_;
}

void MainWindow::answer(bool skip, bool stop) {
  waiting_for_char_ = false;
  answer_skip_ = skip;
  answer_break_ = stop;
  if (answer_loop_ != nullptr) answer_loop_->quit();
}

void MainWindow::select_grid_cell(int column, int row) {
  const QTableWidgetItem* cell = ui_.char_grid->item(row, column);
  const QString text = cell != nullptr ? cell->text() : QString();
  ui_.learn_character_box->setText(text);
  ProcessPendingMessages();
  if (waiting_for_char_) {
    answer(false, false);
  } else {
    scanner_->ShowPatterns(FirstCharOf(text), {}, ui_.patterns_box);
  }
}

void MainWindow::skip_char() { answer(true, false); }

void MainWindow::break_learning() { answer(true, true); }

void MainWindow::show_tolerance() {
  ui_.tolerance_label->setText(QStringLiteral("Tolerance = %1").arg(ui_.tolerance_slider->value()));
}

void MainWindow::load_bank() {
  const QString file_name = choose_file(*ui_.open_dialog, kBankFilter);
  if (!file_name.isEmpty()) scanner_->LoadBank(LocalFileName(file_name));
}

void MainWindow::save_bank() {
  const QString file_name = choose_file(*ui_.save_dialog, kBankFilter, kBankExtension);
  if (!file_name.isEmpty()) scanner_->SaveBank(LocalFileName(file_name));
}

void MainWindow::clear_bank() { scanner_->ClearBank(); }

}  // namespace lexavo
