// The one window of Lexavo: the page, the recognised text and the bank's training.
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

#include "page_scanner.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QEventLoop;
class QFileDialog;
class QFontComboBox;
class QFrame;
class QLabel;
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

class TFormMain : public QMainWindow {
  Q_OBJECT
 public:
  // `program_folder` is where the default bank is looked for: the folder of the running
  // program unless given.
  explicit TFormMain(QString program_folder = {}, QWidget* parent = nullptr);
  ~TFormMain() override;

  // Shows one of the shared file dialogs and returns the chosen name, or an empty string
  // when the user cancels. Replaceable, so that the dialogs can be answered without a user.
  std::function<QString(QFileDialog& dialog)> RunFileDialog;
  // Shows the error that ended a handler. Replaceable like the dialogs.
  std::function<void(const QString& message)> ShowError;

  // --- Controls, under their design names -------------------------------------------
  QFrame* PanelTop;
  QToolButton* BtnRapid;
  QToolButton* BtnScanPage;
  QToolButton* BtnSelSrc;
  QToolButton* BtnLoadPage;
  QToolButton* BtnSavePage;
  QTabWidget* PageControl;

  QWidget* TabSheetRecog;
  QFrame* PanelImageTop;
  QToolButton* BtnZToFit;
  QToolButton* BtnZ100x100;
  QToolButton* BtnZPageW;
  QToolButton* BtnEvalPage;
  QLabel* Label4;
  QSlider* TrackBarDelay;
  QCheckBox* CheckBoxShowChar;
  QLabel* Label1;
  QFrame* Bevel1;
  PaintBox* PaintBoxChar;
  QLabel* Label3;
  QLabel* StaticTextChar;
  lexavo::ScrollBox* ScrollBox;
  ImageBox* ImagePage;

  QWidget* TabSheetText;
  QFrame* PanelTextTop;
  QToolButton* BtnOpenText;
  QToolButton* BtnSaveText;
  QFontComboBox* CBFontRich;
  QComboBox* CBColorRich;
  QComboBox* CBSizeRich;
  QToolButton* BtnFntBold;
  QToolButton* BtnFntItal;
  QToolButton* BtnFntUnde;
  QToolButton* BtnParLeft;
  QToolButton* BtnParCent;
  QToolButton* BtnParRigh;
  QToolButton* BtnElePunt;
  QTextEdit* RichEditText;

  QWidget* TabSheetLearn;
  QToolButton* BtnLoadBank;
  QToolButton* BtnClearBank;
  QToolButton* BtnSaveBank;
  QCheckBox* CheckBoxLearnFormat;
  QCheckBox* CheckBoxSlow;
  QToolButton* BtnLearnPage;
  QToolButton* BtnBrekC;
  QLabel* LabelTol;
  QSlider* TrackBarTol;
  QLabel* Label5;
  QFrame* Bevel3;
  PaintBox* PaintBoxChrarLearn;
  QLabel* Label2;
  QFrame* Bevel2;
  PaintBox* PaintBoxPatt;
  QLabel* Label6;
  QLabel* StaticTextCharLearn;
  QToolButton* BtnSkipC;
  QLabel* LabelStrGrid;
  CharGrid* StringGrid;

  QStatusBar* StatusBar;
  QFileDialog* OpenDialog;
  QFileDialog* SaveDialog;

  // --- Fields ---------------------------------------------------------------------
  std::unique_ptr<TRiraVURPageScanner> Scanner;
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
  void ScannerCharRead(TRiraVURPageScanner& sender, Char1252 ch);
  void BtnLearnPageClick();
  void ScannerLearnChar(TRiraVURPageScanner& sender, Char1252& ch, bool& skip, bool& stop);
  void StringGridSelectCell(int column, int row);
  void BtnSkipCClick();
  void BtnBrekCClick();
  void TrackBarTolChange();
  void BtnLoadBankClick();
  void BtnSaveBankClick();
  void BtnClearBankClick();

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
  void Bind(Sender* sender, Signal signal, void (TFormMain::*handler)());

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
};

}  // namespace lexavo
