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

#include "app/image_box.h"
#include "tests/io/sane_test_config.h"
#include "app/scan_dialog.h"
#include "app/scroll_box.h"
#include "tests/app/window_fixture.h"
#include "app/zoom.h"

using lexavo::MainWindow;
using lexavo::MainWindowControls;
using lexavo::ScanDevice;
using lexavo::ScanRequest;
using lexavo::test_support::SaneTestConfig;
using lexavo::test_support::LearnFormatted;
using lexavo::test_support::WindowFixture;

Q_DECLARE_METATYPE(QImage::Format)

namespace {

// The fixture's page (80 x 100 mm) at 300 dots per inch.
constexpr QSize kPageAt300(944, 1181);

// A slow page: the device waits half a second after every 4 KiB it sends.
const QStringList kSlowDevice{"read-limit true", "read-limit-size 4096", "read-delay true",
                              "read-delay-duration 500000"};

QRect Fitted(const MainWindow& w) {
  const lexavo::MainWindowControls& ui = w.controls();
  const QImage& page = ui.page_image->Picture();
  const auto b =
      lexavo::FitToWindowBounds(page.width(), page.height(), ui.page_scroll->width(), ui.page_scroll->height());
  return {b->left, b->top, b->width, b->height};
}

QStringList Names(const std::vector<ScanDevice>& devices) {
  QStringList names;
  for (const ScanDevice& device : devices) names << device.name;
  return names;
}

// What a scan that changes nothing must leave as it was.
struct WindowState {
  explicit WindowState(const lexavo::MainWindowControls& ui)
      : page(ui.page_image->Picture()),
        geometry(ui.page_image->geometry()),
        zoom_100(ui.zoom_actual_size_button->isChecked()),
        tab(ui.sheets->currentWidget()),
        text(ui.text_edit->toPlainText()) {}
  bool operator==(const WindowState&) const = default;
  QImage page;
  QRect geometry;
  bool zoom_100;
  QWidget* tab;
  QString text;
};

void VerifyCommandsFree(const MainWindow& w) {
  const lexavo::MainWindowControls& ui = w.controls();
  QVERIFY(!w.scan_running());
  for (const QToolButton* button : {ui.rapid_ocr_button, ui.acquire_page_button, ui.source_button, ui.load_page_button,
                                    ui.recognize_button, ui.begin_learning_button}) {
    QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
  }
  QVERIFY(ui.scan_progress->isHidden());
  QVERIFY(ui.scan_cancel_button->isHidden());
}

}  // namespace

class AcquisitionTest : public QObject {
  Q_OBJECT

  // Every test starts with the built-in page in 100 % on the given sheet, and some text
  // in the text view.
  static void Prepare(WindowFixture& f, QWidget* sheet) {
    const MainWindowControls& ui = f.ui;
    // A bank to read with, so that Rapid OCR does not refuse.
    LearnFormatted(f.window, {"AAA"});
    ui.page_image->SetPicture(QImage(QStringLiteral(":/sample_sheet.bmp")));
    f.ShowSheet(ui.recognize_sheet);
    ui.zoom_actual_size_button->click();
    ui.text_edit->setPlainText(QStringLiteral("what was read before"));
    ui.text_edit->document()->setModified(false);
    ui.sheets->setCurrentWidget(sheet);
    // Unless a test answers it, the scan dialog must not appear: it would end in the error box.
    f.window.run_scan_dialog = [](const std::vector<ScanDevice>&, const ScanRequest&) -> std::optional<ScanRequest> {
      throw std::logic_error("the scan dialog was shown");
    };
  }

