/*
 * Brings QImages into the engine's grey raster and writes QImages to disk. CopyImageToRaster gives
 * the raster the image's size, then hands the pixels to one row loop chosen by the image's format.
 * Palette formats first turn their colours into a table of greys, so GreyFromRgb runs once per
 * colour and not once per pixel. ImagePage puts the same copy behind the engine's page interface.
 */
#include "io/page_image.h"

#include <QImageWriter>
#include <QSaveFile>
#include <QFileInfo>
#include <array>
#include <stdexcept>

#include "io/bit_expansion.h"

namespace lexavo {
namespace {

// The table has 256 entries whatever the palette's size, so any pixel byte is a valid index. With
// a palette of 16 colours, entries 16 to 255 stay kWhite.
std::array<std::uint8_t, 256> GreyTable(const QImage& image) {
  std::array<std::uint8_t, 256> table;
  table.fill(kWhite);
  const QList<QRgb> colours = image.colorTable();
  for (qsizetype i = 0; i < colours.size() && i < 256; ++i) {
    table[i] = GreyFromRgb(qRed(colours[i]), qGreen(colours[i]), qBlue(colours[i]));
  }
  return table;
}

void CopyMono(const QImage& image, GreyRaster& raster) {
  const auto greys = GreyTable(image);
  // The greys come from palette entries 0 and 1, so it does not matter which bit value means ink.
  // The flag tells the bit order: Format_Mono keeps the leftmost pixel in a byte's highest bit,
  // Format_MonoLSB in its lowest.
  const BitExpansion expansion(greys[0], greys[1], image.format() == QImage::Format_Mono);
  for (int y = 0; y < image.height(); ++y) expansion.expand(image.constScanLine(y), raster.scan_line(y), image.width());
}

// The copies below read the width once: QImage::width() is a library call the compiler
// cannot take out of the loop, and called for each pixel it doubled a colour page's copy.
void CopyIndexed8(const QImage& image, GreyRaster& raster) {
  const auto greys = GreyTable(image);
  const int width = image.width();
  for (int y = 0; y < image.height(); ++y) {
    const uchar* in = image.constScanLine(y);
    std::uint8_t* out = raster.scan_line(y);
    for (int x = 0; x < width; ++x) out[x] = greys[in[x]];
  }
}

void CopyGrey8(const QImage& image, GreyRaster& raster) {
  const int width = image.width();
  for (int y = 0; y < image.height(); ++y) {
    const uchar* in = image.constScanLine(y);
    std::uint8_t* out = raster.scan_line(y);
    // Only 255 is remapped; every darker value passes through unchanged.
    for (int x = 0; x < width; ++x) out[x] = in[x] == 255 ? kWhite : in[x];
  }
}

void CopyRgb32(const QImage& image, GreyRaster& raster) {
  const int width = image.width();
  for (int y = 0; y < image.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::uint8_t* out = raster.scan_line(y);
    for (int x = 0; x < width; ++x) out[x] = GreyFromRgb(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
  }
}

}  // namespace

void CopyImageToRaster(const QImage& image, GreyRaster& raster) {
  // Every path below writes every pixel: a raster of the right size (the scanner's page
  // raster, page after page) need not be filled with white first.
  if (raster.width() != image.width() || raster.height() != image.height()) {
    raster.set_size(image.width(), image.height());
  }
  switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
      CopyMono(image, raster);
      break;
    case QImage::Format_Indexed8:
      CopyIndexed8(image, raster);
      break;
    case QImage::Format_Grayscale8:
      CopyGrey8(image, raster);
      break;
    case QImage::Format_RGB32:
    // Same 32-bit layout as RGB32; the alpha byte is not read.
    case QImage::Format_ARGB32:
      CopyRgb32(image, raster);
      break;
    default:
      CopyRgb32(image.convertToFormat(QImage::Format_RGB32), raster);
      break;
  }
}

bool ImagePage::copy_into(GreyRaster& raster) const {
  if (image_.isNull() || image_.width() <= 0 || image_.height() <= 0) return false;
  CopyImageToRaster(image_, raster);
  return true;
}

void SavePageImage(const QImage& image, const QString& path) {
  const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
  // An extension Qt cannot write, or none, gives bitmap data under the unchanged name.
  const QByteArray format = QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray("bmp");
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    throw std::runtime_error(QStringLiteral("Cannot create file %1").arg(path).toStdString());
  }
  QImageWriter writer(&file, format);
  // commit() runs only after a complete write. On failure the uncommitted QSaveFile is discarded,
  // and a file already at `path` stays as it was.
  if (!writer.write(image) || !file.commit()) {
    throw std::runtime_error(
        QStringLiteral("Cannot write page image %1: %2").arg(path, writer.errorString()).toStdString());
  }
}

}  // namespace lexavo
