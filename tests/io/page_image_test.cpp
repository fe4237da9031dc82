/*
 * Checks how a page image turns into a grey raster through ImagePage, and how pages are saved and
 * loaded. Diagonal draws one small page in a given format, and the tests compare the raster pixel
 * by pixel with a rule on x and y or with the source image's own palette indexes. BitExpansion is
 * also run directly, its fast form against its plain one.
 */
#include "io/page_image.h"

#include "io/bit_expansion.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace lexavo {
namespace {

// The same little page in every format a page comes in: ink on the diagonal.
QImage Diagonal(QImage::Format format) {
  QImage image(19, 5, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int i = 0; i < 5; ++i) image.setPixel(i * 4, i, qRgb(0, 0, 0));
  // Almost black on purpose: thresholding turns this pixel black in the one-bit formats, while the
  // other formats keep a dark grey that must not count as ink.
  image.setPixel(18, 4, qRgb(20, 20, 20));
  return image.convertToFormat(format, Qt::ThresholdDither);
}

TEST(PageImage, EveryFormatGivesInkExactlyWhereBlack) {
  for (QImage::Format format : {QImage::Format_Mono, QImage::Format_MonoLSB, QImage::Format_Indexed8,
                                QImage::Format_Grayscale8, QImage::Format_RGB32, QImage::Format_RGB888}) {
    const QImage image = Diagonal(format);
    GreyRaster raster;
    ASSERT_TRUE(ImagePage(image).copy_into(raster));
    ASSERT_EQ(raster.width(), 19);
    ASSERT_EQ(raster.height(), 5);
    const bool bilevel = format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 19; ++x) {
        const int value = raster.scan_line(y)[x];
        const bool black = x == y * 4 || (bilevel && x == 18 && y == 4);
        EXPECT_EQ(value == kInk, black) << "format " << format << " at " << x << "," << y;
        // White pixels must equal kWhite and no pixel may be 255, so white in the raster is a
        // value other than 255.
        EXPECT_NE(value, 255);
        if (!black && !(x == 18 && y == 4)) {
          EXPECT_EQ(value, kWhite);
        }
      }
    }
  }
}

TEST(PageImage, WideBilevelRowsMatchEveryPixel) {
  // Wider than the vector path's 128 pixels, with a tail, and with a palette that is not
  // black-and-white in index order.
  for (QImage::Format format : {QImage::Format_Mono, QImage::Format_MonoLSB}) {
    QImage image(300, 7, format);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // The x / 5 term shifts the pattern of threes every five columns. In row 0, x = 5 gives 35 + 1
    // = 36 and is ink, while x = 6 gives 43 and is not.
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 300; ++x) image.setPixel(x, y, (x * 7 + y * 13 + x / 5) % 3 == 0 ? 0 : 1);
    GreyRaster raster;
    ASSERT_TRUE(ImagePage(image).copy_into(raster));
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 300; ++x)
        ASSERT_EQ(raster.scan_line(y)[x], image.pixelIndex(x, y) == 0 ? kInk : kWhite)
            << "format " << format << " at " << x << "," << y;
  }
}

TEST(BitExpansion, VectorAndPlainFormsGiveTheSameRows) {
  // 16 bytes hold 128 one-bit pixels, the widest row tried below.
  std::vector<std::uint8_t> bits(16);
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint8_t>(i * 37 + 11);
  for (const bool msb_first : {true, false}) {
    const BitExpansion expansion(9, 200, msb_first);
    for (int width = 1; width <= 128; ++width) {
      // Each row has exactly width bytes, so neither form has room to write past the width it is
      // given.
      std::vector<std::uint8_t> fast(width), plain(width);
      expansion.expand(bits.data(), fast.data(), width);
      expansion.expand_plain(bits.data(), plain.data(), width);
      ASSERT_EQ(fast, plain) << "width " << width << (msb_first ? " msb first" : " lsb first");
    }
  }
}

TEST(PageImage, EmptyImageFailsTheCopy) {
  GreyRaster raster;
  EXPECT_FALSE(ImagePage(QImage()).copy_into(raster));
}

TEST(PageImage, SaveAndLoadRoundTripAndErrorsNameTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("page.BMP");
  const QImage page = Diagonal(QImage::Format_Mono);
  SavePageImage(page, path);
  const QImage back = LoadPageImage(path);
  EXPECT_EQ(back.size(), page.size());
  // Both sides go to RGB32 first, because a loaded file may come back with another pixel format or
  // palette order and still show the same page.
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), page.convertToFormat(QImage::Format_RGB32));

  try {
    LoadPageImage(dir.filePath("missing.bmp"));
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing.bmp"), std::string::npos);
  }
  EXPECT_THROW(SavePageImage(page, dir.filePath("no/such/folder/p.bmp")), std::runtime_error);
}

}  // namespace
}  // namespace lexavo
