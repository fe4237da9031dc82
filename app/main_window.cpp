// The window as a whole: building, start, stop, hints, and the one place where the errors
// of every handler end up.
#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTableWidgetItem>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "char_grid.h"
#include "design_fonts.h"
#include "qt_platform.h"
#include "scroll_box.h"
#include "source_listing.h"

namespace lexavo {

MainWindow::MainWindow(QString program_folder, QWidget* parent)
    : QMainWindow(parent),
      program_folder_(program_folder.isEmpty() ? QCoreApplication::applicationDirPath() : std::move(program_folder)) {
  RunFileDialog = [](QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  ShowError = [this](const QString& message) {
    QMessageBox::critical(this, QGuiApplication::applicationDisplayName(), message);
  };

  RegisterFontSubstitutes();
  setObjectName(QStringLiteral("FormMain"));
  setWindowTitle(QStringLiteral("Lexavo  V 1.0"));
  setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));

  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateToolPanel(client);
  layout->addWidget(PanelTop);
  PageControl = new QTabWidget(client);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(PageControl, 1);
  CreateRecognizeSheet();
  CreateTextViewSheet();
  CreateLearnSheet();
  PageControl->setCurrentWidget(TabSheetRecog);
  setCentralWidget(client);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  setStatusBar(StatusBar);
  CreateDialogs();
  CreateAcquisition();

  resize(640, 480);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  // A page file dropped on the window loads like Load Page.
  setAcceptDrops(true);

  FormCreate();
  BindHandlers();
  ScrollBox->installEventFilter(this);
}

MainWindow::~MainWindow() { FormDestroy(); }

void MainWindow::FormCreate() {
  // The hint handler is event(): Qt reports the long hint of the control under the mouse
  // as a status tip.
  Scanner = std::make_unique<PageScanner>();
  Scanner->on_learn_char = [this](PageScanner& sender, Char1252& ch, bool& skip, bool& stop) {
    ScannerLearnChar(sender, ch, skip, stop);
  };
  Scanner->on_char_read = [this](PageScanner& sender, Char1252 ch) { ScannerCharRead(sender, ch); };
  Scanner->on_process_messages = ProcessPendingMessages;
  for (int row = 0; row < StringGrid->rowCount(); ++row) {
    for (int column = 0; column < StringGrid->columnCount(); ++column) {
      auto* cell = new QTableWidgetItem(QStringFromChar(static_cast<Char1252>(32 + 32 * row + column)));
      cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      cell->setTextAlignment(Qt::AlignCenter);
      StringGrid->setItem(row, column, cell);
    }
  }
}

void MainWindow::FormShow() {
  const QString bank = QDir(program_folder_).filePath(QStringLiteral("Default.OCR"));
  if (QFileInfo(bank).isFile()) Scanner->load_bank(QFile::encodeName(bank).toStdString());
}

void MainWindow::FormDestroy() { Scanner.reset(); }

void MainWindow::AppHint(const QString& hint) { StatusBar->showMessage(hint); }

template <typename Sender, typename Signal>
void MainWindow::Bind(Sender* sender, Signal signal, void (MainWindow::*handler)()) {
  connect(sender, signal, this, [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
}

void MainWindow::BindHandlers() {
  Bind(BtnRapid, &QToolButton::clicked, &MainWindow::BtnRapidClick);
  Bind(BtnScanPage, &QToolButton::clicked, &MainWindow::BtnScanPageClick);
  Bind(BtnSelSrc, &QToolButton::clicked, &MainWindow::BtnSelSrcClick);
  Bind(BtnScanCancel, &QToolButton::clicked, &MainWindow::BtnScanCancelClick);
  Bind(BtnLoadPage, &QToolButton::clicked, &MainWindow::BtnLoadPageClick);
  Bind(BtnSavePage, &QToolButton::clicked, &MainWindow::BtnSavePageClick);
  Bind(BtnZToFit, &QToolButton::clicked, &MainWindow::BtnZToFitClick);
  Bind(BtnZ100x100, &QToolButton::clicked, &MainWindow::BtnZ100x100Click);
  Bind(BtnZPageW, &QToolButton::clicked, &MainWindow::BtnZPageWClick);
  Bind(BtnEvalPage, &QToolButton::clicked, &MainWindow::BtnEvalPageClick);
  Bind(BtnLearnPage, &QToolButton::clicked, &MainWindow::BtnLearnPageClick);
  Bind(BtnSkipC, &QToolButton::clicked, &MainWindow::BtnSkipCClick);
  Bind(BtnBrekC, &QToolButton::clicked, &MainWindow::BtnBrekCClick);
  Bind(TrackBarTol, &QSlider::valueChanged, &MainWindow::TrackBarTolChange);
  Bind(BtnLoadBank, &QToolButton::clicked, &MainWindow::BtnLoadBankClick);
  Bind(BtnSaveBank, &QToolButton::clicked, &MainWindow::BtnSaveBankClick);
  Bind(BtnClearBank, &QToolButton::clicked, &MainWindow::BtnClearBankClick);
  connect(StringGrid, &CharGrid::SelectCell, this,
          [this](int column, int row) { Guard([&] { StringGridSelectCell(column, row); }); });

  // The text view. The boxes answer a pick by the user only, and the buttons a click, so
  // that the toolbar can be set from the caret without running them.
  Bind(CBFontRich, &QComboBox::activated, &MainWindow::CBFontRichChange);
  Bind(CBColorRich, &QComboBox::activated, &MainWindow::CBColorRichChange);
  Bind(CBSizeRich, &QComboBox::activated, &MainWindow::CBSizeRichChange);
  for (QToolButton* style : {BtnFntBold, BtnFntItal, BtnFntUnde}) {
    Bind(style, &QToolButton::clicked, &MainWindow::BtnFntBoldClick);
  }
  for (QToolButton* alignment : {BtnParLeft, BtnParCent, BtnParRigh}) {
    Bind(alignment, &QToolButton::clicked, &MainWindow::BtnParLeftClick);
  }
  Bind(BtnElePunt, &QToolButton::clicked, &MainWindow::BtnElePuntClick);
  Bind(RichEditText, &QTextEdit::cursorPositionChanged, &MainWindow::RichEditTextSelectionChange);
  Bind(RichEditText, &QTextEdit::selectionChanged, &MainWindow::RichEditTextSelectionChange);
  Bind(BtnOpenText, &QToolButton::clicked, &MainWindow::BtnOpenTextClick);
  Bind(BtnSaveText, &QToolButton::clicked, &MainWindow::BtnSaveTextClick);
}

void MainWindow::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
  } catch (...) {
    ShowError(QStringLiteral("An unknown error ended the command."));
  }
  CloseIfRequested();
}

void MainWindow::CloseIfRequested() {
  if (!close_requested_ || (Scanner && Scanner->busy())) return;
  close_requested_ = false;
  close();
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    AppHint(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  Guard([this] { FormShow(); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The window's size reaches the page view through the scroll box, which Qt lays out
  // only once it is shown: its own resize is when the zoom can be applied anew.
  if (watched == ScrollBox && event->type() == QEvent::Resize) Guard([this] { FormResize(); });
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A scan in progress ends without its page: nothing of it is wanted once the window goes.
  AbandonScan();
  // A pass is running underneath (it lets Qt handle events): the window stays until the
  // pass has returned, and then closes.
  if (Scanner && Scanner->busy()) {
    close_requested_ = true;
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

}  // namespace lexavo
