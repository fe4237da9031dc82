// The window as a whole: building, start, stop, hints, and the one place where the errors
// of every handler end up.
#include "app/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <exception>
#include <type_traits>

#include "app/char_grid.h"
#include "app/design_fonts.h"
#include "app/qt_platform.h"
#include "app/scroll_box.h"
#include "app/source_listing.h"
#include "io/page_file.h"
#include "io/shipped_files.h"

namespace lexavo {

MainWindow::MainWindow(QString program_folder, QWidget* parent)
    : QMainWindow(parent),
      program_folder_(program_folder.isEmpty() ? QCoreApplication::applicationDirPath() : std::move(program_folder)) {
  run_file_dialog = [](QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  show_error = [this](const QString& title, const QString& message) {
    QMessageBox::critical(this, title.isEmpty() ? QGuiApplication::applicationName() : title, message);
  };
  ask = [this](const QString& title, const QString& question, QMessageBox::StandardButtons buttons) {
    return QMessageBox::question(this, title.isEmpty() ? QGuiApplication::applicationName() : title, question,
                                 buttons);
  };

  RegisterFontSubstitutes();
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QStringLiteral("Lexavo  V 1.0"));
  setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));

  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  create_tool_panel(client);
  layout->addWidget(ui_.tool_panel);
  ui_.sheets = new QTabWidget(client);
  ui_.sheets->setObjectName(QStringLiteral("sheets"));
  layout->addWidget(ui_.sheets, 1);
  create_recognize_sheet();
  create_text_sheet();
  create_learn_sheet();
  ui_.sheets->setCurrentWidget(ui_.recognize_sheet);
  setCentralWidget(client);

  ui_.status_bar = new QStatusBar(this);
  ui_.status_bar->setObjectName(QStringLiteral("statusBar"));
  setStatusBar(ui_.status_bar);
  create_dialogs();
  create_acquisition();
  create_pass_progress();
  create_page_selector();
  create_menus();
  add_tooltips();

  fit_minimum_sizes();
  resize(kDesignWidth, kDesignHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  // A page file dropped on the window loads like Load Page.
  setAcceptDrops(true);

  create_scanner();
  connect_handlers();
  ui_.page_scroll->installEventFilter(this);
  ui_.page_scroll->viewport()->installEventFilter(this);
  ui_.learn_sheet->installEventFilter(this);
  ui_.patterns_box->installEventFilter(this);
  show_format_at_caret();
  show_reading_controls();
  restore_settings();
}

void MainWindow::show_reading_controls() {
  // Text reading reads a line at a time: it has no glyph to show or to pause after.
  const bool exact = ui_.exact_reading_check->isChecked();
  for (QWidget* control : {static_cast<QWidget*>(ui_.show_char_check), static_cast<QWidget*>(ui_.scan_speed_slider),
                           static_cast<QWidget*>(ui_.scan_speed_label)}) {
    control->setEnabled(exact);
  }
}

MainWindow::~MainWindow() = default;

void MainWindow::create_scanner() {
  scanner_ = std::make_unique<PageScanner>();
  scanner_->on_learn_char = [this](Char1252& ch, bool& skip, bool& stop) { ask_for_char(ch, skip, stop); };
  scanner_->on_char_read = [this](Char1252 ch) { show_char_read(ch); };
  // Text reading calls this between lines: the window shows how far it is and answers.
  scanner_->on_process_messages = [this] {
    if (pass_lock_.locked()) show_pass_progress();
    ProcessPendingMessages();
  };
}

void MainWindow::load_shipped_banks() {
  // The sample sheet's hand, then common typed faces; each on its own, so that a damaged
  // one is reported and the other still loads.
  for (const QString& name : {QStringLiteral("Default.OCR"), QStringLiteral("Typed.OCR")}) {
    const QString bank = ShippedFile(program_folder_, name);
    if (QFileInfo(bank).isFile()) guarded([&] { load_bank_file(bank, true); }, tr("Load Bank"));
  }
}

void MainWindow::update_title() {
  const QString file = !text_file_name_.isEmpty() ? text_file_name_ : page_file_name_;
  const bool modified = ui_.text_edit->document()->isModified() || unsaved_glyphs_ > 0;
  QString title = QStringLiteral("Lexavo  V 1.0");
  // Qt shows "[*]" as the changed mark while the window is marked modified.
  if (!file.isEmpty()) {
    title = QFileInfo(file).fileName() + QStringLiteral("[*] - ") + title;
  } else if (modified) {
    title += QStringLiteral("[*]");
  }
  setWindowTitle(title);
  setWindowModified(modified);
}

