// Scanning into the window from SANE's "test" pseudo-device (sane_test_config.h): "Aquire
// Page" with its dialog, "Rapid OCR" through to Save As, "Source...", no device, cancel
// and close in the middle of a page.
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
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
#include "app/scan_dialog.h"
#include "app/scroll_box.h"
#include "app/zoom.h"
#include "tests/app/window_fixture.h"
#include "tests/io/sane_test_config.h"

using lexavo::MainWindow;
using lexavo::MainWindowControls;
using lexavo::ScanDevice;
using lexavo::ScanRequest;
using lexavo::test_support::SaneTestConfig;
using lexavo::test_support::LearnFormatted;
using lexavo::test_support::WindowFixture;

// Lets QImage::Format be a column of a test data table, which stores its values as QVariant. It
// has to stand outside any namespace.
Q_DECLARE_METATYPE(QImage::Format)

namespace {

// The fixture's page (80 x 100 mm) at 300 dots per inch.
constexpr QSize kPageAt300(944, 1181);

// A slow page: the device waits half a second after every 4 KiB it sends.
const QStringList kSlowDevice{"read-limit true", "read-limit-size 4096", "read-delay true",
                              "read-delay-duration 500000"};

// The place a fitted page should take, worked out by FitToWindowBounds from the page's pixels and
// the scroll box's present size. The tests thus compare with the fitting rule and not with fixed
// numbers that would depend on the window's size. A page must be loaded, as the result is
// dereferenced at once.
QRect Fitted(const MainWindow& w) {
  const lexavo::MainWindowControls& ui = w.controls();
  const QImage& page = ui.page_image->picture();
  const auto b =
      lexavo::FitToWindowBounds(page.width(), page.height(), ui.page_scroll->width(), ui.page_scroll->height());
  return {b->left, b->top, b->width, b->height};
}

// Keeps the order of the devices, so a comparison with a list of names checks the order as well.
QStringList Names(const std::vector<ScanDevice>& devices) {
  QStringList names;
  for (const ScanDevice& device : devices) names << device.name;
  return names;
}

// What a scan that changes nothing must leave as it was.
struct WindowState {
  // Takes the snapshot at once. QImage shares its pixels until one side changes them, so the copy
  // is cheap and still keeps the old page when the window gets another.
  explicit WindowState(const lexavo::MainWindowControls& ui)
      : page(ui.page_image->picture()),
        geometry(ui.page_image->geometry()),
        zoom_100(ui.zoom_actual_size_button->isChecked()),
        tab(ui.sheets->currentWidget()),
        text(ui.text_edit->toPlainText()) {}
  // Compares member by member: the images by content, the tab by its address. Two snapshots are
  // therefore comparable only when both come from the same window.
  bool operator==(const WindowState&) const = default;
  QImage page;
  QRect geometry;
  bool zoom_100;
  QWidget* tab;
  QString text;
};

// The state after any scan, whether finished, cancelled or refused: commands enabled, progress
// controls gone. A failing QVERIFY returns only from this helper and not from the calling test,
// which is why the tests that use it call it as their last step.
void VerifyCommandsFree(const MainWindow& w) {
  const lexavo::MainWindowControls& ui = w.controls();
  QVERIFY(!w.scan_running());
  for (const QToolButton* button : {ui.rapid_ocr_button, ui.acquire_page_button, ui.source_button, ui.load_page_button,
                                    ui.recognize_button, ui.begin_learning_button}) {
    QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
  }
  // isHidden() asks whether the control itself was hidden. !isVisible() would also hold when
  // merely a parent is not shown, and would prove less.
  QVERIFY(ui.scan_progress->isHidden());
  QVERIFY(ui.scan_cancel_button->isHidden());
}

}  // namespace

// The window tests share one course: choose the SANE setup, build a WindowFixture, call prepare(),
// replace the dialogs that should be answered, click a button, wait for the scan to end and
// compare. Dialogs are std::function members of the window, so a test answers them with a lambda
// and no modal dialog blocks the run. The last test needs no window and drives ScanDialog alone.
class AcquisitionTest : public QObject {
  Q_OBJECT

