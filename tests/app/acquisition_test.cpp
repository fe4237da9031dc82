// Scanning into the window from SANE's "test" pseudo-device (sane_test_config.h): "Aquire
// Page" with its dialog, "Rapid OCR" through to Save As, "Source...", no device, cancel
// and close in the middle of a page.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QProgressBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <optional>
#include <stdexcept>

#include "image_box.h"
#include "sane_test_config.h"
#include "scan_dialog.h"
#include "scroll_box.h"
#include "window_fixture.h"
#include "zoom.h"

using lexavo::ScanDevice;
using lexavo::ScanRequest;
using lexavo::MainWindow;
using lexavo::test_support::SaneTestConfig;
using lexavo::testing::WindowUnderTest;

Q_DECLARE_METATYPE(QImage::Format)

namespace {

// The fixture's page (80 x 100 mm) at 300 dots per inch.
constexpr QSize kPageAt300(944, 1181);

// A slow page: the device waits half a second after every 4 KiB it sends.
const QStringList kSlowDevice{"read-limit true", "read-limit-size 4096", "read-delay true",
                              "read-delay-duration 500000"};

QRect Fitted(const MainWindow& w) {
  const QImage& page = w.ImagePage->Picture();
  const auto b = lexavo::FitToWindowBounds(page.width(), page.height(), w.ScrollBox->width(), w.ScrollBox->height());
  return {b->left, b->top, b->width, b->height};
}

QStringList Names(const std::vector<ScanDevice>& devices) {
  QStringList names;
  for (const ScanDevice& device : devices) names << device.name;
  return names;
}

// What a scan that changes nothing must leave as it was.
struct WindowState {
  explicit WindowState(const MainWindow& w)
      : page(w.ImagePage->Picture()),
        geometry(w.ImagePage->geometry()),
        zoom_100(w.BtnZ100x100->isChecked()),
        tab(w.PageControl->currentWidget()),
        text(w.RichEditText->toPlainText()) {}
  bool operator==(const WindowState&) const = default;
  QImage page;
  QRect geometry;
  bool zoom_100;
  QWidget* tab;
  QString text;
};

void VerifyCommandsFree(const MainWindow& w) {
  QVERIFY(!w.ScanRunning());
  for (const QToolButton* button : {w.BtnRapid, w.BtnScanPage, w.BtnSelSrc, w.BtnLoadPage, w.BtnEvalPage,
                                    w.BtnLearnPage}) {
    QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
  }
  QVERIFY(w.ProgressScan->isHidden());
  QVERIFY(w.BtnScanCancel->isHidden());
}

}  // namespace

class AcquisitionTest : public QObject {
  Q_OBJECT

  // Every test starts with the built-in page in 100 % on the given sheet, and some text
  // in the text view.
  static void Prepare(WindowUnderTest& under_test, QWidget* sheet) {
    MainWindow& w = under_test.window;
    under_test.ShowSheet(w.TabSheetRecog);
    w.BtnZ100x100->click();
    w.RichEditText->setPlainText(QStringLiteral("what was read before"));
    w.PageControl->setCurrentWidget(sheet);
    // Unless a test answers it, the scan dialog must not appear: it would end in the error box.
    w.RunScanDialog = [](const std::vector<ScanDevice>&, const ScanRequest&) -> std::optional<ScanRequest> {
      throw std::logic_error("the scan dialog was shown");
    };
  }

  static void WaitForScanEnd(const MainWindow& w) { QTRY_VERIFY_WITH_TIMEOUT(!w.ScanRunning(), 60000); }

 private slots:
  void init() { SaneTestConfig::Instance().UseTestDevice(); }
  void cleanup() { SaneTestConfig::Instance().UseTestDevice(); }

  void AquirePageScansWhatTheDialogAsksForAndFits_data() {
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("bit_depth");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("the defaults: line art at 300 dpi") << 300 << 1 << kPageAt300 << QImage::Format_Mono;
    QTest::newRow("grey at 150 dpi") << 150 << 8 << QSize(472, 590) << QImage::Format_Grayscale8;
  }
  void AquirePageScansWhatTheDialogAsksForAndFits() {
    QFETCH(int, resolution);
    QFETCH(int, bit_depth);
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    Prepare(under_test, w.TabSheetText);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("what the user copied"));

    std::vector<ScanRequest> asked;
    QStringList offered;
    w.RunScanDialog = [&](const std::vector<ScanDevice>& devices, const ScanRequest& defaults) {
      offered = Names(devices);
      asked.push_back(defaults);
      ScanRequest chosen = defaults;
      chosen.device = QStringLiteral("test:1");
      chosen.resolution = resolution;
      chosen.bit_depth = bit_depth;
      return std::optional<ScanRequest>(chosen);
    };
    w.BtnScanPage->click();
    WaitForScanEnd(w);