void MainWindow::show_hint(const QString& hint) { ui_.status_bar->showMessage(hint); }

void MainWindow::report(const QString& message) { ui_.status_bar->showMessage(message); }

void MainWindow::restore_settings() {
  const QByteArray geometry = WindowSettings::geometry();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  const int sheet = WindowSettings::sheet();
  if (sheet >= 0 && sheet < ui_.sheets->count()) ui_.sheets->setCurrentIndex(sheet);
}

void MainWindow::save_settings() const {
  WindowSettings::set_geometry(saveGeometry());
  WindowSettings::set_sheet(ui_.sheets->currentIndex());
}

namespace {

// A command's name for the titles of its questions and errors: its button's caption.
template <typename Sender>
QString CommandTitle(const Sender* sender) {
  if constexpr (std::is_base_of_v<QAbstractButton, Sender>) {
    return sender->text().remove(QStringLiteral("...")).remove(u'&');
  } else {
    return {};
  }
}

}  // namespace

template <typename Sender, typename Signal>
void MainWindow::bind(Sender* sender, Signal signal, void (MainWindow::*handler)()) {
  connect(sender, signal, this, [this, sender, handler] {
    guarded([this, handler] { (this->*handler)(); }, CommandTitle(sender));
  });
}

void MainWindow::connect_handlers() {
  bind(ui_.rapid_ocr_button, &QToolButton::clicked, &MainWindow::rapid_ocr);
  bind(ui_.acquire_page_button, &QToolButton::clicked, &MainWindow::acquire_page);
  bind(ui_.source_button, &QToolButton::clicked, &MainWindow::choose_source);
  bind(ui_.scan_cancel_button, &QToolButton::clicked, &MainWindow::cancel_scan);
  bind(ui_.load_page_button, &QToolButton::clicked, &MainWindow::load_page);
  bind(ui_.save_page_button, &QToolButton::clicked, &MainWindow::save_page);
  bind(ui_.previous_page_button, &QToolButton::clicked, &MainWindow::show_previous_page);
  bind(ui_.next_page_button, &QToolButton::clicked, &MainWindow::show_next_page);
  bind(ui_.zoom_fit_button, &QToolButton::clicked, &MainWindow::zoom_to_fit);
  bind(ui_.zoom_actual_size_button, &QToolButton::clicked, &MainWindow::zoom_to_actual_size);
  bind(ui_.zoom_page_width_button, &QToolButton::clicked, &MainWindow::zoom_to_page_width);
  bind(ui_.recognize_button, &QToolButton::clicked, &MainWindow::recognize_page);
  bind(ui_.show_layout_check, &QCheckBox::toggled, &MainWindow::show_layout);
  connect(ui_.exact_reading_check, &QCheckBox::toggled, this, [this] { show_reading_controls(); });
  bind(ui_.begin_learning_button, &QToolButton::clicked, &MainWindow::learn_page);
  bind(ui_.skip_char_button, &QToolButton::clicked, &MainWindow::skip_char);
  bind(ui_.learn_from_text_button, &QToolButton::clicked, &MainWindow::learn_from_text);
  bind(ui_.break_learning_button, &QToolButton::clicked, &MainWindow::break_learning);
  bind(ui_.tolerance_slider, &QSlider::valueChanged, &MainWindow::show_tolerance);
  bind(ui_.load_bank_button, &QToolButton::clicked, &MainWindow::load_bank);
  bind(ui_.save_bank_button, &QToolButton::clicked, &MainWindow::save_bank);
  bind(ui_.clear_bank_button, &QToolButton::clicked, &MainWindow::clear_bank);
  bind(ui_.patterns_back_button, &QToolButton::clicked, &MainWindow::show_earlier_patterns);
  bind(ui_.patterns_forward_button, &QToolButton::clicked, &MainWindow::show_later_patterns);
  connect(ui_.char_grid, &CharGrid::char_chosen, this, [this](Char1252 ch) { guarded([&] { choose_char(ch); }, tr("Learn")); });

  // The text view. The boxes answer a pick by the user only, and the buttons a click, so
  // that the toolbar can be set from the caret without running them.
  bind(ui_.font_box, &QComboBox::activated, &MainWindow::apply_font_family);
  bind(ui_.colour_box, &QComboBox::activated, &MainWindow::apply_text_colour);
  bind(ui_.size_box, &QComboBox::activated, &MainWindow::apply_font_size);
  bind(ui_.bold_button, &QToolButton::clicked, &MainWindow::toggle_bold);
  bind(ui_.italic_button, &QToolButton::clicked, &MainWindow::toggle_italic);
  bind(ui_.underline_button, &QToolButton::clicked, &MainWindow::toggle_underline);
  bind(ui_.align_left_button, &QToolButton::clicked, &MainWindow::align_left);
  bind(ui_.align_centre_button, &QToolButton::clicked, &MainWindow::align_centre);
  bind(ui_.align_right_button, &QToolButton::clicked, &MainWindow::align_right);
  bind(ui_.bullets_button, &QToolButton::clicked, &MainWindow::toggle_bullets);
  bind(ui_.text_edit, &QTextEdit::cursorPositionChanged, &MainWindow::show_format_at_caret);
  bind(ui_.text_edit, &QTextEdit::selectionChanged, &MainWindow::show_format_at_caret);
  bind(ui_.open_text_button, &QToolButton::clicked, &MainWindow::open_text);
  bind(ui_.save_text_button, &QToolButton::clicked, &MainWindow::save_text_as);
  bind(ui_.stop_button, &QToolButton::clicked, &MainWindow::stop_pass);
  connect(ui_.text_edit->document(), &QTextDocument::modificationChanged, this, [this] { update_title(); });
}