  // Every test starts with the built-in page in 100 % on the given sheet, and some text
  // in the text view.
  static void prepare(WindowFixture& f, QWidget* sheet) {
    const MainWindowControls& ui = f.ui;
    // A bank to read with, so that Rapid OCR does not refuse.
    LearnFormatted(f.window, {"AAA"});
    ui.page_image->set_picture(QImage(QStringLiteral(":/sample_sheet.bmp")));
    f.show_sheet(ui.recognize_sheet);
    // With 100 % set beforehand, a later check that zoom_fit_button is on proves that the scan
    // switched the view.
    ui.zoom_actual_size_button->click();
    ui.text_edit->setPlainText(QStringLiteral("what was read before"));
    // The sample text counts as saved, so that the only unsaved work is the learned glyphs; the
    // closing test has just one answer ready, for those.
    ui.text_edit->document()->setModified(false);
    // Done last, so that the requested sheet is in front whatever the steps above have opened.
    ui.sheets->setCurrentWidget(sheet);
    // Unless a test answers it, the scan dialog must not appear: it would end in the error box.
    f.window.run_scan_dialog = [](const std::vector<ScanDevice>&, const ScanRequest&) -> std::optional<ScanRequest> {
      throw std::logic_error("the scan dialog was shown");
    };
  }

  // Runs the event loop until the scan is over, for 60 seconds at most. It returns at once when no
  // scan is running, so it does not prove that one was started; the tests show that by other
  // means, such as counting the dialogs.
  static void wait_for_scan_end(const MainWindow& w) { QTRY_VERIFY_WITH_TIMEOUT(!w.scan_running(), 60000); }

 private slots:
  void init() { SaneTestConfig::instance().use_test_device(); }
  // Runs after a test that a failed check ended early, too, and for each data row, so neither the
  // slow setup nor the one without a device lasts beyond the test that chose it.
  void cleanup() { SaneTestConfig::instance().use_test_device(); }

  void aquire_page_scans_what_the_dialog_asks_for_and_fits_data() {
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("bit_depth");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("the defaults: line art at 300 dpi") << 300 << 1 << kPageAt300 << QImage::Format_Mono;
    // The fixture's 80 x 100 mm come to 472.4 x 590.6 pixels at 150 dpi, and the expected size
    // drops the fractions. At 300 dpi 944.9 x 1181.1 becomes 944 x 1181 in the same way.
    QTest::newRow("grey at 150 dpi") << 150 << 8 << QSize(472, 590) << QImage::Format_Grayscale8;
  }
  void aquire_page_scans_what_the_dialog_asks_for_and_fits() {
    QFETCH(int, resolution);
    QFETCH(int, bit_depth);
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    prepare(f, ui.text_sheet);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A marker, compared at the end: a scan must not pass its page or its text through the user's
    // clipboard.
    clipboard->setText(QStringLiteral("what the user copied"));

    std::vector<ScanRequest> asked;
    QStringList offered;
    f.window.run_scan_dialog = [&](const std::vector<ScanDevice>& devices, const ScanRequest& defaults) {
      offered = Names(devices);
      asked.push_back(defaults);
      // Starts from the defaults and changes three fields, so the others go back as the window
      // offered them. "test:1" is the second device, so it cannot be mistaken for a fallback to
      // the first.
      ScanRequest chosen = defaults;
      chosen.device = QStringLiteral("test:1");
      chosen.resolution = resolution;
      chosen.bit_depth = bit_depth;
      return std::optional<ScanRequest>(chosen);
    };
    ui.acquire_page_button->click();
    wait_for_scan_end(f.window);

    // Exactly one dialog was shown. The check also guards asked[0] below, since a failing QCOMPARE
    // leaves the test.
    QCOMPARE(asked.size(), 1u);
    QCOMPARE(asked[0].resolution, 300);
    QCOMPARE(asked[0].bit_depth, 1);
    QVERIFY(!asked[0].hide_ui);
    QCOMPARE(offered, (QStringList{"test:0", "test:1"}));
    QVERIFY(f.errors.isEmpty());
    const QImage& page = ui.page_image->picture();
    QCOMPARE(page.size(), size);
    QCOMPARE(page.format(), format);
    QVERIFY(ui.zoom_fit_button->isChecked());
    QVERIFY(!ui.zoom_actual_size_button->isChecked());
    QCOMPARE(ui.page_image->geometry(), Fitted(f.window));
    QCOMPARE(ui.sheets->currentWidget(), ui.text_sheet);
    QCOMPARE(ui.text_edit->toPlainText(), QStringLiteral("what was read before"));
    QVERIFY(f.dialogs.empty());
    // The device chosen in the dialog is the source from now on.
    QCOMPARE(f.window.sources().selected_source(), QStringLiteral("test:1"));
    QVERIFY2(ui.status_bar->currentMessage().contains("test:1"), qPrintable(ui.status_bar->currentMessage()));
    QCOMPARE(clipboard->text(), QStringLiteral("what the user copied"));
    VerifyCommandsFree(f.window);
  }

