// The page view: loading, saving and dropping page files, and the three zoom modes as the
// window applies them to its own scroll box.
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "image_box.h"
#include "page_image.h"
#include "scroll_box.h"
#include "window_fixture.h"
#include "zoom.h"

using lexavo::ImageBounds;
using lexavo::MainWindow;
using lexavo::testing::WindowUnderTest;

namespace {

QImage BlankPage(int width, int height) {
  QImage page(width, height, QImage::Format_Mono);
  page.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  page.fill(1);
  return page;
}

QString SavedPage(const QTemporaryDir& folder, const QString& name, const QImage& page, const char* format) {
  const QString file_name = folder.filePath(name);
  if (!page.save(file_name, format)) return {};
  return file_name;
}

QRect Bounds(const ImageBounds& b) { return {b.left, b.top, b.width, b.height}; }

QRect Fitted(const MainWindow& w) {
  const QImage& page = w.ImagePage->Picture();
  return Bounds(*lexavo::FitToWindowBounds(page.width(), page.height(), w.ScrollBox->width(), w.ScrollBox->height()));
}

QRect PageWidth(const MainWindow& w) {
  const QImage& page = w.ImagePage->Picture();
  return Bounds(lexavo::PageWidthBounds(page.width(), page.height(), w.ScrollBox->width()));
}

}  // namespace

class PageViewTest : public QObject {
  Q_OBJECT
 private slots:
  void LoadPageShowsTheFileFittedToTheWindow() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    under_test.ShowSheet(w.TabSheetRecog);
    w.BtnZ100x100->click();

    const QString bitmap = SavedPage(folder, "tall.bmp", BlankPage(1000, 2000), "BMP");
    under_test.chosen_files = {bitmap};
    w.BtnLoadPage->click();
    QCOMPARE(under_test.dialogs.back().mode, QFileDialog::AcceptOpen);
    QCOMPARE(under_test.dialogs.back().filters, (QStringList{"Images Files (*.BMP *.bmp)", "All Files (*)"}));
    QCOMPARE(w.ImagePage->Picture().size(), QSize(1000, 2000));
    QVERIFY(w.BtnZToFit->isChecked());
    QVERIFY(!w.BtnZ100x100->isChecked());
    QCOMPARE(w.ImagePage->geometry(), Fitted(w));
    QVERIFY(w.ImagePage->Stretch());
    QCOMPARE(w.PageControl->currentWidget(), w.TabSheetRecog);

    // "All Files": any format Qt reads.
    const QString png = SavedPage(folder, "wide.png", BlankPage(300, 200), "PNG");
    under_test.chosen_files = {png};
    w.BtnLoadPage->click();
    QCOMPARE(w.ImagePage->Picture().size(), QSize(300, 200));
    QVERIFY(under_test.errors.isEmpty());
  }

  void AnUnreadablePageFileIsReportedAndThePageKept() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    under_test.ShowSheet(w.TabSheetRecog);
    w.ImagePage->SetPicture(BlankPage(400, 500));
    w.BtnZPageW->click();
    const QRect before = w.ImagePage->geometry();

    const QString junk = folder.filePath("junk.bmp");
    QFile file(junk);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("BM but nothing of a bitmap");
    file.close();
    under_test.chosen_files = {junk};
    w.BtnLoadPage->click();
    QCOMPARE(under_test.errors.size(), 1);
    QVERIFY2(under_test.errors[0].contains("junk.bmp"), qPrintable(under_test.errors[0]));
    QCOMPARE(w.ImagePage->Picture().size(), QSize(400, 500));
    QVERIFY(w.BtnZPageW->isChecked());
    QCOMPARE(w.ImagePage->geometry(), before);
  }

  void ZoomModesAndResizing() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    under_test.ShowSheet(w.TabSheetRecog);
    w.ImagePage->SetPicture(BlankPage(1764, 3080));

    w.BtnZToFit->click();
    QCOMPARE(w.ImagePage->geometry(), Fitted(w));
    w.resize(700, 560);
    QTRY_COMPARE(w.ImagePage->geometry(), Fitted(w));

    w.BtnZPageW->click();
    QVERIFY(w.BtnZPageW->isChecked() && !w.BtnZToFit->isChecked());
    QCOMPARE(w.ImagePage->geometry(), PageWidth(w));
    w.resize(620, 470);
    QTRY_COMPARE(w.ImagePage->geometry(), PageWidth(w));

    w.BtnZ100x100->click();
    QCOMPARE(w.ImagePage->geometry(), QRect(0, 0, 1764, 3080));
    QVERIFY(!w.ImagePage->Stretch());
    const int width_before = w.ScrollBox->width();
    w.resize(660, 500);
    QTRY_VERIFY(w.ScrollBox->width() != width_before);
    QCOMPARE(w.ImagePage->geometry(), QRect(0, 0, 1764, 3080));
  }

  void APageWithoutWidth() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    under_test.ShowSheet(w.TabSheetRecog);
    w.ImagePage->SetPicture(BlankPage(300, 400));
    w.BtnZToFit->click();
    const QRect fitted = w.ImagePage->geometry();

    w.ImagePage->SetPicture(QImage());
    w.BtnZToFit->click();
    QCOMPARE(w.ImagePage->geometry(), fitted);
    QVERIFY(under_test.errors.isEmpty());
    w.BtnZPageW->click();
    QCOMPARE(under_test.errors.size(), 1);
  }

  void SavePageWritesAWindowsBitmap() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    w.ImagePage->SetPicture(lexavo::testing::LetterPage({"AB"}));

    // Save Bank leaves its default extension on the shared dialog; Save Page sets none.
    under_test.chosen_files = {folder.filePath("bank.OCR"), folder.filePath("page")};
    w.BtnSaveBank->click();
    w.BtnSavePage->click();
    QCOMPARE(under_test.dialogs.back().mode, QFileDialog::AcceptSave);
    QCOMPARE(under_test.dialogs.back().default_suffix, QString());
    QCOMPARE(under_test.dialogs.back().filters, (QStringList{"Images Files (*.BMP *.bmp)", "All Files (*)"}));

    QFile saved(folder.filePath("page"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.read(2), QByteArray("BM"));
    const QImage reread = lexavo::LoadPageImage(folder.filePath("page"));
    QCOMPARE(reread.size(), w.ImagePage->Picture().size());
    QCOMPARE(reread.convertToFormat(QImage::Format_RGB32), w.ImagePage->Picture().convertToFormat(QImage::Format_RGB32));
    QVERIFY(under_test.errors.isEmpty());
  }

  void ADroppedPageFileLoadsLikeLoadPage() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    under_test.ShowSheet(w.TabSheetRecog);
    w.BtnZ100x100->click();
    const QString bitmap = SavedPage(folder, "dropped.bmp", BlankPage(2000, 1000), "BMP");

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(bitmap)});
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &drop);
    QCOMPARE(w.ImagePage->Picture().size(), QSize(2000, 1000));
    QVERIFY(w.BtnZToFit->isChecked());
    QCOMPARE(w.ImagePage->geometry(), Fitted(w));

    // Not while Load Page is locked.
    w.BtnLoadPage->setEnabled(false);
    QDragEnterEvent refused(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    refused.ignore();
    QCoreApplication::sendEvent(&w, &refused);
    QVERIFY(!refused.isAccepted());
  }
};

QTEST_MAIN(PageViewTest)
#include "page_view_test.moc"