  static void WaitForScanEnd(const MainWindow& w) { QTRY_VERIFY_WITH_TIMEOUT(!w.scan_running(), 60000); }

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
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    Prepare(f, ui.text_sheet);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("what the user copied"));

    std::vector<ScanRequest> asked;
    QStringList offered;
    f.window.run_scan_dialog = [&](const std::vector<ScanDevice>& devices, const ScanRequest& defaults) {
      offered = Names(devices);
      asked.push_back(defaults);
      ScanRequest chosen = defaults;
      chosen.device = QStringLiteral("test:1");
      chosen.resolution = resolution;
      chosen.bit_depth = bit_depth;
      return std::optional<ScanRequest>(chosen);
    };
    ui.acquire_page_button->click();
    WaitForScanEnd(f.window);

    QCOMPARE(asked.size(), 1u);
    QCOMPARE(asked[0].resolution, 300);
    QCOMPARE(asked[0].bit_depth, 1);
    QVERIFY(!asked[0].hide_ui);
    QCOMPARE(offered, (QStringList{"test:0", "test:1"}));
    QVERIFY(f.errors.isEmpty());
    const QImage& page = ui.page_image->Picture();
    QCOMPARE(page.size(), size);
    QCOMPARE(page.format(), format);
    QVERIFY(ui.zoom_fit_button->isChecked());
    QVERIFY(!ui.zoom_actual_size_button->isChecked());
    QCOMPARE(ui.page_image->geometry(), Fitted(f.window));
    QCOMPARE(ui.sheets->currentWidget(), ui.text_sheet);
    QCOMPARE(ui.text_edit->toPlainText(), QStringLiteral("what was read before"));
    QVERIFY(f.dialogs.empty());
    // The device chosen in the dialog is the source from now on.
    QCOMPARE(f.window.sources().SelectedSource(), QStringLiteral("test:1"));
    QVERIFY2(ui.status_bar->currentMessage().contains("test:1"), qPrintable(ui.status_bar->currentMessage()));
    QCOMPARE(clipboard->text(), QStringLiteral("what the user copied"));
    VerifyCommandsFree(f.window);
  }

  void AquirePageCancelledInItsDialogChangesNothing() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    Prepare(f, ui.recognize_sheet);
    const WindowState before(ui);
    int shown = 0;
    f.window.run_scan_dialog = [&](const std::vector<ScanDevice>&, const ScanRequest&) -> std::optional<ScanRequest> {
      ++shown;
      return std::nullopt;
    };
    ui.acquire_page_button->click();
    WaitForScanEnd(f.window);
    QCOMPARE(shown, 1);
    QVERIFY(WindowState(ui) == before);
    QVERIFY(f.errors.isEmpty());
    VerifyCommandsFree(f.window);
  }

  void RapidOcrEndsOnTheTextViewWithTheRecognisedText() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    Prepare(f, ui.learn_sheet);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("what the user copied"));

    ui.rapid_ocr_button->click();  // Save As is answered with cancel (no chosen file)
    WaitForScanEnd(f.window);

    QVERIFY(f.errors.isEmpty());
    const QImage& page = ui.page_image->Picture();
    QCOMPARE(page.size(), kPageAt300);
    QCOMPARE(page.format(), QImage::Format_Mono);
    QVERIFY(ui.zoom_fit_button->isChecked());
    QCOMPARE(ui.page_image->geometry(), Fitted(f.window));
    QCOMPARE(ui.sheets->currentWidget(), ui.text_sheet);
    QCOMPARE(f.dialogs.size(), 1u);
    QCOMPARE(f.dialogs[0].mode, QFileDialog::AcceptSave);
    QCOMPARE(f.dialogs[0].default_suffix, QStringLiteral("RTF"));
    // The text stays, unsaved: what Recognize gives for the scanned page (the test
    // device's checkerboard is a picture to text reading, which reads it as nothing).
    const QString text = ui.text_edit->toPlainText();
    QVERIFY(text != QStringLiteral("what was read before"));
    ui.recognize_button->click();
    QCOMPARE(ui.text_edit->toPlainText(), text);
    QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files), QStringList());
    QCOMPARE(clipboard->text(), QStringLiteral("what the user copied"));
    VerifyCommandsFree(f.window);
  }

  void SourceListsTheDevicesAndRemembersTheChoice() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    Prepare(f, ui.recognize_sheet);
    QStringList offered;
    QStringList current;
    std::optional<QString> answer = QStringLiteral("test:1");
    f.window.run_source_dialog = [&](const std::vector<ScanDevice>& devices, const QString& chosen_before) {
      offered = Names(devices);
      current << chosen_before;
      return answer;
    };
    ui.source_button->click();
    QTRY_COMPARE(current.size(), 1);
    WaitForScanEnd(f.window);
    QCOMPARE(offered, (QStringList{"test:0", "test:1"}));
    QCOMPARE(f.window.sources().SelectedSource(), QStringLiteral("test:1"));

    // Cancelling the chooser keeps the choice, and the next scan uses it.
    answer = std::nullopt;
    ui.source_button->click();
    QTRY_COMPARE(current.size(), 2);
    WaitForScanEnd(f.window);
    QCOMPARE(current[1], QStringLiteral("test:1"));
    QCOMPARE(f.window.sources().SelectedSource(), QStringLiteral("test:1"));
    QStringList messages;
    QObject::connect(ui.status_bar, &QStatusBar::messageChanged, [&](const QString& message) { messages << message; });
    ui.rapid_ocr_button->click();
    WaitForScanEnd(f.window);
    QVERIFY2(!messages.filter("test:1").isEmpty(), qPrintable(messages.join(u'|')));
    QVERIFY(f.errors.isEmpty());
    VerifyCommandsFree(f.window);
  }

  void WithoutADeviceTheCommandsChangeNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Aquire Page") << QStringLiteral("acquirePageButton");
    QTest::newRow("Rapid OCR") << QStringLiteral("rapidOcrButton");
    QTest::newRow("Source...") << QStringLiteral("sourceButton");
  }
  void WithoutADeviceTheCommandsChangeNothing() {
    QFETCH(QString, button);
    SaneTestConfig::Instance().UseNoDevice();
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    Prepare(f, ui.recognize_sheet);
    int chooser_shown = 0;
    f.window.run_source_dialog = [&](const std::vector<ScanDevice>&, const QString&) -> std::optional<QString> {
      ++chooser_shown;
      return std::nullopt;
    };
    const WindowState before(ui);

    ui.tool_panel->findChild<QToolButton*>(button)->click();
    WaitForScanEnd(f.window);

    QVERIFY(WindowState(ui) == before);
    QVERIFY(f.errors.isEmpty());
    QVERIFY(f.dialogs.empty());
    QCOMPARE(chooser_shown, 0);
    QVERIFY2(ui.status_bar->currentMessage().contains("No scanner found"), qPrintable(ui.status_bar->currentMessage()));
    QVERIFY(f.window.sources().SelectedSource().isEmpty());
    VerifyCommandsFree(f.window);
  }

  void CancelInTheMiddleLeavesTheOldPage() {
    SaneTestConfig::Instance().UseTestDevice(kSlowDevice);
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    Prepare(f, ui.recognize_sheet);
    const WindowState before(ui);

    ui.rapid_ocr_button->click();
    QTRY_VERIFY_WITH_TIMEOUT(ui.scan_progress->value() > 0, 30000);  // some of the page has come
    QVERIFY(f.window.scan_running());
    QVERIFY(ui.scan_cancel_button->isVisible());
    // No second scan and no pass meanwhile.
    for (const QToolButton* locked : {ui.rapid_ocr_button, ui.acquire_page_button, ui.source_button,
                                      ui.load_page_button, ui.recognize_button, ui.begin_learning_button}) {
      QVERIFY2(!locked->isEnabled(), qPrintable(locked->objectName()));
    }
    f.Invoke("acquire_page");  // ignored; else its dialog would end in the error box

    ui.scan_cancel_button->click();
    WaitForScanEnd(f.window);
    QVERIFY(WindowState(ui) == before);
    QVERIFY(f.errors.isEmpty());
    QVERIFY(f.dialogs.empty());
    QCOMPARE(ui.status_bar->currentMessage(), QStringLiteral("Scanning cancelled."));
    VerifyCommandsFree(f.window);
  }

  void ClosingTheWindowDuringAScanCancelsIt() {
    SaneTestConfig::Instance().UseTestDevice(kSlowDevice);
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    Prepare(f, ui.recognize_sheet);
    const WindowState before(ui);
    ui.rapid_ocr_button->click();
    QTRY_VERIFY_WITH_TIMEOUT(ui.scan_progress->value() > 0, 30000);

    QVERIFY(f.window.close());
    QVERIFY(!f.window.scan_running());
    QTest::qWait(50);  // any late word of the job must not reach the window
    QVERIFY(WindowState(ui) == before);
    QVERIFY(f.errors.isEmpty());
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
