// What a desktop program has beyond the design: the menu bar with the usual shortcuts,
// tooltips on the picture buttons, and the About box.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <utility>
#include <vector>

#include "app/about_text.h"
#include "app/main_window.h"

namespace lexavo {
namespace {

// A menu command that clicks one of the window's buttons, so that it does exactly what the
// button does and nothing while the button is locked.
QAction* AddButtonCommand(QMenu* menu, const QString& text, QToolButton* button, const QKeySequence& shortcut = {}) {
  // The menu owns the action, so no caller has to delete it or keep the returned pointer.
  QAction* action = menu->addAction(text);
  // An empty sequence, the default argument, leaves the command without a key.
  action->setShortcut(shortcut);
  // QToolButton::click does nothing on a disabled button, so a shortcut pressed while the menu is
  // closed has no effect on a locked one, even if its action is still enabled.
  QObject::connect(action, &QAction::triggered, button, &QToolButton::click);
  // The menu shows the command disabled while its button is.
  QObject::connect(menu, &QMenu::aboutToShow, action, [action, button] { action->setEnabled(button->isEnabled()); });
  return action;
}

}  // namespace

// Needs the buttons, the sheets, the editor and the check box to exist already, since their
// pointers are connected and dereferenced here. It must also come before the first pass:
// begin_pass and end_pass switch ui_.stop_action, which is created here.
void MainWindow::create_menus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("menuBar"));

  QMenu* file = bar->addMenu(tr("&File"));
  AddButtonCommand(file, tr("Load Page..."), ui_.load_page_button, QKeySequence::Open);
  AddButtonCommand(file, tr("Save Page..."), ui_.save_page_button);
  file->addSeparator();
  AddButtonCommand(file, tr("Open Text..."), ui_.open_text_button);
  // This command has no button of its own to click, so its handler calls save_text directly,
  // through guarded.
  ui_.save_text_action = file->addAction(tr("Save Text"));
  ui_.save_text_action->setShortcut(QKeySequence::Save);
  connect(ui_.save_text_action, &QAction::triggered, this, [this] { guarded([this] { save_text(); }, tr("Save Text")); });
  AddButtonCommand(file, tr("Save Text As..."), ui_.save_text_button, QKeySequence(tr("Ctrl+Shift+S")));
  file->addSeparator();
  AddButtonCommand(file, tr("Acquire Page..."), ui_.acquire_page_button);
  AddButtonCommand(file, tr("Source..."), ui_.source_button);
  AddButtonCommand(file, tr("Rapid OCR"), ui_.rapid_ocr_button);
  file->addSeparator();
  QAction* quit = file->addAction(tr("Quit"));
  quit->setShortcut(QKeySequence(tr("Ctrl+Q")));
  // Goes through the window's close event, which can still refuse, rather than ending the
  // application outright.
  connect(quit, &QAction::triggered, this, &QWidget::close);

  // The editor's own commands; its keys work as they always do while it has the focus.
  QMenu* edit = bar->addMenu(tr("&Edit"));
  // Paired by index with editor_keys below: entry 2 is Cut in both. The loop takes its bound from
  // this array alone, so a command added here needs its key at the same place there.
  const std::pair<QString, void (QTextEdit::*)()> editor_commands[] = {
      {tr("Undo"), &QTextEdit::undo}, {tr("Redo"), &QTextEdit::redo},   {tr("Cut"), &QTextEdit::cut},
      {tr("Copy"), &QTextEdit::copy}, {tr("Paste"), &QTextEdit::paste}, {tr("Select All"), &QTextEdit::selectAll}};
  const QKeySequence::StandardKey editor_keys[] = {QKeySequence::Undo, QKeySequence::Redo,  QKeySequence::Cut,
                                                   QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll};
  for (std::size_t i = 0; i < std::size(editor_commands); ++i) {
    QAction* action = edit->addAction(editor_commands[i].first);
    action->setShortcut(editor_keys[i]);
    // With this context the keys act only while the focus is in a widget the action belongs to, so
    // Ctrl+C pressed elsewhere is not taken by the editor.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Makes the editor such a widget; with the menu alone the keys would not reach it.
    ui_.text_edit->addAction(action);
    connect(action, &QAction::triggered, ui_.text_edit, editor_commands[i].second);
  }
  edit->addSeparator();
  AddButtonCommand(edit, tr("Bold"), ui_.bold_button, QKeySequence::Bold);
  AddButtonCommand(edit, tr("Italic"), ui_.italic_button, QKeySequence::Italic);
  AddButtonCommand(edit, tr("Underline"), ui_.underline_button, QKeySequence::Underline);

  QMenu* view = bar->addMenu(tr("&View"));
  const std::pair<QWidget*, QString> sheets[] = {
      {ui_.recognize_sheet, tr("Recognize")}, {ui_.text_sheet, tr("Text View")}, {ui_.learn_sheet, tr("Learn")}};
  // The order of the table decides the keys: index 0 gives Ctrl+1 for Recognize, index 2 gives
  // Ctrl+3 for Learn. The bound is a literal and has to grow with the table.
  for (int i = 0; i < 3; ++i) {
    QAction* action = view->addAction(sheets[i].second);
    action->setShortcut(QKeySequence(tr("Ctrl+%1").arg(i + 1)));
    // Copied out because the handler runs long after the local table is gone; the lambda captures
    // this pointer by value.
    QWidget* sheet = sheets[i].first;
    connect(action, &QAction::triggered, this, [this, sheet] {
      // Not to a sheet a learning pass has hidden.
      if (ui_.sheets->isTabVisible(ui_.sheets->indexOf(sheet))) ui_.sheets->setCurrentWidget(sheet);
    });
  }
  view->addSeparator();
  ui_.zoom_in_action = view->addAction(tr("Zoom In"));
  // The plus sign shares a key with the equals sign on many keyboards, so the second sequence
  // zooms in without Shift.
  ui_.zoom_in_action->setShortcuts({QKeySequence::ZoomIn, QKeySequence(tr("Ctrl+="))});
  // Each step multiplies the scale shown by 1.25, up to 8: from 0.5 to 0.625, but from 7 to 8
  // rather than 8.75. It also releases the three mode buttons, so a later resize does not bring a
  // mode back.
  connect(ui_.zoom_in_action, &QAction::triggered, this, [this] { guarded([this] { zoom_in(); }); });
  ui_.zoom_out_action = view->addAction(tr("Zoom Out"));
  ui_.zoom_out_action->setShortcut(QKeySequence::ZoomOut);
  connect(ui_.zoom_out_action, &QAction::triggered, this, [this] { guarded([this] { zoom_out(); }); });
  // The three modes go through their buttons because reapply_zoom and show_page read the checked
  // button to know which mode holds.
  AddButtonCommand(view, tr("Fit to Window"), ui_.zoom_fit_button);
  AddButtonCommand(view, tr("Actual Size"), ui_.zoom_actual_size_button);
  AddButtonCommand(view, tr("Page Width"), ui_.zoom_page_width_button);

  QMenu* bank = bar->addMenu(tr("&Bank"));
  AddButtonCommand(bank, tr("Recognize"), ui_.recognize_button, QKeySequence(Qt::Key_F5));
  ui_.stop_action = bank->addAction(tr("Stop"));
  ui_.stop_action->setShortcut(QKeySequence(Qt::Key_Escape));
  // Only while a pass runs: then Esc is free for the dialogs and the editor.
  ui_.stop_action->setEnabled(false);
  // stop_pass only asks: it sets stop_requested_, tells the scanner, and ends a scan speed pause
  // or a pending character question. The pass then finishes in its own code, where end_pass
  // disables this action again.
  connect(ui_.stop_action, &QAction::triggered, this, [this] { guarded([this] { stop_pass(); }); });
  bank->addSeparator();
  AddButtonCommand(bank, tr("Load Bank..."), ui_.load_bank_button);
  AddButtonCommand(bank, tr("Save Bank..."), ui_.save_bank_button);
  AddButtonCommand(bank, tr("Clear Bank..."), ui_.clear_bank_button);
  bank->addSeparator();
  AddButtonCommand(bank, tr("Begin Learning"), ui_.begin_learning_button);
  AddButtonCommand(bank, tr("Break Learning"), ui_.break_learning_button);
  AddButtonCommand(bank, tr("Skip Char Sample"), ui_.skip_char_button);
  AddButtonCommand(bank, tr("Learn from Text"), ui_.learn_from_text_button);
  // The check box's state, both ways.
  ui_.learn_formatted_action = bank->addAction(tr("Learn from Formatted"));
  ui_.learn_formatted_action->setCheckable(true);
  // The two connections do not chase each other, because toggled is emitted only on a change:
  // ticking the action ticks the box, whose signal then finds the action already ticked.
  connect(ui_.learn_formatted_action, &QAction::toggled, ui_.learn_formatted_check, &QCheckBox::setChecked);
  connect(ui_.learn_formatted_check, &QCheckBox::toggled, ui_.learn_formatted_action, &QAction::setChecked);
  // Done by hand as AddButtonCommand takes only tool buttons. The check box is among the controls
  // a pass locks.
  connect(bank, &QMenu::aboutToShow, ui_.learn_formatted_action,
          [this] { ui_.learn_formatted_action->setEnabled(ui_.learn_formatted_check->isEnabled()); });

  QMenu* help = bar->addMenu(tr("&Help"));
  ui_.about_action = help->addAction(tr("About Lexavo"));
  connect(ui_.about_action, &QAction::triggered, this, &MainWindow::show_about);
}

