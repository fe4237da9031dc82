// The one window of Lexavo: the page, the recognised text and the bank's training.
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "page_scanner.h"
#include "scan_source.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QEventLoop;
class QFileDialog;
class QFontComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QSlider;
class QStatusBar;
class QTabWidget;
class QTextEdit;
class QToolButton;

namespace lexavo {

class CharGrid;
class ImageBox;
class PaintBox;
class ScrollBox;
class SourceListing;
struct SourceList;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // `program_folder` is where the default bank is looked for: the folder of the running
  // program unless given.
  explicit MainWindow(QString program_folder = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Shows one of the shared file dialogs and returns the chosen name, or an empty string
  // when the user cancels. Replaceable, so that the dialogs can be answered without a user.
  std::function<QString(QFileDialog& dialog)> RunFileDialog;
  // Shows the error that ended a handler. Replaceable like the dialogs.
  std::function<void(const QString& message)> ShowError;

  // --- Controls, under their design names -------------------------------------------
  QFrame* PanelTop = nullptr;
  QToolButton* BtnRapid = nullptr;
  QToolButton* BtnScanPage = nullptr;
  QToolButton* BtnSelSrc = nullptr;
  QToolButton* BtnLoadPage = nullptr;
  QToolButton* BtnSavePage = nullptr;
  QTabWidget* PageControl = nullptr;

  QWidget* TabSheetRecog = nullptr;
  QFrame* PanelImageTop = nullptr;
  QToolButton* BtnZToFit = nullptr;
  QToolButton* BtnZ100x100 = nullptr;
  QToolButton* BtnZPageW = nullptr;
  QToolButton* BtnEvalPage = nullptr;
  QLabel* Label4 = nullptr;
  QSlider* TrackBarDelay = nullptr;
  QCheckBox* CheckBoxShowChar = nullptr;
  QLabel* Label1 = nullptr;
  QFrame* Bevel1 = nullptr;
  PaintBox* PaintBoxChar = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* StaticTextChar = nullptr;
  lexavo::ScrollBox* ScrollBox = nullptr;
  ImageBox* ImagePage = nullptr;

  QWidget* TabSheetText = nullptr;
  QFrame* PanelTextTop = nullptr;
  QToolButton* BtnOpenText = nullptr;
  QToolButton* BtnSaveText = nullptr;
  QFontComboBox* CBFontRich = nullptr;
  QComboBox* CBColorRich = nullptr;
  QComboBox* CBSizeRich = nullptr;
  QToolButton* BtnFntBold = nullptr;
  QToolButton* BtnFntItal = nullptr;
  QToolButton* BtnFntUnde = nullptr;
  QToolButton* BtnParLeft = nullptr;
  QToolButton* BtnParCent = nullptr;
  QToolButton* BtnParRigh = nullptr;
  QToolButton* BtnElePunt = nullptr;
  QTextEdit* RichEditText = nullptr;

  QWidget* TabSheetLearn = nullptr;
  QToolButton* BtnLoadBank = nullptr;
  QToolButton* BtnClearBank = nullptr;
  QToolButton* BtnSaveBank = nullptr;
  QCheckBox* CheckBoxLearnFormat = nullptr;
  QCheckBox* CheckBoxSlow = nullptr;
  QToolButton* BtnLearnPage = nullptr;
  QToolButton* BtnBrekC = nullptr;
  QLabel* LabelTol = nullptr;
  QSlider* TrackBarTol = nullptr;
  QLabel* Label5 = nullptr;
  QFrame* Bevel3 = nullptr;
  PaintBox* PaintBoxChrarLearn = nullptr;
  QLabel* Label2 = nullptr;
  QFrame* Bevel2 = nullptr;
  PaintBox* PaintBoxPatt = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* StaticTextCharLearn = nullptr;
  QToolButton* BtnSkipC = nullptr;
  QLabel* LabelStrGrid = nullptr;
  CharGrid* StringGrid = nullptr;

  QStatusBar* StatusBar = nullptr;
  QFileDialog* OpenDialog = nullptr;
  QFileDialog* SaveDialog = nullptr;

  // --- Fields ---------------------------------------------------------------------
  std::unique_ptr<PageScanner> Scanner;
  bool WaitingForChar = false;
  bool SkipChar = false;
  bool BreakLearning = false;
  std::int32_t ScanDelay = 0;

  // --- The window as a whole ------------------------------------------------------------
  void FormCreate();
  void FormShow();
  void FormDestroy();
  void AppHint(const QString& hint);

  // --- Page view -------------------------------------------------------------------------
  void BtnLoadPageClick();
  void BtnSavePageClick();
  void BtnZToFitClick();
  void BtnZ100x100Click();
  void BtnZPageWClick();
  void FormResize();

  // --- Recognition and training ----------------------------------------------------
  void BtnEvalPageClick();
  void ScannerCharRead(PageScanner& sender, Char1252 ch);
  void BtnLearnPageClick();
  void ScannerLearnChar(PageScanner& sender, Char1252& ch, bool& skip, bool& stop);
  void StringGridSelectCell(int column, int row);
  void BtnSkipCClick();
  void BtnBrekCClick();
  void TrackBarTolChange();
  void BtnLoadBankClick();
  void BtnSaveBankClick();
  void BtnClearBankClick();

  // --- Text view -------------------------------------------------------------------------
  void CBFontRichChange();
  void CBColorRichChange();
  void CBSizeRichChange();
  // The style of bold, italic and underline, for all three buttons.
  void BtnFntBoldClick();
  // The alignment, for all three alignment buttons.
  void BtnParLeftClick();
  void BtnElePuntClick();
  // Shows the format at the caret on the toolbar.
  void RichEditTextSelectionChange();
  void BtnOpenTextClick();
  void BtnSaveTextClick();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Building the controls of the design, one part of the window each.
  void CreateToolPanel(QWidget* parent);
  void CreateRecognizeSheet();
  void CreateTextViewSheet();
  void CreateLearnSheet();
  void CreateDialogs();
  void BindHandlers();

  // Runs a handler; an error it raises ends it and is shown, and the program goes on.
  // Every handler of the window is run through here.
  void Guard(const std::function<void()>& handler);
  // Connects a signal to a handler run through Guard.
  template <typename Sender, typename Signal>
  void Bind(Sender* sender, Signal signal, void (MainWindow::*handler)());

  // Loads a page file into the page image and fits it to the window.
  void LoadPage(const QString& file_name);
  // Empties the dialog's file name, sets its filters and default extension, and runs it.
  QString ChooseFile(QFileDialog& dialog, const QString& filter, const QString& default_suffix = {});
  // Ends the program once the pass that kept a close request waiting has returned.
  void CloseIfRequested();
  // Ends the wait of ScannerLearnChar once an answer has set the flags.
  void WakeAnswerWait();
  // Gives the window back after a learning pass.
  void EndLearning();

  QString program_folder_;
  QButtonGroup* zoom_group_ = nullptr;
  QButtonGroup* alignment_group_ = nullptr;
  bool shown_ = false;
  bool close_requested_ = false;
  // The loop ScannerLearnChar sleeps in while it waits for an answer.
  QEventLoop* answer_loop_ = nullptr;

  // --- Scanner acquisition ------------------------------------------------------------
 public:
  // The scanner's own dialog of "Aquire Page": the devices found and the request to start
  // from; no request when the user cancels. Replaceable like the file dialogs.
  std::function<std::optional<ScanRequest>(const std::vector<ScanDevice>& devices, const ScanRequest& defaults)>
      RunScanDialog;
  // The chooser of "Source...": the devices found and the current choice; the chosen
  // device's name, or nothing when the user cancels. Replaceable.
  std::function<std::optional<QString>(const std::vector<ScanDevice>& devices, const QString& current)>
      RunSourceDialog;

  // Shown in the status bar while a page arrives.
  QProgressBar* ProgressScan = nullptr;
  QToolButton* BtnScanCancel = nullptr;

  void BtnSelSrcClick();
  void BtnScanPageClick();
  void BtnRapidClick();
  // Ends a running scan without a page: the window stays as it was.
  void BtnScanCancelClick();

  // The scanner the window scans from; the chosen source is kept here while the program runs.
  ScanSource& Sources() { return scan_source_; }
  // From a scan command until its page has arrived, or it was cancelled or failed.
  bool ScanRunning() const { return scan_locked_; }

 private:
  // The progress shown while a page arrives, and the dialogs' usual forms.
  void CreateAcquisition();
  // Scans one page off the window's thread: with the scanner's dialog first unless
  // `HideUI`. When the page has arrived it goes into the page image and `then` runs; a
  // cancelled or failed scan changes nothing but the status bar.
  void AcquirePage(bool HideUI, int Resolution, int BitDepth, std::function<void()> then);
  // Asks SANE for its devices off the window's thread; `then` gets them, or the status bar
  // says why there are none and the window is given back.
  void ListSourcesThen(std::function<void(const std::vector<ScanDevice>& devices)> then);
  void StartScanJob(const ScanRequest& request, std::function<void()> then);
  void ScanProgressed(const ScanProgress& progress);
  // Locks the commands that must not start while the scanner is in use, and gives them back.
  void LockForScan();
  void UnlockAfterScan();
  // Ends the scan at once, waiting for its thread (the window is closing).
  void AbandonScan();

  ScanSource scan_source_;
  std::unique_ptr<ScanJob> scan_job_;
  std::unique_ptr<SourceListing> source_listing_;
  bool scan_locked_ = false;
  // The controls locked for a scan, with whether each was enabled before.
  std::vector<std::pair<QWidget*, bool>> scan_locked_controls_;
};

}  // namespace lexavo
