// The page image control: a page shrunk to fit is drawn with the greys of its averaged
// pixels, while the picture the engine reads stays as it was loaded.
#include "app/image_box.h"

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
    box.set_picture(StripedPage());
    box.set_stretch(true);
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
    QCOMPARE(box.picture().format(), QImage::Format_Mono);
    QCOMPARE(box.picture(), StripedPage());
  }

  // Outlines are drawn where their boxes lie on the picture, stretched with it or not.
  void OutlinesFollowThePicture() {
    struct Case {
      const char* name;
      bool stretch;
      QSize control;
      QPoint outline_corner;  // where the outline's top-left corner lands in the control
    };
    const Case cases[] = {{"stretched to twice", true, {200, 200}, {20, 40}},
                          {"centred", false, {300, 300}, {110, 120}}};
    for (const Case& c : cases) {
      QWidget parent;
      lexavo::ImageBox box(&parent);
      QImage white(100, 100, QImage::Format_RGB32);
      white.fill(Qt::white);
      box.set_picture(white);
      box.set_stretch(c.stretch);
      box.set_center(true);
      box.setGeometry(0, 0, c.control.width(), c.control.height());
      box.set_outlines({{QRect(10, 20, 50, 30), QColor(255, 0, 0)}});
      const QImage drawn = box.grab().toImage();
      const QColor corner = drawn.pixelColor(c.outline_corner);
      QVERIFY2(corner.red() > 200 && corner.green() < 80, c.name);
      const QColor inside = drawn.pixelColor(c.outline_corner + QPoint(10, 10));
      QVERIFY2(inside.green() > 200, c.name);

      box.set_picture(white);
      QVERIFY2(box.outlines().empty(), c.name);
    }
  }
};

QTEST_MAIN(ImageBoxTest)
#include "image_box_test.moc"
