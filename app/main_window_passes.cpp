// What the recognition and the learning pass share: the controls locked meanwhile, the
// progress in the status bar, Stop, and keeping the window answering between glyphs.
#include <QAction>
#include <QCheckBox>
#include <QEventLoop>
#include <QProgressBar>
#include <QSlider>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

#include "app/main_window.h"
#include "app/qt_platform.h"

namespace lexavo {
namespace {

// How long a pass may keep the window from handling the user's input.
constexpr int kEventsEveryMs = 50;

}  // namespace

void MainWindow::create_pass_progress() {
  ui_.pass_progress = new QProgressBar(ui_.status_bar);
  ui_.pass_progress->setObjectName(QStringLiteral("passProgress"));
  ui_.pass_progress->setMaximumWidth(160);
  ui_.pass_progress->setFormat(tr("Line %v of %m"));
  ui_.pass_progress->hide();
  ui_.stop_button = new QToolButton(ui_.status_bar);
  ui_.stop_button->setObjectName(QStringLiteral("stopButton"));
  ui_.stop_button->setText(tr("Stop"));
  ui_.stop_button->setToolTip(tr("Stop the pass (Esc); what it has done so far stays"));
  ui_.stop_button->hide();
  ui_.status_bar->addPermanentWidget(ui_.pass_progress);
  ui_.status_bar->addPermanentWidget(ui_.stop_button);
}

std::vector<QWidget*> MainWindow::pass_locked_controls() const {
  return {ui_.rapid_ocr_button, ui_.acquire_page_button,
          ui_.source_button,    ui_.load_page_button,
          ui_.load_bank_button, ui_.clear_bank_button,
          ui_.save_bank_button, ui_.begin_learning_button,
          ui_.recognize_button, ui_.learn_formatted_check,
          ui_.learn_slow_check, ui_.tolerance_slider,
          ui_.open_text_button, ui_.text_edit,
          ui_.previous_page_button, ui_.next_page_button,
          ui_.learn_from_text_button};
}

void MainWindow::begin_pass() {
  pass_lock_.lock(pass_locked_controls());
  stop_requested_ = false;
  pass_glyphs_ = 0;
  pass_clock_.start();
  events_clock_.start();
  ui_.pass_progress->setRange(0, 0);  // busy until the page's lines are counted
  ui_.pass_progress->show();
  ui_.stop_button->show();
  ui_.stop_action->setEnabled(true);
}

void MainWindow::end_pass() {
  ui_.pass_progress->hide();
  ui_.stop_button->hide();
  ui_.stop_action->setEnabled(false);
  pass_lock_.release();
}

void MainWindow::show_pass_progress() {
  const int lines = scanner_->line_count();
  if (lines <= 0) return;
  ui_.pass_progress->setRange(0, lines);
  // The line being worked on.
  ui_.pass_progress->setValue(std::min(scanner_->lines_done() + 1, lines));
}

void MainWindow::pass_progressed() {
  ++pass_glyphs_;
  show_pass_progress();
  if (events_clock_.elapsed() >= kEventsEveryMs) {
    ProcessPendingMessages();
    events_clock_.restart();
  }
}

void MainWindow::stop_pass() {
  if (!scanner_->busy()) return;
  stop_requested_ = true;
  scanner_->request_stop();
  if (pause_loop_ != nullptr) pause_loop_->quit();
  if (waiting_for_char_) answer(true, true);
}

}  // namespace lexavo