// Run after the buttons are created, as each pointer in the table is dereferenced. The keys named
// in the tips are plain text, so a shortcut changed in create_menus must be changed here too.
void MainWindow::add_tooltips() {
  const std::pair<QToolButton*, QString> tips[] = {
      {ui_.rapid_ocr_button, tr("Scan a page, recognize it and save the text")},
      {ui_.acquire_page_button, tr("Scan a page from the scanner")},
      {ui_.source_button, tr("Choose the scanner to scan from")},
      {ui_.load_page_button, tr("Load a page from a file (Ctrl+O)")},
      {ui_.save_page_button, tr("Save the page to a file")},
      {ui_.zoom_fit_button, tr("Fit the page to the window")},
      {ui_.zoom_actual_size_button, tr("Show the page at its actual size")},
      {ui_.zoom_page_width_button, tr("Fit the page's width to the window")},
      {ui_.recognize_button, tr("Read the page into the text view (F5)")},
      {ui_.open_text_button, tr("Open a text file")},
      {ui_.save_text_button, tr("Save the text to a file (Ctrl+Shift+S)")},
      {ui_.bold_button, tr("Bold (Ctrl+B)")},
      {ui_.italic_button, tr("Italic (Ctrl+I)")},
      {ui_.underline_button, tr("Underline (Ctrl+U)")},
      {ui_.align_left_button, tr("Align left")},
      {ui_.align_centre_button, tr("Centre")},
      {ui_.align_right_button, tr("Align right")},
      {ui_.bullets_button, tr("Bullets")},
      {ui_.load_bank_button, tr("Add the patterns of a bank file to the bank")},
      {ui_.clear_bank_button, tr("Remove all patterns from the bank")},
      {ui_.save_bank_button, tr("Save the bank to a file")},
      {ui_.begin_learning_button, tr("Learn the page's glyphs into the bank")},
      {ui_.break_learning_button, tr("End the learning pass")},
      {ui_.learn_from_text_button, tr("Learn the page's glyphs from its text in the Text View, line for line")},
  };
  for (const auto& [button, tip] : tips) button->setToolTip(tip);
  // recognize_page hands the glyph preview only to ReadPageExactly; read_text gets just the page.
  const QString exact_only = tr("Only in the exact reading: text reading reads a line at a time");
  ui_.show_char_check->setToolTip(tr("Show each glyph and its character as they are read.") + u' ' + exact_only);
  ui_.scan_speed_slider->setToolTip(tr("Pause after each character read.") + u' ' + exact_only);
  // Copies the slider's tip, so it has to follow the line that sets it.
  ui_.scan_speed_label->setToolTip(ui_.scan_speed_slider->toolTip());
  ui_.exact_reading_check->setToolTip(
      tr("Read glyph by glyph as the bank was learned, with Show Char and the scan speed"));
}

// Qt takes the box's icon from the parent window given here.
void MainWindow::show_about() { QMessageBox::about(this, tr("About Lexavo"), AboutText()); }

}  // namespace lexavo
