#include "io/page_file.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>

#include "io/page_bounds.h"
#include "io/searchable_pdf.h"
#include "tests/support/document_fixtures.h"

namespace lexavo {
namespace {

// A little page whose pixels tell its pages apart: ink in column `mark`.
QImage MarkedPage(int mark, int width = 50, int height = 25) {
  QImage image(width, height, QImage::Format_Grayscale8);
  image.fill(255);
  for (int y = 0; y < height; ++y) image.setPixel(mark, y, qRgb(0, 0, 0));
  return image;
}

int InkColumn(const QImage& page) {
  const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
  for (int x = 0; x < grey.width(); ++x)
    if (qGray(grey.pixel(x, grey.height() / 2)) < 128) return x;
  return -1;
}

QByteArray Encoded(const QImage& image, const char* format) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
  return buffer.data();
}

// Expects `load` to raise a message naming `name` and holding `words`.
void ExpectRefused(const std::function<void()>& load, const QString& name, const std::string& words) {
  try {
    load();
    ADD_FAILURE() << "read as whole: " << name.toStdString();
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(name.toStdString()), std::string::npos) << message;
    EXPECT_NE(message.find(words), std::string::npos) << message;
  }
}

TEST(PageFile, EveryPageOfATiffAndOfAPdfInOrder) {
  QTemporaryDir dir;
  const std::vector<QImage> pages = {MarkedPage(5), MarkedPage(20), MarkedPage(33)};
  const QString tiff = dir.filePath("pages.tif");
  const QString pdf = dir.filePath("pages.pdf");
  ASSERT_TRUE(test_support::WriteTiffPages(tiff, pages));
  ASSERT_TRUE(test_support::WritePdfPages(pdf, pages, 300));

  for (const QString& path : {tiff, pdf}) {
    SCOPED_TRACE(path.toStdString());
    const PageFile file(path);
    ASSERT_EQ(file.page_count(), 3);
    for (int i = 0; i < 3; ++i) {
      const QImage page = file.page(i);
      // A PDF page comes back drawn at 300 dpi: the size it was written at (a PDF's page
      // is whole points, 25 pixels are 6).
      EXPECT_EQ(page.size(), QSize(50, 25));
      EXPECT_NEAR(InkColumn(page), InkColumn(pages[static_cast<std::size_t>(i)]), 1);
    }
    ExpectRefused([&] { file.page(3); }, path, "no page 4");
  }
  // A single image is one page, whatever its format.
  const QString png = dir.filePath("one.png");
  ASSERT_TRUE(pages[0].save(png));
  EXPECT_EQ(PageFile(png).page_count(), 1);
  EXPECT_EQ(InkColumn(LoadPageImage(png)), 5);
}

TEST(PageFile, TruncatedAndDamagedFilesAreRefusedNamingTheFile) {
  const QImage page = MarkedPage(7, 300, 200);
  const QImage mono = page.convertToFormat(QImage::Format_Mono);
  QTemporaryDir dir;
  const QString tiff = dir.filePath("whole.tif");
  ASSERT_TRUE(test_support::WriteTiffPages(tiff, {page}));
  QFile tiff_file(tiff);
  ASSERT_TRUE(tiff_file.open(QIODevice::ReadOnly));
  const QByteArray tiff_bytes = tiff_file.readAll();

  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"half.bmp", Encoded(mono, "bmp").left(Encoded(mono, "bmp").size() / 2)},
      {"one_byte_short.bmp", Encoded(page, "bmp").chopped(1)},
      {"half.jpeg", Encoded(page, "jpeg").left(Encoded(page, "jpeg").size() / 2)},
      {"half.png", Encoded(page, "png").left(Encoded(page, "png").size() / 2)},
      {"half.pgm", Encoded(page, "pgm").left(Encoded(page, "pgm").size() / 2)},
      {"half.pbm", Encoded(mono, "pbm").left(Encoded(mono, "pbm").size() / 2)},
      // The directory sits after the pixels: half the file has none.
      {"half.tif", tiff_bytes.left(tiff_bytes.size() / 2)},
      {"damaged.pdf", QByteArray("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << >>\n%%EOF\n")},
      {"words.bmp", QByteArray("not a page at all")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    ExpectRefused([&] { PageFile(path).page(0); }, path, "");
    ExpectRefused([&] { PageFile(c.bytes, QStringLiteral("in memory")).page(0); }, QStringLiteral("in memory"), "");
  }
  // Whole files of the same pages read.
  EXPECT_EQ(InkColumn(PageFile(Encoded(mono, "bmp"), QStringLiteral("whole")).page(0)), 7);
  EXPECT_EQ(InkColumn(PageFile(Encoded(page, "jpeg"), QStringLiteral("whole")).page(0)), 7);
}

