// The one window of Lexavo: the page, the recognised text and the bank's training.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/control_lock.h"
#include "app/main_window_controls.h"
#include "app/window_settings.h"
#include "engine/reading/page_reading.h"
#include "engine/scanner/page_scanner.h"
#include "io/scan_source.h"

class QButtonGroup;
class QEventLoop;
class QFileDialog;

namespace lexavo {

class PageFile;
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
  // True while a recognition or learning pass runs.
  bool pass_running() const { return scanner_->busy(); }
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
  // Shows one of the file dialogs and returns the chosen name, or an empty string when the
  // user cancels.
  std::function<QString(QFileDialog& dialog)> run_file_dialog;
  // Shows the error that ended a command, under the command's name.
  std::function<void(const QString& title, const QString& message)> show_error;
  // Asks a question with the given buttons, under the command's name, and returns the one
  // chosen.
  std::function<QMessageBox::StandardButton(const QString& title, const QString& question,
                                            QMessageBox::StandardButtons buttons)>
      ask;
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
  // The page selector.
  void show_previous_page();
  void show_next_page();

  // The page view.
  void zoom_to_fit();
  void zoom_to_actual_size();
  void zoom_to_page_width();
  void zoom_in();
  void zoom_out();

  // Recognition and training.
  void recognize_page();
  // Draws the layout of the page over the page view while "Show layout" is ticked.
  void show_layout();
  void learn_page();
  void learn_from_text();
  void skip_char();
  void break_learning();
  // Ends the running pass after the glyph in hand; what it has done so far stays.
  void stop_pass();
  // A character chosen in the grid: the answer while a glyph is asked about, else the
  // character whose patterns are shown.
  void choose_char(Char1252 ch);
  void show_tolerance();
  // Moves the pattern strip along the character's patterns, a stripful at a time.
  void show_earlier_patterns();
  void show_later_patterns();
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
  // Saves the text to the file it was last opened from or saved to; asks for a name when
  // there is none.
  void save_text();
  void save_text_as();

  void show_about();

 private:
  // Building the controls of the design, one part of the window each, and what the window
  // adds to the design.
  void create_tool_panel(QWidget* parent);
  void create_recognize_sheet();
  void create_text_sheet();
  void create_learn_sheet();
  void create_dialogs();
  // Puts a new save dialog in place of the one before.
  void renew_save_dialog();
  void create_acquisition();
  void create_pass_progress();
  void create_page_selector();
  void create_menus();
  void add_tooltips();
  void create_scanner();
  void connect_handlers();
  // Where the window was and the sheet in front when it was last closed.
  void restore_settings();
  void save_settings() const;
  // Gives the fixed-layout panels the room their controls take, so that the window's
  // minimum size never clips a control.
  void fit_minimum_sizes();
  // Gives the character grid the room the Learn sheet has beyond its size at the design's
  // window size.
  void fit_char_grid();
  // The window's size as designed, at the start.
  static constexpr int kDesignWidth = 640;
  static constexpr int kDesignHeight = 480;

  // Runs a handler; an error it raises ends it and is shown under `title` (the command's
  // name), and the program goes on. Every handler of the window is run through here.
  void guarded(const std::function<void()>& handler, const QString& title = {});
  // Connects a signal to a handler run through guarded(), titled after the sender's text.
  template <typename Sender, typename Signal>
  void bind(Sender* sender, Signal signal, void (MainWindow::*handler)());