  void aquire_page_cancelled_in_its_dialog_changes_nothing() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    prepare(f, ui.recognize_sheet);
    const WindowState before(ui);
    // Without this count the test would also pass if the click did nothing at all, as an unchanged
    // window is what it expects.
    int shown = 0;
    f.window.run_scan_dialog = [&](const std::vector<ScanDevice>&, const ScanRequest&) -> std::optional<ScanRequest> {
      ++shown;
      return std::nullopt;
    };
    ui.acquire_page_button->click();
    wait_for_scan_end(f.window);
    QCOMPARE(shown, 1);
    QVERIFY(WindowState(ui) == before);
    QVERIFY(f.errors.isEmpty());
    VerifyCommandsFree(f.window);
  }

  void rapid_ocr_ends_on_the_text_view_with_the_recognised_text_data() {
    QTest::addColumn<bool>("exact_reading");
    // Text reading takes the test device's checkerboard for a picture and reads nothing;
    // the exact reading reads its squares as glyphs.
    QTest::newRow("nothing read") << false;
    QTest::newRow("text read") << true;
  }
  void rapid_ocr_ends_on_the_text_view_with_the_recognised_text() {
    QFETCH(bool, exact_reading);
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    prepare(f, ui.learn_sheet);
    ui.exact_reading_check->setChecked(exact_reading);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("what the user copied"));
    // A corrected text saved before: the name Save As would offer.
    const QString corrected = f.folder.filePath("corrected.txt");
    ui.text_edit->setPlainText(QStringLiteral("corrected by hand"));
    f.chosen_files = {corrected};
    ui.save_text_button->click();
    QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files), QStringList{"corrected.txt"});
    // Forgets the save just made, so that the counts below cover only what Rapid OCR opens.
    f.dialogs.clear();

    // Save As, when it comes, is answered as a Return would: with the name offered.
    f.window.run_file_dialog = [&](QFileDialog& dialog) {
      // Notes how the dialog was set up at the moment it would have been shown, for the checks on
      // its mode and default suffix below.
      f.dialogs.push_back({dialog.acceptMode(), dialog.nameFilters(), dialog.defaultSuffix(), dialog.windowTitle(),
                           dialog.directory().absolutePath(), QFileInfo(dialog.selectedFiles().value(0)).fileName()});
      return QString();  // and then cancelled, so that nothing is written either way
    };
    ui.rapid_ocr_button->click();
    wait_for_scan_end(f.window);

    QVERIFY(f.errors.isEmpty());
    const QImage& page = ui.page_image->picture();
    QCOMPARE(page.size(), kPageAt300);
    QCOMPARE(page.format(), QImage::Format_Mono);
    QVERIFY(ui.zoom_fit_button->isChecked());
    QCOMPARE(ui.page_image->geometry(), Fitted(f.window));
    QCOMPARE(ui.sheets->currentWidget(), ui.text_sheet);
    const QString text = ui.text_edit->toPlainText();
    // Ties both data rows together: the text is blank exactly when the exact reading is off.
    QCOMPARE(text.trimmed().isEmpty(), !exact_reading);
    if (exact_reading) {
      QCOMPARE(f.dialogs.size(), 1u);
      QCOMPARE(f.dialogs[0].mode, QFileDialog::AcceptSave);
      QCOMPARE(f.dialogs[0].default_suffix, QStringLiteral("RTF"));
    } else {
      // Nothing to save: no Save As, and the old text file stays whole.
      QCOMPARE(f.dialogs.size(), 0u);
      QCOMPARE(ui.status_bar->currentMessage(),
               QStringLiteral("Rapid OCR: no text was read on the scanned page, so nothing was saved."));
    }
    QFile old(corrected);
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The name ends in .txt, so the file was written as plain text, with the '\n' that ends each
    // paragraph. An overwrite by Rapid OCR would show here.
    QCOMPARE(old.readAll(), QByteArray("corrected by hand\n"));
    // The text stays in the view, unsaved: what Recognize gives for the scanned page.
    ui.recognize_button->click();
    QCOMPARE(ui.text_edit->toPlainText(), text);
    // A save under any other name, such as one with the default RTF extension, would show as a
    // second file.
    QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files), QStringList{"corrected.txt"});
    QCOMPARE(clipboard->text(), QStringLiteral("what the user copied"));
    VerifyCommandsFree(f.window);
  }

  void source_lists_the_devices_and_remembers_the_choice() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    prepare(f, ui.recognize_sheet);
    QStringList offered;
    QStringList current;
    // The lambda below captures this by reference, so a new value changes the reply of the dialog
    // function already installed.
    std::optional<QString> answer = QStringLiteral("test:1");
    f.window.run_source_dialog = [&](const std::vector<ScanDevice>& devices, const QString& chosen_before) {
      offered = Names(devices);
      current << chosen_before;
      return answer;
    };
    ui.source_button->click();
    // Waits for the chooser's own record first: wait_for_scan_end() alone would also be satisfied
    // if nothing had started.
    QTRY_COMPARE(current.size(), 1);
    wait_for_scan_end(f.window);
    QCOMPARE(offered, (QStringList{"test:0", "test:1"}));
    QCOMPARE(f.window.sources().selected_source(), QStringLiteral("test:1"));

    // Cancelling the chooser keeps the choice, and the next scan uses it.
    answer = std::nullopt;
    ui.source_button->click();
    QTRY_COMPARE(current.size(), 2);
    wait_for_scan_end(f.window);
    // The second entry is what the chooser was given as the present source, so the first choice
    // was handed back to it.
    QCOMPARE(current[1], QStringLiteral("test:1"));
    QCOMPARE(f.window.sources().selected_source(), QStringLiteral("test:1"));
    QStringList messages;
    // Collects the messages as they come, because one that names the device may have been replaced
    // by the time the scan is over.
    QObject::connect(ui.status_bar, &QStatusBar::messageChanged, [&](const QString& message) { messages << message; });
    ui.rapid_ocr_button->click();
    wait_for_scan_end(f.window);
    QVERIFY2(!messages.filter("test:1").isEmpty(), qPrintable(messages.join(u'|')));

    // Aquire Page offers the devices found already, without looking for them again.
    messages.clear();
    QStringList offered_to_scan;
    f.window.run_scan_dialog = [&](const std::vector<ScanDevice>& devices,
                                   const ScanRequest& defaults) -> std::optional<ScanRequest> {
      offered_to_scan = Names(devices);
      // Adds the device preset for the scan dialog to the same list, so current.last() below is
      // this value and not one from the chooser.
      current << defaults.device;
      return std::nullopt;
    };
    ui.acquire_page_button->click();
    wait_for_scan_end(f.window);
    QCOMPARE(offered_to_scan, (QStringList{"test:0", "test:1"}));
    QCOMPARE(current.last(), QStringLiteral("test:1"));
    QVERIFY2(messages.filter("Looking for scanners").isEmpty(), qPrintable(messages.join(u'|')));
    QVERIFY(f.errors.isEmpty());
    VerifyCommandsFree(f.window);
  }

  // The rows hold object names and not pointers, as the table is filled before any window exists.
  // Each must match a button in the tool panel, because the result of findChild() is used at once.
  void without_a_device_the_commands_change_nothing_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Aquire Page") << QStringLiteral("acquirePageButton");
    QTest::newRow("Rapid OCR") << QStringLiteral("rapidOcrButton");
    QTest::newRow("Source...") << QStringLiteral("sourceButton");
  }
  void without_a_device_the_commands_change_nothing() {
    QFETCH(QString, button);
    // Chosen before the window is built, so that this window never runs with the test device
    // init() has set.
    SaneTestConfig::instance().use_no_device();
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    prepare(f, ui.recognize_sheet);
    int chooser_shown = 0;
    f.window.run_source_dialog = [&](const std::vector<ScanDevice>&, const QString&) -> std::optional<QString> {
      ++chooser_shown;
      return std::nullopt;
    };
    const WindowState before(ui);

    ui.tool_panel->findChild<QToolButton*>(button)->click();
    wait_for_scan_end(f.window);

    QVERIFY(WindowState(ui) == before);
    QVERIFY(f.errors.isEmpty());
    QVERIFY(f.dialogs.empty());
    // With nothing to choose from, Source... must report that in the status bar and not open an
    // empty chooser.
    QCOMPARE(chooser_shown, 0);
    QVERIFY2(ui.status_bar->currentMessage().contains("No scanner found"), qPrintable(ui.status_bar->currentMessage()));
    QVERIFY(f.window.sources().selected_source().isEmpty());
    VerifyCommandsFree(f.window);
  }

  void cancel_in_the_middle_leaves_the_old_page() {
    // A line art page at 300 dpi is 118 bytes a row by 1181 rows, about 139,000 bytes or 34 blocks
    // of 4 KiB, so it takes some 17 seconds. That leaves time to act in mid-page, yet stays below
    // the 60 seconds of wait_for_scan_end(): a cancel without effect would let the page arrive and
    // fail the comparison below.
    SaneTestConfig::instance().use_test_device(kSlowDevice);
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    prepare(f, ui.recognize_sheet);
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
    // Goes past the locked button, which would swallow a click, so it is the command itself that
    // has to refuse a second scan.
    f.invoke("acquire_page");  // ignored; else its dialog would end in the error box

    ui.scan_cancel_button->click();
    wait_for_scan_end(f.window);
    QVERIFY(WindowState(ui) == before);
    QVERIFY(f.errors.isEmpty());
    QVERIFY(f.dialogs.empty());
    QCOMPARE(ui.status_bar->currentMessage(), QStringLiteral("Scanning cancelled."));
    VerifyCommandsFree(f.window);
  }

  void closing_the_window_during_a_scan_cancels_it() {
    SaneTestConfig::instance().use_test_device(kSlowDevice);
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    prepare(f, ui.recognize_sheet);
    const WindowState before(ui);
    ui.rapid_ocr_button->click();
    QTRY_VERIFY_WITH_TIMEOUT(ui.scan_progress->value() > 0, 30000);

    f.answers = {QMessageBox::Discard};  // the glyphs prepare() learned
    QVERIFY(f.window.close());
    // Checked without waiting: the scan must have ended by the time close() returns, not some time
    // later.
    QVERIFY(!f.window.scan_running());
    QTest::qWait(50);  // any late word of the job must not reach the window
    QVERIFY(WindowState(ui) == before);
    QVERIFY(f.errors.isEmpty());
    // SANE is free again.
    SaneTestConfig::instance().use_test_device();
    ScanRequest request;
    // A low resolution keeps this scan short. The request goes straight to a ScanSource of its
    // own, without the window, and succeeds only if the cancelled job has let go of SANE.
    request.resolution = 50;
    QVERIFY(lexavo::ScanSource().acquire_page(request).ok());
  }

  void the_scan_dialog_starts_at_line_art_and300_dpi() {
    const std::vector<ScanDevice> devices{{"test:0", "Noname", "frontend-tester", "virtual device"},
                                          {"test:1", "Noname", "frontend-tester", "virtual device"}};
    // Only the device is set, so the 300 dpi and the one bit expected below are ScanRequest's own
    // initial values, as the dialog shows and returns them.
    ScanRequest defaults;
    defaults.device = QStringLiteral("test:1");
    lexavo::ScanDialog dialog(devices, defaults);
    QCOMPARE(dialog.Device->count(), 2);
    QCOMPARE(dialog.Mode->currentText(), QStringLiteral("Line art"));
    QCOMPARE(dialog.Resolution->value(), 300);
    ScanRequest request = dialog.request();
    QCOMPARE(request.device, QStringLiteral("test:1"));
    QCOMPARE(request.bit_depth, 1);
    QCOMPARE(request.resolution, 300);
    QVERIFY(!request.hide_ui);

    // Picked by its text, so the order of the modes in the box does not matter. Reading request()
    // again then shows that it follows the controls and not the defaults the dialog was built
    // with.
    dialog.Mode->setCurrentIndex(dialog.Mode->findText(QStringLiteral("Grey")));
    dialog.Resolution->setValue(150);
    request = dialog.request();
    QCOMPARE(request.bit_depth, 8);
    QCOMPARE(request.resolution, 150);

    // An unknown device falls back to the first listed.
    defaults.device = QStringLiteral("gone:0");
    QCOMPARE(lexavo::ScanDialog(devices, defaults).request().device, QStringLiteral("test:0"));
  }
};

int main(int argc, char** argv) {
  SaneTestConfig::instance();  // before any sane_init of this process
  QApplication app(argc, argv);
  AcquisitionTest test;
  // qExec() returns the number of failed tests, so the process ends with 0 only when none failed.
  return QTest::qExec(&test, argc, argv);
}

#include "acquisition_test.moc"
