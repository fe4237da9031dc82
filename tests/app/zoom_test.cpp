// The zoom arithmetic of the page view, against the worked examples of the design
// (a scroll box of 515 x 369).
#include "app/zoom.h"

#include <QTest>
#include <stdexcept>

using lexavo::ImageBounds;

// QTest keeps table cells as QVariants, so the type is registered here, at global scope and before
// the first addColumn or QFETCH that uses it.
Q_DECLARE_METATYPE(ImageBounds)

namespace {

QByteArray Describe(const ImageBounds& b) {
  return QByteArray("left ") + QByteArray::number(b.left) + " top " + QByteArray::number(b.top) + " " +
         QByteArray::number(b.width) + " x " + QByteArray::number(b.height);
}

}  // namespace

class ZoomTest : public QObject {
  Q_OBJECT
 private slots:
  void RoundsHalvesToEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("nearest");
    QTest::newRow("178.5") << 178.5 << 178;
    QTest::newRow("251.5") << 251.5 << 252;
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("1.5") << 1.5 << 2;
    // Ties below zero go to the even neighbour too: -0.5 gives 0, -1.5 gives -2.
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("-1.5") << -1.5 << -2;
    QTest::newRow("204.46") << 204.46 << 204;
    QTest::newRow("853.6") << 853.6 << 854;
  }
  void RoundsHalvesToEven() {
    QFETCH(double, value);
    QFETCH(int, nearest);
    QCOMPARE(lexavo::RoundHalfToEven(value), nearest);
  }

  void FitsToWindow_data() {
    QTest::addColumn<int>("page_width");
    QTest::addColumn<int>("page_height");
    QTest::addColumn<int>("box_width");
    QTest::addColumn<int>("box_height");
    QTest::addColumn<ImageBounds>("bounds");
    // The expected sizes leave 12 pixels free: 369 - 12 = 357 high, 1764 * 357 / 3080 = 204.46
    // gives 204 wide, and (515 - 12 - 204) / 2 = 149.5 drops to 149 at the left.
    QTest::newRow("built-in page") << 1764 << 3080 << 515 << 369 << ImageBounds{149, 4, 204, 357};
    QTest::newRow("tall, half rounds down") << 1000 << 2000 << 515 << 369 << ImageBounds{162, 4, 178, 357};
    QTest::newRow("wide, half rounds up") << 2000 << 1000 << 515 << 369 << ImageBounds{4, 52, 503, 252};
    // The width decides here, 515 - 12 = 503, so the top goes negative: (369 - 12 - 503) / 2 =
    // -73.
    QTest::newRow("square fits the width, taller than the box")
        << 1000 << 1000 << 515 << 369 << ImageBounds{4, -73, 503, 503};
    QTest::newRow("tall page in a narrow box") << 1000 << 1200 << 100 << 369 << ImageBounds{-105, 4, 298, 357};
  }
  void FitsToWindow() {
    QFETCH(int, page_width);
    QFETCH(int, page_height);
    QFETCH(int, box_width);
    QFETCH(int, box_height);
    QFETCH(ImageBounds, bounds);
    const auto fitted = lexavo::FitToWindowBounds(page_width, page_height, box_width, box_height);
    // A failed QVERIFY returns from the slot, so an empty optional is not dereferenced below.
    QVERIFY(fitted.has_value());
    QVERIFY2(*fitted == bounds, Describe(*fitted).constData());
  }

  void FitToWindowLeavesAPageWithoutWidthAlone() {
    QVERIFY(!lexavo::FitToWindowBounds(0, 0, 515, 369).has_value());
    QVERIFY(!lexavo::FitToWindowBounds(0, 100, 515, 369).has_value());
  }

  void FitsPageWidth() {
    const ImageBounds bounds = lexavo::PageWidthBounds(1764, 3080, 515);
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    QVERIFY2(bounds == (ImageBounds{4, 4, 489, 854}), Describe(bounds).constData());
  }

  void PageWidthOfAPageWithoutWidthIsAnError() {
    // A zero width throws here, where FitToWindowBounds returns an empty optional.
    QVERIFY_THROWS_EXCEPTION(std::domain_error, lexavo::PageWidthBounds(0, 0, 515));
  }
};

QTEST_APPLESS_MAIN(ZoomTest)
#include "zoom_test.moc"