// A page with ink of every kind of pixel row: a column at `mark`, a diagonal, a block at
// the right edge (the last, partly used byte of a 1-bit row).
QImage ScanPage(QImage::Format format, int mark, int dots_per_inch = 300) {
  QImage page(203, 125, QImage::Format_RGB32);
  page.fill(Qt::white);
  for (int y = 0; y < page.height(); ++y) {
    page.setPixel(mark, y, qRgb(0, 0, 0));
    page.setPixel(y + 40, y, qRgb(90, 40, 200));
    for (int x = 195; x < 203; ++x) page.setPixel(x, y, qRgb(40, 40, 40));
  }
  page = format == QImage::Format_Mono ? page.convertToFormat(format, Qt::ThresholdDither) : page.convertToFormat(format);
  page.setDotsPerMeterX(qRound(dots_per_inch / 0.0254));
  page.setDotsPerMeterY(qRound(dots_per_inch / 0.0254));
  return page;
}

void ExpectSamePixels(const QImage& actual, const QImage& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  const QImage a = actual.convertToFormat(QImage::Format_RGB32);
  const QImage b = expected.convertToFormat(QImage::Format_RGB32);
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  EXPECT_EQ(differing, 0);
}

TEST(PageFile, APdfPageThatIsOneScanGivesTheScanAsStored) {
  // The page's stored image comes out as it is, 1-bit as 1-bit and grey as grey, with the
  // invisible text of a searchable PDF over it or without.
  PageReading words;
  ReadLine line{{10, 10, 60, 30}, 28, 0, {}};
  ReadWord word;
  word.box = {10, 10, 60, 30};
  word.glyphs.push_back({{10, 10, 60, 30}, "ab", 3});
  line.words.push_back(word);
  words.blocks.push_back({{10, 10, 60, 30}, {line}});
  QTemporaryDir dir;
  for (const QImage::Format format : {QImage::Format_Mono, QImage::Format_Grayscale8, QImage::Format_RGB888}) {
    SCOPED_TRACE(format);
    const QString path = dir.filePath(QStringLiteral("scan%1.pdf").arg(format));
    {
      SearchablePdfWriter writer(path);
      writer.add_page(ScanPage(format, 5), {});
      writer.add_page(ScanPage(format, 70), words);
      writer.finish();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (const bool in_memory : {false, true}) {
      const PageFile pdf = in_memory ? PageFile(bytes, QStringLiteral("in memory")) : PageFile(path);
      for (const int page : {0, 1}) {
        const QImage image = pdf.page(page);
        EXPECT_EQ(image.format(), format);
        EXPECT_EQ(qRound(image.dotsPerMeterX() * 0.0254), 300);
        ExpectSamePixels(image, ScanPage(format, page == 0 ? 5 : 70));
      }
    }
  }
}

TEST(PageFile, APdfPageWithMoreThanItsScanIsDrawn) {
  QTemporaryDir dir;
  const QImage scan = ScanPage(QImage::Format_Grayscale8, 5);
  // A mark drawn over the scan; a scan at another resolution than the pages are read at.
  const QString marked = dir.filePath("marked.pdf");
  {
    QPdfWriter writer(marked);
    writer.setResolution(300);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QSizeF(scan.width() * 72.0 / 300, scan.height() * 72.0 / 300), QPageSize::Point));
    QPainter painter(&writer);
    painter.drawImage(QRect(QPoint(0, 0), scan.size()), scan);
    painter.fillRect(QRect(2, 0, 2, scan.height()), Qt::black);
  }
  EXPECT_EQ(InkColumn(PageFile(marked).page(0)), 2);

  const QString coarse = dir.filePath("coarse.pdf");
  {
    SearchablePdfWriter writer(coarse);
    writer.add_page(ScanPage(QImage::Format_Mono, 20, 150), {});
    writer.finish();
  }
  const QImage drawn = PageFile(coarse).page(0);
  EXPECT_EQ(drawn.size(), QSize(406, 250));
  EXPECT_NEAR(InkColumn(drawn), 40, 1);
}

// A BMP header announcing a page of the given size, with no pixels behind it.
QByteArray BmpHeader(std::int32_t width, std::int32_t height) {
  QByteArray bytes(62, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  qToLittleEndian<quint32>(62, bytes.data() + 10);
  qToLittleEndian<quint32>(40, bytes.data() + 14);
  qToLittleEndian<qint32>(width, bytes.data() + 18);
  qToLittleEndian<qint32>(height, bytes.data() + 22);
  qToLittleEndian<quint16>(1, bytes.data() + 26);
  qToLittleEndian<quint16>(1, bytes.data() + 28);
  return bytes;
}

TEST(PageFile, PagesOverTheBoundAreRefusedBeforeTheyAreDecoded) {
  // Each side within the bound, the area not; and one side over it.
  for (const auto& [width, height] : {std::pair{50000, 50000}, std::pair{kMaxPageSide + 1, 10}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    ExpectRefused([&] { PageFile(BmpHeader(width, height), QStringLiteral("huge.bmp")).page(0); },
                  QStringLiteral("huge.bmp"), std::to_string(width) + " x " + std::to_string(height) + " pixels");
  }
  // A PDF page of 400 inches a side would be 120000 pixels at 300 dpi.
  QTemporaryDir dir;
  const QString pdf = dir.filePath("poster.pdf");
  {
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QSizeF(400 * 72, 10 * 72), QPageSize::Point));
    QPainter painter(&writer);
  }
  ExpectRefused([&] { PageFile(pdf).page(0); }, pdf, "120000 x 3000 pixels");
}

}  // namespace
}  // namespace lexavo
