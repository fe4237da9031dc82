// Learning: training the bank from the page, formatted (the lines hold "A", "B", ...) or
// with the user's answer for each glyph, given in the grid or typed.
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <utility>

#include "app/char_grid.h"
#include "app/counted.h"
#include "app/image_box.h"
#include "app/main_window.h"
#include "io/page_image.h"
#include "app/qt_platform.h"

namespace lexavo {

void MainWindow::learn_page() {
  if (scanner_->busy()) return;
  begin_pass();
  ui_.sheets->setTabVisible(ui_.sheets->indexOf(ui_.recognize_sheet), false);
  ui_.sheets->setTabVisible(ui_.sheets->indexOf(ui_.text_sheet), false);
  ui_.skip_char_button->setEnabled(true);
  ui_.break_learning_button->setEnabled(!ui_.learn_formatted_check->isChecked());
  ui_.grid_label->setText(QStringLiteral("Click to Select Corrected Char"));
  ui_.char_grid->setFocus();

  const int patterns_before = scanner_->bank().size();
  learned_glyphs_ = 0;
  const lexavo::ImagePage page(ui_.page_image->picture());
  try {
    const LearnOptions options{.formatted = ui_.learn_formatted_check->isChecked(),
                               .slow = ui_.learn_slow_check->isChecked(),
                               .tolerance = ui_.tolerance_slider->value()};
    scanner_->learn_page(&page, options, ui_.learn_glyph_box, ui_.patterns_box);
  } catch (...) {
    // The window must not stay locked when the pass ends with an error; what it learned stays.
    end_learning();
    note_learned(learned_glyphs_);
    throw;
  }
  end_learning();
  note_learned(learned_glyphs_);
  report(tr("Learned %1: %2")
             .arg(Counted(learned_glyphs_, tr("glyph"), tr("glyphs")),
                  Counted(scanner_->bank().size() - patterns_before, tr("new pattern"), tr("new patterns"))));
}

void MainWindow::end_learning() {
  ui_.skip_char_button->setEnabled(false);
  ui_.break_learning_button->setEnabled(false);
  end_pass();
  ui_.sheets->setTabVisible(ui_.sheets->indexOf(ui_.recognize_sheet), true);
  ui_.sheets->setTabVisible(ui_.sheets->indexOf(ui_.text_sheet), true);
  ui_.grid_label->setText(QStringLiteral("Click to Show related Patterns"));
}

void MainWindow::ask_for_char(Char1252& ch, bool& skip, bool& stop) {
  ui_.learn_character_box->setText(QStringFromChar(ch));
  pass_progressed();
  if (!ui_.learn_formatted_check->isChecked() && !stop_requested_) {
    answer_char_ = ch;
    waiting_for_char_ = true;
    // Sleeps in a loop of its own until an answer handler wakes it; the answers run inside it.
    QEventLoop wait;
    QEventLoop* const outer = std::exchange(answer_loop_, &wait);
    while (waiting_for_char_) {
      // A loop that will not run any more means the application is quitting: end the pass.
      if (wait.exec() != 0) break_learning();
    }
    answer_loop_ = outer;
    ch = answer_char_;
    skip = answer_skip_;
    stop = answer_break_;
  }
  if (stop_requested_) stop = true;
  if (!skip && !stop) ++learned_glyphs_;
}

void MainWindow::answer(bool skip, bool stop) {
  waiting_for_char_ = false;
  answer_skip_ = skip;
  answer_break_ = stop;
  if (answer_loop_ != nullptr) answer_loop_->quit();
}

void MainWindow::choose_char(Char1252 ch) {
  ui_.learn_character_box->setText(QStringFromChar(ch));
  ProcessPendingMessages();
  if (waiting_for_char_) {
    answer_char_ = ch;
    answer(false, false);
  } else {
    scanner_->show_patterns(ch, {}, ui_.patterns_box);
  }
}

void MainWindow::skip_char() { answer(true, false); }

void MainWindow::break_learning() { answer(true, true); }

void MainWindow::show_tolerance() {
  ui_.tolerance_label->setText(QStringLiteral("Tolerance = %1").arg(ui_.tolerance_slider->value()));
}

}  // namespace lexavo