  void load_shipped_banks();
  void show_hint(const QString& hint);
  // One line in the status bar about what a command did; it replaces the one before.
  void report(const QString& message);
  // Applies the chosen zoom anew (the page view changed size).
  void reapply_zoom();
  // Shows the page at `scale` times its own size (no zoom button down).
  void zoom_to_scale(double scale);
  // Loads a page file into the page image and fits it to the window: its first page, with
  // the page selector when it holds several.
  void load_page_file(const QString& file_name);
  // Shows page `index` of the page file loaded, at the zoom chosen.
  void show_page(int index);
  // A page that came from elsewhere (a scan) is shown: no page file is open any more.
  void close_page_file();
  void show_page_selector();
  // Runs the dialog for a file of that kind: the kind's last folder and name, the filters,
  // the default extension and the title. Remembers the name chosen; empty when cancelled.
  QString choose_file(FileKind kind, QFileDialog& dialog, const QString& filter, const QString& default_suffix = {},
                      const QString& title = {});
  // Runs the save dialog for a file of that kind until the user picks a name or cancels
  // (empty). A name typed without an extension takes that of the chosen filter (filter
  // `selected_filter` at first), else `default_suffix`. The dialog never offers a file read
  // in this run or a shipped bank; a shipped bank is refused, and an existing file is
  // taken only once the user agreed to replace it.
  QString choose_save_file(FileKind kind, const QString& filter, const QString& default_suffix, const QString& title,
                           int selected_filter = 0);
  // The shipped banks found for this program, by their full names.
  QStringList shipped_banks() const;
  // A page or bank file read in this run: no save dialog offers it as the target.
  void note_source(const QString& file_name);
  // True when the text view's content may go: unchanged since it was last read, opened or
  // saved, or the user saved or discarded it when asked.
  bool text_may_be_replaced();
  // True when the bank's learning since it was last saved may be left: none, or the user
  // saved the bank or said to go on when asked.
  enum class BankLeaving { quit, load_another };
  bool bank_may_be_left(BankLeaving leaving);
  // Save Bank's dialog and the writing; false when the user cancelled.
  bool write_bank_to_chosen_file();
  // Loads a bank file, remembering it (by content) as in the bank.
  void load_bank_file(const QString& file_name, bool shipped);
  // Counts glyphs a pass learned as unsaved learning.
  void note_learned(int glyphs);
  // The title bar: the file the window works on, and whether text or bank holds changes
  // not saved.
  void update_title();
  // "Show Char" and the scan speed only where they act: in the exact reading.
  void show_reading_controls();
  void write_text(const QString& file_name);
  // Ends the program once the pass that kept a close request waiting has returned.
  void close_if_requested();

  // The passes: the locked window, the progress and Stop meanwhile.
  std::vector<QWidget*> pass_locked_controls() const;
  void begin_pass();
  void end_pass();
  // The engine's callbacks during a pass.
  void show_char_read(Char1252 ch);
  void ask_for_char(Char1252& ch, bool& skip, bool& stop);
  // Between glyphs: shows the progress and lets the window answer the user.
  void pass_progressed();
  // Shows the line the pass is on, once the pass knows the page's lines.
  void show_pass_progress();
  // Records the answer to the glyph asked about and ends the wait of ask_for_char().
  void answer(bool skip, bool stop);
  // Gives the window back after a learning pass.
  void end_learning();
  // Shows the glyph in hand within its word, the glyph framed.
  void show_glyph_word();
  // Shows the patterns of `ch` on the pattern strip from its `first` on, as many as fit.
  void show_pattern_strip(Char1252 ch, int first);
  QString bank_size_text() const;
  QString empty_bank_text() const;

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
  // The file the text was last opened from or saved to.
  QString text_file_name_;
  // The page and bank files read in this run, by their full names.
  QStringList loaded_sources_;
  // The page file shown, if the page came from one.
  QString page_file_name_;
  // The bank files in the bank since it was last cleared, by a digest of their content,
  // with their names: loading one of them again doubles its patterns. A bank saved counts
  // as in it.
  std::vector<std::pair<QByteArray, QString>> banks_in_bank_;
  // Glyphs learned since the bank was last saved or cleared.
  int unsaved_glyphs_ = 0;
  // The page file of several pages shown, and the page of it shown; none for a file of
  // one page.
  std::unique_ptr<PageFile> page_file_;
  int page_index_ = 0;

  // The running pass: its lock, its clock, the user's Stop, and the glyphs it has met.
  ControlLock pass_lock_;
  QElapsedTimer pass_clock_;
  QElapsedTimer events_clock_;
  bool stop_requested_ = false;
  bool reading_ = false;
  int pass_glyphs_ = 0;
  int learned_glyphs_ = 0;
  // The loop show_char_read() waits in for the slow motion of the scan speed.
  QEventLoop* pause_loop_ = nullptr;
  // The learning pass's question: waiting for the answer, and the answer.
  bool waiting_for_char_ = false;
  Char1252 answer_char_ = 0;
  bool answer_skip_ = false;
  bool answer_break_ = false;
  // The character the pattern strip shows, and its first pattern shown.
  Char1252 strip_char_ = 0;
  int strip_first_ = 0;
  // The loop ask_for_char() sleeps in while it waits for an answer.
  QEventLoop* answer_loop_ = nullptr;
  // The slow motion of the recognition pass, in milliseconds per character.
  int scan_delay_ = 0;
  // The last page Recognize read and what it read there, for Save As a searchable PDF.
  QImage read_page_;
  PageReading page_reading_;

  ScanSource scan_source_;
  // The devices last found, which the scan dialog offers until Source... looks again.
  std::vector<ScanDevice> known_sources_;
  std::unique_ptr<ScanJob> scan_job_;
  std::unique_ptr<SourceListing> source_listing_;
  ControlLock scan_lock_;
};

}  // namespace lexavo
