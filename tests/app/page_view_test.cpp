// The page view: loading, saving and dropping page files, and the three zoom modes as the
// window applies them to its own scroll box.
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include "app/image_box.h"
#include "app/scroll_box.h"
#include "app/zoom.h"
#include "io/page_image.h"
#include "tests/app/window_fixture.h"

using lexavo::ImageBounds;
using lexavo::MainWindow;
using lexavo::MainWindowControls;
using lexavo::test_support::WindowFixture;

namespace {

// An all-white page at one bit per pixel. The colour table makes index 1 white, so fill(1) whitens
// the page; without the fill its pixels would be uninitialised.
QImage BlankPage(int width, int height) {
  QImage page(width, height, QImage::Format_Mono);
  page.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  page.fill(1);
  return page;
}

// Returns the full path, or an empty string when the image could not be written. The format is
// passed explicitly, so the extension in the name does not decide it.
QString SavedPage(const QTemporaryDir& folder, const QString& name, const QImage& page, const char* format) {
  const QString file_name = folder.filePath(name);
  if (!page.save(file_name, format)) return {};
  return file_name;
}

QRect Bounds(const ImageBounds& b) { return {b.left, b.top, b.width, b.height}; }

// The expected place of the page, worked out from the scroll box's size at the moment of the call.
// The result is dereferenced unchecked, so call it only while a page with a width and height is
// shown.
QRect Fitted(const MainWindow& w) {
  const lexavo::MainWindowControls& ui = w.controls();
  const QImage& page = ui.page_image->picture();
  return Bounds(
      *lexavo::FitToWindowBounds(page.width(), page.height(), ui.page_scroll->width(), ui.page_scroll->height()));
}

// Unlike Fitted, this takes only the width of the scroll box, so its height has no part in the
// expected bounds.
QRect PageWidth(const MainWindow& w) {
  const lexavo::MainWindowControls& ui = w.controls();
  const QImage& page = ui.page_image->picture();
  return Bounds(lexavo::PageWidthBounds(page.width(), page.height(), ui.page_scroll->width()));
}

}  // namespace