    QCOMPARE(asked.size(), 1u);
    QCOMPARE(asked[0].resolution, 300);
    QCOMPARE(asked[0].bit_depth, 1);
    QVERIFY(!asked[0].hide_ui);
    QCOMPARE(offered, (QStringList{"test:0", "test:1"}));
    QVERIFY(under_test.errors.isEmpty());
    const QImage& page = w.ImagePage->Picture();
    QCOMPARE(page.size(), size);
    QCOMPARE(page.format(), format);
    QVERIFY(w.BtnZToFit->isChecked());
    QVERIFY(!w.BtnZ100x100->isChecked());
    QCOMPARE(w.ImagePage->geometry(), Fitted(w));
    QCOMPARE(w.PageControl->currentWidget(), w.TabSheetText);
    QCOMPARE(w.RichEditText->toPlainText(), QStringLiteral("what was read before"));
    QVERIFY(under_test.dialogs.empty());
    // The device chosen in the dialog is the source from now on.
    QCOMPARE(w.Sources().SelectedSource(), QStringLiteral("test:1"));
    QVERIFY2(w.StatusBar->currentMessage().contains("test:1"), qPrintable(w.StatusBar->currentMessage()));
    QCOMPARE(clipboard->text(), QStringLiteral("what the user copied"));
    VerifyCommandsFree(w);
  }

  void AquirePageCancelledInItsDialogChangesNothing() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    Prepare(under_test, w.TabSheetRecog);
    const WindowState before(w);
    int shown = 0;
    w.RunScanDialog = [&](const std::vector<ScanDevice>&, const ScanRequest&) -> std::optional<ScanRequest> {
      ++shown;
      return std::nullopt;
    };
    w.BtnScanPage->click();
    WaitForScanEnd(w);
    QCOMPARE(shown, 1);
    QVERIFY(WindowState(w) == before);
    QVERIFY(under_test.errors.isEmpty());
    VerifyCommandsFree(w);
  }

  void RapidOcrEndsOnTheTextViewWithTheRecognisedText() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    Prepare(under_test, w.TabSheetLearn);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("what the user copied"));

    w.BtnRapid->click();  // Save As is answered with cancel (no chosen file)
    WaitForScanEnd(w);

    QVERIFY(under_test.errors.isEmpty());
    const QImage& page = w.ImagePage->Picture();
    QCOMPARE(page.size(), kPageAt300);
    QCOMPARE(page.format(), QImage::Format_Mono);
    QVERIFY(w.BtnZToFit->isChecked());
    QCOMPARE(w.ImagePage->geometry(), Fitted(w));
    QCOMPARE(w.PageControl->currentWidget(), w.TabSheetText);
    QCOMPARE(under_test.dialogs.size(), 1u);
    QCOMPARE(under_test.dialogs[0].mode, QFileDialog::AcceptSave);
    QCOMPARE(under_test.dialogs[0].default_suffix, QStringLiteral("RTF"));
    // The text stays, unsaved: what Recognize gives for the scanned page.
    const QString text = w.RichEditText->toPlainText();
    QVERIFY(text != QStringLiteral("what was read before"));
    QVERIFY(!text.isEmpty());
    w.BtnEvalPageClick();
    QCOMPARE(w.RichEditText->toPlainText(), text);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
    QCOMPARE(clipboard->text(), QStringLiteral("what the user copied"));
    VerifyCommandsFree(w);
  }

  void SourceListsTheDevicesAndRemembersTheChoice() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    Prepare(under_test, w.TabSheetRecog);
    QStringList offered;
    QStringList current;
    std::optional<QString> answer = QStringLiteral("test:1");
    w.RunSourceDialog = [&](const std::vector<ScanDevice>& devices, const QString& chosen_before) {
      offered = Names(devices);
      current << chosen_before;
      return answer;
    };
    w.BtnSelSrc->click();
    QTRY_COMPARE(current.size(), 1);
    WaitForScanEnd(w);
    QCOMPARE(offered, (QStringList{"test:0", "test:1"}));
    QCOMPARE(w.Sources().SelectedSource(), QStringLiteral("test:1"));

    // Cancelling the chooser keeps the choice, and the next scan uses it.
    answer = std::nullopt;
    w.BtnSelSrc->click();
    QTRY_COMPARE(current.size(), 2);
    WaitForScanEnd(w);
    QCOMPARE(current[1], QStringLiteral("test:1"));
    QCOMPARE(w.Sources().SelectedSource(), QStringLiteral("test:1"));
    w.BtnRapid->click();
    WaitForScanEnd(w);
    QVERIFY2(w.StatusBar->currentMessage().contains("test:1"), qPrintable(w.StatusBar->currentMessage()));
    QVERIFY(under_test.errors.isEmpty());
    VerifyCommandsFree(w);
  }

  void WithoutADeviceTheCommandsChangeNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Aquire Page") << QStringLiteral("BtnScanPage");
    QTest::newRow("Rapid OCR") << QStringLiteral("BtnRapid");
    QTest::newRow("Source...") << QStringLiteral("BtnSelSrc");
  }
  void WithoutADeviceTheCommandsChangeNothing() {
    QFETCH(QString, button);
    SaneTestConfig::Instance().UseNoDevice();
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    Prepare(under_test, w.TabSheetRecog);
    int chooser_shown = 0;
    w.RunSourceDialog = [&](const std::vector<ScanDevice>&, const QString&) -> std::optional<QString> {
      ++chooser_shown;
      return std::nullopt;
    };
    const WindowState before(w);

    w.PanelTop->findChild<QToolButton*>(button)->click();
    WaitForScanEnd(w);

    QVERIFY(WindowState(w) == before);
    QVERIFY(under_test.errors.isEmpty());
    QVERIFY(under_test.dialogs.empty());
    QCOMPARE(chooser_shown, 0);
    QVERIFY2(w.StatusBar->currentMessage().contains("No scanner found"), qPrintable(w.StatusBar->currentMessage()));
    QVERIFY(w.Sources().SelectedSource().isEmpty());
    VerifyCommandsFree(w);
  }

  void CancelInTheMiddleLeavesTheOldPage() {
    SaneTestConfig::Instance().UseTestDevice(kSlowDevice);
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    Prepare(under_test, w.TabSheetRecog);
    const WindowState before(w);

    w.BtnRapid->click();
    QTRY_VERIFY_WITH_TIMEOUT(w.ProgressScan->value() > 0, 30000);  // some of the page has come
    QVERIFY(w.ScanRunning());
    QVERIFY(w.BtnScanCancel->isVisible());
    // No second scan and no pass meanwhile.
    for (const QToolButton* locked : {w.BtnRapid, w.BtnScanPage, w.BtnSelSrc, w.BtnLoadPage, w.BtnEvalPage,
                                      w.BtnLearnPage}) {
      QVERIFY2(!locked->isEnabled(), qPrintable(locked->objectName()));
    }
    w.BtnScanPageClick();  // ignored; else its dialog would end in the error box

    w.BtnScanCancel->click();
    WaitForScanEnd(w);
    QVERIFY(WindowState(w) == before);
    QVERIFY(under_test.errors.isEmpty());
    QVERIFY(under_test.dialogs.empty());
    QCOMPARE(w.StatusBar->currentMessage(), QStringLiteral("Scanning cancelled."));
    VerifyCommandsFree(w);
  }

  void ClosingTheWindowDuringAScanCancelsIt() {
    SaneTestConfig::Instance().UseTestDevice(kSlowDevice);
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    Prepare(under_test, w.TabSheetRecog);
    const WindowState before(w);
    w.BtnRapid->click();
    QTRY_VERIFY_WITH_TIMEOUT(w.ProgressScan->value() > 0, 30000);

    QVERIFY(w.close());
    QVERIFY(!w.ScanRunning());
    QTest::qWait(50);  // any late word of the job must not reach the window
    QVERIFY(WindowState(w) == before);
    QVERIFY(under_test.errors.isEmpty());
    // SANE is free again.
    SaneTestConfig::Instance().UseTestDevice();
    ScanRequest request;
    request.resolution = 50;
    QVERIFY(lexavo::ScanSource().AcquirePage(request).Ok());
  }

  void TheScanDialogStartsAtLineArtAnd300Dpi() {
    const std::vector<ScanDevice> devices{{"test:0", "Noname", "frontend-tester", "virtual device"},
                                          {"test:1", "Noname", "frontend-tester", "virtual device"}};
    ScanRequest defaults;
    defaults.device = QStringLiteral("test:1");
    lexavo::ScanDialog dialog(devices, defaults);
    QCOMPARE(dialog.Device->count(), 2);
    QCOMPARE(dialog.Mode->currentText(), QStringLiteral("Line art"));
    QCOMPARE(dialog.Resolution->value(), 300);
    ScanRequest request = dialog.Request();
    QCOMPARE(request.device, QStringLiteral("test:1"));
    QCOMPARE(request.bit_depth, 1);
    QCOMPARE(request.resolution, 300);
    QVERIFY(!request.hide_ui);

    dialog.Mode->setCurrentIndex(dialog.Mode->findText(QStringLiteral("Grey")));
    dialog.Resolution->setValue(150);
    request = dialog.Request();
    QCOMPARE(request.bit_depth, 8);
    QCOMPARE(request.resolution, 150);

    // An unknown device falls back to the first listed.
    defaults.device = QStringLiteral("gone:0");
    QCOMPARE(lexavo::ScanDialog(devices, defaults).Request().device, QStringLiteral("test:0"));
  }
};

int main(int argc, char** argv) {
  SaneTestConfig::Instance();  // before any sane_init of this process
  QApplication app(argc, argv);
  AcquisitionTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "acquisition_test.moc"
