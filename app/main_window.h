// The one window of Lexavo: the page, the recognised text and the bank's training.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "control_lock.h"
#include "main_window_controls.h"
#include "engine/page_reading.h"
#include "page_scanner.h"
#include "scan_source.h"

class QButtonGroup;
class QEventLoop;
class QFileDialog;

namespace lexavo {

class SourceListing;
struct SourceList;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // `program_folder` is where the default bank is looked for: the folder of the running
  // program unless given.
  explicit MainWindow(QString program_folder = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The window's controls, for tests and tools that drive the window as a user would.
  const MainWindowControls& controls() const { return ui_; }
  PageScanner& scanner() { return *scanner_; }
  const PageScanner& scanner() const { return *scanner_; }
  // True while a learning pass waits for the user's answer about a glyph.
  bool waiting_for_answer() const { return waiting_for_char_; }
  // A page file named on the command line (the desktop's "Open With"), loaded as Load Page
  // loads it; a file that cannot be read is reported as Load Page reports it.
  void open_page_file(const QString& file_name);

  // The scanner the window scans from; the chosen source is kept here while the program runs.
  ScanSource& sources() { return scan_source_; }
  // From a scan command until its page has arrived, or it was cancelled or failed.
  bool scan_running() const { return scan_lock_.locked(); }

  // --- The window's questions to the user, replaceable so that tests can answer them ---
  // Shows one of the shared file dialogs and returns the chosen name, or an empty string
  // when the user cancels.
  std::function<QString(QFileDialog& dialog)> run_file_dialog;
  // Shows the error that ended a command.
  std::function<void(const QString& message)> show_error;
  // The scanner's own dialog of "Aquire Page": the devices found and the request to start
  // from; no request when the user cancels.
  std::function<std::optional<ScanRequest>(const std::vector<ScanDevice>& devices, const ScanRequest& defaults)>
      run_scan_dialog;
  // The chooser of "Source...": the devices found and the current choice; the chosen
  // device's name, or nothing when the user cancels.
  std::function<std::optional<QString>(const std::vector<ScanDevice>& devices, const QString& current)>
      run_source_dialog;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private slots:
  // The tool panel.
  void rapid_ocr();
  void acquire_page();
  void choose_source();
  // Ends a running scan without a page: the window stays as it was.
  void cancel_scan();
  void load_page();
  void save_page();

  // The page view.
  void zoom_to_fit();
  void zoom_to_actual_size();
  void zoom_to_page_width();

  // Recognition and training.
  void recognize_page();
  // Draws the layout of the page over the page view while "Show layout" is ticked.
  void show_layout();
  void learn_page();
  void learn_from_text();
  void skip_char();
  void break_learning();
  void select_grid_cell(int column, int row);
  void show_tolerance();
  void load_bank();
  void save_bank();
  void clear_bank();

  // The text view.
  void apply_font_family();
  void apply_text_colour();
  void apply_font_size();
  void toggle_bold();
  void toggle_italic();
  void toggle_underline();
  void align_left();
  void align_centre();
  void align_right();
  void toggle_bullets();
  // Shows the format at the caret on the toolbar.
  void show_format_at_caret();
  void open_text();
  void save_text();

 private:
  // Building the controls of the design, one part of the window each.
  void create_tool_panel(QWidget* parent);
  void create_recognize_sheet();
  void create_text_sheet();
  void create_learn_sheet();
  void create_dialogs();
  void create_acquisition();
  void fill_char_grid();
  void create_scanner();
  void connect_handlers();

  // Runs a handler; an error it raises ends it and is shown, and the program goes on.
  // Every handler of the window is run through here.
  void guarded(const std::function<void()>& handler);
  // Connects a signal to a handler run through guarded().
  template <typename Sender, typename Signal>
  void bind(Sender* sender, Signal signal, void (MainWindow::*handler)());

  void load_default_bank();
  void show_hint(const QString& hint);
  // Applies the chosen zoom anew (the page view changed size).
  void reapply_zoom();
  // Loads a page file into the page image and fits it to the window.
  void load_page_file(const QString& file_name);
  // Empties the dialog's file name, sets its filters and default extension, and runs it.
  QString choose_file(QFileDialog& dialog, const QString& filter, const QString& default_suffix = {});
  // Ends the program once the pass that kept a close request waiting has returned.
  void close_if_requested();

  // The engine's callbacks during a pass.
  void show_char_read(Char1252 ch);
  void ask_for_char(Char1252& ch, bool& skip, bool& stop);
  // Records the answer to the glyph asked about and ends the wait of ask_for_char().
  void answer(bool skip, bool stop);
  // The controls that must not be used while a pass runs.
  std::vector<QWidget*> pass_locked_controls() const;
  // Gives the window back after a learning pass.
  void end_learning();

  // --- Scanner acquisition ---------------------------------------------------------------
  // Scans one page off the window's thread: with the scanner's dialog first unless
  // `hide_ui`. When the page has arrived it goes into the page image and `then` runs; a
  // cancelled or failed scan changes nothing but the status bar.
  void scan_page(bool hide_ui, std::function<void()> then);
  // Asks SANE for its devices off the window's thread; `then` gets them, or the status bar
  // says why there are none and the window is given back.
  void list_sources_then(std::function<void(const std::vector<ScanDevice>& devices)> then);
  void start_scan_job(const ScanRequest& request, std::function<void()> then);
  void show_scan_progress(const ScanProgress& progress);
  // Locks the commands that must not start while the scanner is in use.
  void lock_for_scan();
  // Ends the scan at once, waiting for its thread (the window is closing).
  void abandon_scan();

  MainWindowControls ui_;
  QString program_folder_;
  std::unique_ptr<PageScanner> scanner_;
  QButtonGroup* zoom_group_ = nullptr;
  QButtonGroup* alignment_group_ = nullptr;
  bool shown_ = false;
  bool close_requested_ = false;

  // The learning pass's question: waiting for the answer, and the answer's choice.
  bool waiting_for_char_ = false;
  bool answer_skip_ = false;
  bool answer_break_ = false;
  // The loop ask_for_char() sleeps in while it waits for an answer.
  QEventLoop* answer_loop_ = nullptr;
  // The slow motion of the recognition pass, in milliseconds per character.
  int scan_delay_ = 0;
  // The last page Recognize read and what it read there, for Save As a searchable PDF.
  QImage read_page_;
  PageReading page_reading_;
  ControlLock pass_lock_;

  ScanSource scan_source_;
  std::unique_ptr<ScanJob> scan_job_;
  std::unique_ptr<SourceListing> source_listing_;
  ControlLock scan_lock_;
};

}  // namespace lexavo
