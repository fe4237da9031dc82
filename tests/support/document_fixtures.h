// Many-page documents made in a test: a TIFF of several images (Qt's TIFF writer writes one
// image a file, so the few tags of an uncompressed grey TIFF are written here) and a PDF of
// page images (QPdfWriter).
#pragma once

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QtEndian>
#include <vector>

namespace lexavo::test_support {

// Writes `pages` as one 8-bit grey, uncompressed, little-endian TIFF; true on success.
inline bool WriteTiffPages(const QString& path, const std::vector<QImage>& pages) {
  QByteArray bytes("II*\0\0\0\0\0", 8);  // header; the first directory's offset follows
  qsizetype link_at = 4;                 // where the offset of the next directory goes
  const auto put32 = [&](qsizetype at, quint32 value) { qToLittleEndian(value, bytes.data() + at); };
  for (const QImage& page : pages) {
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    const auto pixels_at = static_cast<quint32>(bytes.size());
    for (int y = 0; y < grey.height(); ++y) bytes.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    if (bytes.size() % 2) bytes.append('\0');  // directories start on a word boundary
    put32(link_at, static_cast<quint32>(bytes.size()));
    const struct { quint16 tag, type; quint32 value; } entries[] = {
        {256, 4, static_cast<quint32>(grey.width())},   // width
        {257, 4, static_cast<quint32>(grey.height())},  // length
        {258, 3, 8},                                    // bits a sample
        {259, 3, 1},                                    // no compression
        {262, 3, 1},                                    // black is zero
        {273, 4, pixels_at},                            // the one strip's offset
        {277, 3, 1},                                    // samples a pixel
        {278, 4, static_cast<quint32>(grey.height())},  // rows a strip
        {279, 4, static_cast<quint32>(grey.width() * grey.height())},
    };
    QByteArray directory(2 + 12 * std::size(entries) + 4, '\0');
    qToLittleEndian<quint16>(std::size(entries), directory.data());
    for (std::size_t i = 0; i < std::size(entries); ++i) {
      char* entry = directory.data() + 2 + 12 * i;
      qToLittleEndian(entries[i].tag, entry);
      qToLittleEndian(entries[i].type, entry + 2);
      qToLittleEndian<quint32>(1, entry + 4);
      if (entries[i].type == 3) {
        qToLittleEndian<quint16>(static_cast<quint16>(entries[i].value), entry + 8);
      } else {
        qToLittleEndian(entries[i].value, entry + 8);
      }
    }
    link_at = bytes.size() + directory.size() - 4;
    bytes.append(directory);
  }
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes `pages` as a PDF, one image a page at `dots_per_inch`; true on success. QPdfWriter
// makes pages whole points: at 300 dpi, sides of a multiple of 25 pixels keep their size.
inline bool WritePdfPages(const QString& path, const std::vector<QImage>& pages, int dots_per_inch = 300) {
  QPdfWriter pdf(path);
  pdf.setResolution(dots_per_inch);
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const QSizeF points(pages[i].width() * 72.0 / dots_per_inch, pages[i].height() * 72.0 / dots_per_inch);
    pdf.setPageSize(QPageSize(points, QPageSize::Point));
    if (i == 0 ? !painter.begin(&pdf) : !pdf.newPage()) return false;
    painter.drawImage(QRect(QPoint(0, 0), pages[i].size()), pages[i]);
  }
  return painter.end();
}

}  // namespace lexavo::test_support