void MainWindow::guarded(const std::function<void()>& handler, const QString& title) {
  try {
    handler();
  } catch (const std::exception& error) {
    show_error(title, QString::fromUtf8(error.what()));
  } catch (...) {
    show_error(title, QStringLiteral("An unknown error ended the command."));
  }
  close_if_requested();
}

void MainWindow::close_if_requested() {
  if (!close_requested_ || (scanner_ && scanner_->busy())) return;
  close_requested_ = false;
  close();
}

bool MainWindow::event(QEvent* event) {
  // Qt reports the long hint of the control under the mouse as a status tip.
  if (event->type() == QEvent::StatusTip) {
    show_hint(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  load_shipped_banks();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The window's size reaches the page view through the scroll box, which Qt lays out
  // only once it is shown: its own resize is when the zoom can be applied anew.
  if (watched == ui_.page_scroll && event->type() == QEvent::Resize) guarded([this] { reapply_zoom(); });
  if (watched == ui_.learn_sheet && event->type() == QEvent::Resize) fit_char_grid();
  // The wheel over the pattern strip moves it along the character's patterns.
  if (watched == ui_.patterns_box && event->type() == QEvent::Wheel) {
    const int steps = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (steps != 0) guarded([this, steps] { show_pattern_strip(strip_char_, strip_first_ + (steps > 0 ? -1 : 1)); });
    return true;
  }
  // The wheel with Ctrl zooms the page instead of scrolling it.
  if (watched == ui_.page_scroll->viewport() && event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      const int steps = wheel->angleDelta().y();
      if (steps != 0) guarded([this, steps] { steps > 0 ? zoom_in() : zoom_out(); });
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  bool may_close = false;
  guarded([&] {
    may_close = close_requested_ || text_may_be_replaced();
    // Learning still running asks its answers first; the bank is asked about once it ends.
    if (may_close && !(scanner_ && scanner_->busy())) may_close = bank_may_be_left(BankLeaving::quit);
  }, tr("Quit"));
  if (!may_close) {
    event->ignore();
    return;
  }
  // A scan in progress ends without its page: nothing of it is wanted once the window goes.
  abandon_scan();
  // A pass is running underneath (it lets Qt handle events): the window stays until the
  // pass has returned, and then closes. Reading stops at once; learning goes on asking,
  // since its answers are the user's work.
  if (scanner_ && scanner_->busy()) {
    close_requested_ = true;
    if (reading_) stop_pass();
    event->ignore();
    return;
  }
  save_settings();
  QMainWindow::closeEvent(event);
}

}  // namespace lexavo
