// The page image control: a page shrunk to fit is drawn with the greys of its averaged
// pixels, while the picture the engine reads stays as it was loaded.
#include "image_box.h"

#include <QTest>

namespace {

// A 1-bit page of one-pixel black and white stripes: shrunk to a quarter of its size (as a
// scanned page is to fit the window), every pixel of it is an even mix of both.
QImage StripedPage() {
  QImage page(400, 300, QImage::Format_Mono);
  page.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) page.setPixel(x, y, x % 2);
  }
  return page;
}

}  // namespace

class ImageBoxTest : public QObject {
  Q_OBJECT
 private slots:
  void AShrunkPageIsDrawnSmoothly() {
    QWidget parent;
    lexavo::ImageBox box(&parent);
    box.SetPicture(StripedPage());
    box.SetStretch(true);
    box.setGeometry(0, 0, 100, 75);

    const QImage drawn = box.grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(drawn.size(), QSize(100, 75));
    int middle_greys = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        const int grey = drawn.constScanLine(y)[x];
        if (grey > 64 && grey < 192) ++middle_greys;
      }
    }
    // Nearest-neighbour sampling would draw only black or only white columns.
    QVERIFY2(middle_greys > drawn.width() * drawn.height() * 9 / 10, qPrintable(QString::number(middle_greys)));
    QCOMPARE(box.Picture().format(), QImage::Format_Mono);
    QCOMPARE(box.Picture(), StripedPage());
  }
};

QTEST_MAIN(ImageBoxTest)
#include "image_box_test.moc"