// Each test builds its own WindowFixture, so no zoom mode, page or recorded dialog carries over. A
// test queues names in chosen_files, clicks the window's real buttons, then reads the controls and
// what the fixture noted in dialogs and errors.
class PageViewTest : public QObject {
  Q_OBJECT
 private slots:
  void LoadPageShowsTheFileFittedToTheWindow() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.recognize_sheet);
    // Leave the fit mode first, so that finding it checked after the load shows that loading
    // switched to it.
    ui.zoom_actual_size_button->click();

    const QString bitmap = SavedPage(f.folder, "tall.bmp", BlankPage(1000, 2000), "BMP");
    f.chosen_files = {bitmap};
    ui.load_page_button->click();
    QCOMPARE(f.dialogs.back().mode, QFileDialog::AcceptOpen);
    // First every page format read, then the design's filters.
    const QStringList filters = f.dialogs.back().filters;
    QCOMPARE(filters.mid(1), (QStringList{"Images Files (*.BMP *.bmp)", "All Files (*)"}));
    QVERIFY2(filters[0].startsWith("All Page Files (") && filters[0].contains("*.bmp") &&
                 filters[0].contains("*.png") && filters[0].contains("*.TIF"),
             qPrintable(filters[0]));
    QCOMPARE(ui.page_image->picture().size(), QSize(1000, 2000));
    QVERIFY(ui.zoom_fit_button->isChecked());
    QVERIFY(!ui.zoom_actual_size_button->isChecked());
    QCOMPARE(ui.page_image->geometry(), Fitted(f.window));
    QVERIFY(ui.page_image->stretch());
    QCOMPARE(ui.sheets->currentWidget(), ui.recognize_sheet);

    // "All Files": any format Qt reads.
    const QString png = SavedPage(f.folder, "wide.png", BlankPage(300, 200), "PNG");
    f.chosen_files = {png};
    ui.load_page_button->click();
    QCOMPARE(ui.page_image->picture().size(), QSize(300, 200));
    QVERIFY(f.errors.isEmpty());
  }

  void AnUnreadablePageFileIsReportedAndThePageKept() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.recognize_sheet);
    ui.page_image->set_picture(BlankPage(400, 500));
    // Page width rather than fit, because a successful load switches to fit: a failed load that
    // still touched the zoom would show in the checks below.
    ui.zoom_page_width_button->click();
    const QRect before = ui.page_image->geometry();

    const QString junk = f.folder.filePath("junk.bmp");
    QFile file(junk);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes start with a bitmap's "BM" signature but no valid header follows, so the file has
    // to fail in decoding and not just by its name or first bytes.
    file.write("BM but nothing of a bitmap");
    file.close();
    f.chosen_files = {junk};
    ui.load_page_button->click();
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors[0].contains("junk.bmp"), qPrintable(f.errors[0]));
    QCOMPARE(ui.page_image->picture().size(), QSize(400, 500));
    QVERIFY(ui.zoom_page_width_button->isChecked());
    QCOMPARE(ui.page_image->geometry(), before);
  }

  void ZoomModesAndResizing() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.recognize_sheet);
    ui.page_image->set_picture(BlankPage(1764, 3080));

    ui.zoom_fit_button->click();
    QCOMPARE(ui.page_image->geometry(), Fitted(f.window));
    f.window.resize(700, 560);
    // A resize may reach the scroll box only once events are processed, so the comparison is
    // retried. Fitted is evaluated anew on each try and follows the box to its final size.
    QTRY_COMPARE(ui.page_image->geometry(), Fitted(f.window));

    ui.zoom_page_width_button->click();
    QVERIFY(ui.zoom_page_width_button->isChecked() && !ui.zoom_fit_button->isChecked());
    QCOMPARE(ui.page_image->geometry(), PageWidth(f.window));
    f.window.resize(620, 470);
    QTRY_COMPARE(ui.page_image->geometry(), PageWidth(f.window));

    ui.zoom_actual_size_button->click();
    QCOMPARE(ui.page_image->geometry(), QRect(0, 0, 1764, 3080));
    QVERIFY(!ui.page_image->stretch());
    // At actual size the geometry should not change, so waiting on it would pass at once, before
    // the resize had arrived. Waiting for the scroll box's width to change first makes the last
    // comparison meaningful.
    const int width_before = ui.page_scroll->width();
    f.window.resize(660, 500);
    QTRY_VERIFY(ui.page_scroll->width() != width_before);
    QCOMPARE(ui.page_image->geometry(), QRect(0, 0, 1764, 3080));
  }

  void CtrlPlusMinusAndTheWheelWithCtrlZoomThePage() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.recognize_sheet);
    f.window.activateWindow();
    // Key shortcuts act in the active window, so the key clicks below have to wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    ui.page_image->set_picture(BlankPage(1000, 800));
    ui.zoom_actual_size_button->click();
    // Sends one wheel event straight to the scroll box's viewport and returns when it has been
    // handled. A delta of 120 is one notch of a common wheel; negative turns towards the user.
    const auto wheel = [&](Qt::KeyboardModifiers modifiers, int delta) {
      const QPointF at(10, 10);
      QWheelEvent event(at, ui.page_scroll->viewport()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, modifiers,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(ui.page_scroll->viewport(), &event);
    };

    // Each step scales the page by a quarter, and leaves the three zoom modes.
    QTest::keyClick(&f.window, Qt::Key_Plus, Qt::ControlModifier);
    // 1000 x 800 times 1.25 gives 1250 x 1000.
    QCOMPARE(ui.page_image->size(), QSize(1250, 1000));
    QVERIFY(!ui.zoom_fit_button->isChecked() && !ui.zoom_actual_size_button->isChecked() &&
            !ui.zoom_page_width_button->isChecked());
    QTest::keyClick(&f.window, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(ui.page_image->size(), QSize(1000, 800));
    wheel(Qt::ControlModifier, -120);
    // Zooming out divides by 1.25 and does not take off a quarter: 1000 / 1.25 = 800 and 800 /
    // 1.25 = 640, where a quarter less would be 750 x 600. That is why one step in undoes one step
    // out exactly.
    QCOMPARE(ui.page_image->size(), QSize(800, 640));
    wheel(Qt::ControlModifier, 120);
    QCOMPARE(ui.page_image->size(), QSize(1000, 800));
    // Without Ctrl the wheel scrolls and the scale stays.
    wheel(Qt::NoModifier, -120);
    QCOMPARE(ui.page_image->size(), QSize(1000, 800));
    QVERIFY(f.errors.isEmpty());
  }

  // With a null picture the modes differ: fit leaves the control where it was and reports nothing,
  // while page width reports one error.
  void APageWithoutWidth() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.recognize_sheet);
    ui.page_image->set_picture(BlankPage(300, 400));
    ui.zoom_fit_button->click();
    const QRect fitted = ui.page_image->geometry();

    ui.page_image->set_picture(QImage());
    ui.zoom_fit_button->click();
    QCOMPARE(ui.page_image->geometry(), fitted);
    QVERIFY(f.errors.isEmpty());
    ui.zoom_page_width_button->click();
    QCOMPARE(f.errors.size(), 1);
  }

  void SavePageWritesAWindowsBitmap() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    ui.page_image->set_picture(lexavo::test_support::LetterPage({"AB"}));

    // A name typed without an extension becomes a bitmap's, whatever Save Bank left on the
    // shared dialog.
    f.chosen_files = {f.folder.filePath("bank.OCR"), f.folder.filePath("page")};
    // The two saves take the queued names in order, so the bank dialog must run first and get
    // bank.OCR.
    ui.save_bank_button->click();
    ui.save_page_button->click();
    QCOMPARE(f.dialogs.back().mode, QFileDialog::AcceptSave);
    QCOMPARE(f.dialogs.back().default_suffix, QStringLiteral("BMP"));
    QCOMPARE(f.dialogs.back().filters, (QStringList{"Images Files (*.BMP *.bmp)", "All Files (*)"}));
    QCOMPARE(f.dialogs.back().title, QStringLiteral("Save Page"));

    // The suffix is added in capitals, which matters where file names are case-sensitive.
    QFile saved(f.folder.filePath("page.BMP"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.read(2), QByteArray("BM"));
    const QImage reread = lexavo::LoadPageImage(f.folder.filePath("page.BMP"));
    QCOMPARE(reread.size(), ui.page_image->picture().size());
    // Both sides are brought to one pixel format, since a reread bitmap may be held in another
    // format than the page in memory, and images of different formats need not compare equal.
    QCOMPARE(reread.convertToFormat(QImage::Format_RGB32),
             ui.page_image->picture().convertToFormat(QImage::Format_RGB32));
    QVERIFY(f.errors.isEmpty());
  }

  void ADroppedPageFileLoadsLikeLoadPage() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.recognize_sheet);
    // As with Load Page, start outside fit mode so that the check below proves the drop changed
    // it.
    ui.zoom_actual_size_button->click();
    const QString bitmap = SavedPage(f.folder, "dropped.bmp", BlankPage(2000, 1000), "BMP");

    // The events keep only a pointer to this data, so it has to outlive all three of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(bitmap)});
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f.window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f.window, &drop);
    QCOMPARE(ui.page_image->picture().size(), QSize(2000, 1000));
    QVERIFY(ui.zoom_fit_button->isChecked());
    QCOMPARE(ui.page_image->geometry(), Fitted(f.window));

    // Not while Load Page is locked.
    ui.load_page_button->setEnabled(false);
    QDragEnterEvent refused(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Start from a refused event, so that only the window itself could turn it into an accepted
    // one.
    refused.ignore();
    QCoreApplication::sendEvent(&f.window, &refused);
    QVERIFY(!refused.isAccepted());
  }
};

// Widgets and their events need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(PageViewTest)
#include "page_view_test.moc"
