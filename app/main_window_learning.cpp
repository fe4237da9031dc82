// Learning: training the bank from the page, formatted (the lines hold "A", "B", ...) or
// with the user's answer for each glyph, given in the grid or typed.
#include <QCheckBox>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/char_grid.h"
#include "app/counted.h"
#include "app/image_box.h"
#include "app/main_window.h"
#include "app/qt_platform.h"
#include "io/page_image.h"

namespace lexavo {

// Runs one pass over the current page and returns when it is over. ask_for_char handles each
// glyph's proposal, waiting for the user unless the page is formatted. Does nothing while the
// scanner is busy.
void MainWindow::learn_page() {
  if (scanner_->busy()) return;
  begin_pass();
  ui_.sheets->setTabVisible(ui_.sheets->indexOf(ui_.recognize_sheet), false);
  ui_.sheets->setTabVisible(ui_.sheets->indexOf(ui_.text_sheet), false);
  ui_.skip_char_button->setEnabled(true);
  // A formatted page asks no questions, so there is no waiting answer for this button to break.
  ui_.break_learning_button->setEnabled(!ui_.learn_formatted_check->isChecked());
  ui_.grid_label->setText(QStringLiteral("Click to Select Corrected Char"));
  ui_.char_grid->setFocus();

  // Taken before the pass, so that the report can give the number of new patterns as a difference.
  const int patterns_before = scanner_->bank().size();
  learned_glyphs_ = 0;
  ui_.learn_word_box->clear();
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

// Undoes the locking done by learn_page, on success and on error alike; a control locked there
// must be released here.
void MainWindow::end_learning() {
  ui_.skip_char_button->setEnabled(false);
  ui_.break_learning_button->setEnabled(false);
  end_pass();
  ui_.sheets->setTabVisible(ui_.sheets->indexOf(ui_.recognize_sheet), true);
  ui_.sheets->setTabVisible(ui_.sheets->indexOf(ui_.text_sheet), true);
  ui_.grid_label->setText(QStringLiteral("Click to Show related Patterns"));
}

// `ch` brings the proposed character in and takes the answer out. On a formatted page, or once a
// stop is requested, the proposal stands and no answer is awaited.
void MainWindow::ask_for_char(Char1252& ch, bool& skip, bool& stop) {
  ui_.learn_character_box->setText(QStringFromChar(ch));
  // The strip shows the patterns of the proposal, which the user judges it by.
  show_pattern_strip(ch, 0);
  pass_progressed();
  if (!ui_.learn_formatted_check->isChecked() && !stop_requested_) {
    show_glyph_word();
    answer_char_ = ch;
    waiting_for_char_ = true;
    // Sleeps in a loop of its own until an answer handler wakes it; the answers run inside it.
    QEventLoop wait;
    // The outer loop is kept and restored, because `wait` lives on this stack frame and answer()
    // must not reach it afterwards.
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
  // Skipped glyphs and the one at which the pass stops are not counted as learned.
  if (!skip && !stop) ++learned_glyphs_;
}

void MainWindow::show_glyph_word() {
  const GreyRaster& page = scanner_->page_raster();
  const Rect& glyph = scanner_->glyph_box();
  const Rect& line = scanner_->glyph_line();
  // Four line heights either way hold the glyph's word and a little of its neighbours.
  const int reach = 4 * line.height();
  // QRect takes inclusive corners, hence the -1. With a line height of 30, a glyph from 100 to 120
  // reaches from -20 to 239, and the page edge cuts that to 0 to 239.
  const QRect shown = QRect(QPoint(glyph.left - reach, line.top), QPoint(glyph.right - 1 + reach, line.bottom - 1))
                          .intersected(QRect(0, 0, page.width(), page.height()));
  if (shown.isEmpty()) {
    ui_.learn_word_box->clear();
    return;
  }
  QImage word(shown.size(), QImage::Format_Grayscale8);
  // Copied row by row because QImage pads its rows to four bytes, so the pixels are not one
  // continuous block.
  for (int y = 0; y < shown.height(); ++y) {
    const std::uint8_t* from = page.scan_line(shown.top() + y) + shown.left();
    std::copy(from, from + shown.width(), word.scanLine(y));
  }
  const QSize room = ui_.learn_word_box->size();
  QPixmap picture = QPixmap::fromImage(word.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  const double scale = static_cast<double>(picture.height()) / shown.height();
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::red, 1));
  // The outline is drawn one pixel past the given width and height, so 1 is taken off to keep it
  // on the glyph.
  painter.drawRect(QRectF((glyph.left - shown.left()) * scale, (glyph.top - shown.top()) * scale,
                          glyph.width() * scale - 1, glyph.height() * scale - 1));
  painter.end();
  ui_.learn_word_box->setPixmap(picture);
}

// Stores the whole answer before waking the loop, since ask_for_char reads it once the loop
// returns. With no loop running there is nothing to wake.
void MainWindow::answer(bool skip, bool stop) {
  waiting_for_char_ = false;
  answer_skip_ = skip;
  answer_break_ = stop;
  if (answer_loop_ != nullptr) answer_loop_->quit();
}

// During a wait the character becomes the answer; otherwise it is only looked up and its patterns
// are shown.
void MainWindow::choose_char(Char1252 ch) {
  ui_.learn_character_box->setText(QStringFromChar(ch));
  ProcessPendingMessages();
  if (waiting_for_char_) {
    answer_char_ = ch;
    answer(false, false);
  } else {
    show_pattern_strip(ch, 0);
  }
}

void MainWindow::show_pattern_strip(Char1252 ch, int first) {
  const PatternBank& bank = scanner_->bank();
  std::vector<const Pattern*> patterns;
  for (int i = 0; i < bank.size(); ++i) {
    if (bank.pattern(i).char_code == ch) patterns.push_back(&bank.pattern(i));
  }
  PaintBox& strip = *ui_.patterns_box;
  const Rect clip = strip.clip_rect();
  const int cell = bank.pattern_size();
  const int room = std::max(1, (clip.right - clip.left) / cell);
  const int count = static_cast<int>(patterns.size());
  // Keeps the strip full at the end. With 75 patterns and room for 6 the last start is 69, so a
  // request for 72 shows patterns 70 to 75; negative requests become 0.
  first = std::clamp(first, 0, std::max(0, count - room));
  strip_char_ = ch;
  strip_first_ = first;
  // As the bank draws them: side by side from the left, on white.
  strip.clear_to_white(clip);
  for (int i = first; i < count && i < first + room; ++i) {
    const GreyRaster& raster = patterns[static_cast<std::size_t>(i)]->raster;
    const int left = clip.left + (i - first) * cell;
    strip.copy_rect(Rect{left, clip.top, left + cell, clip.top + cell}, raster, raster.clip_rect());
  }
  const int last = std::min(count, first + room);
  ui_.patterns_count_label->setText(count == 0   ? tr("no patterns of \"%1\"").arg(QStringFromChar(ch))
                                    : count == 1 ? tr("the 1 pattern of \"%1\"").arg(QStringFromChar(ch))
                                                 : tr("%1-%2 of %3 of \"%4\"")
                                                       .arg(first + 1)
                                                       .arg(last)
                                                       .arg(count)
                                                       .arg(QStringFromChar(ch)));
  ui_.patterns_back_button->setEnabled(first > 0);
  ui_.patterns_forward_button->setEnabled(last < count);
}

// May ask for a negative start, such as 2 - 6 = -4; show_pattern_strip clamps it to the first
// pattern.
void MainWindow::show_earlier_patterns() {
  const int room = std::max(1, ui_.patterns_box->width() / scanner_->bank().pattern_size());
  show_pattern_strip(strip_char_, strip_first_ - room);
}

void MainWindow::show_later_patterns() {
  const int room = std::max(1, ui_.patterns_box->width() / scanner_->bank().pattern_size());
  show_pattern_strip(strip_char_, strip_first_ + room);
}

void MainWindow::skip_char() { answer(true, false); }

// Sets skip as well as stop, so the glyph being asked about is not learned.
void MainWindow::break_learning() { answer(true, true); }

void MainWindow::show_tolerance() {
  ui_.tolerance_label->setText(QStringLiteral("Tolerance = %1").arg(ui_.tolerance_slider->value()));
}

}  // namespace lexavo
