#include "io/searchable_pdf.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lexavo {
namespace {

constexpr int kCatalog = 1;
constexpr int kPageTree = 2;
constexpr int kFont = 3;
constexpr int kFontDescriptor = 4;
constexpr int kFirstFreeObject = 5;

// Every glyph of the text font is given one width (thousandths of the font size): the
// text is invisible, so only where each word starts and ends matters, and with one width
// the horizontal scaling that stretches a word over its box is its box's width over its
// length. Viewers take the widths of the font dictionary over the font's own.
constexpr int kGlyphWidth = 500;
constexpr int kFirstChar = 32;
constexpr int kLastChar = 255;

// zlib level for the page images: the fast end, as the images are written once.
constexpr int kCompressionLevel = 3;

constexpr double kDefaultDotsPerInch = 300.0;
constexpr double kLowestStatedDotsPerInch = 100.0;

[[noreturn]] void Fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

QByteArray Number(double value) { return QByteArray::number(value, 'f', 2); }

// A zlib stream as /FlateDecode reads it: qCompress's output without its 4-byte length.
QByteArray Flate(const QByteArray& data) { return qCompress(data, kCompressionLevel).mid(4); }

// A PDF string of Windows-1252 bytes (the font's encoding): delimiters and backslash
// escaped, everything outside printable ASCII in octal.
QByteArray PdfString(const std::string& text) {
  QByteArray out("(");
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 32 || byte >= 127) {
      out += '\\';
      out += QByteArray::number(byte, 8).rightJustified(3, '0');
    } else {
      out += c;
    }
  }
  return out + ')';
}

struct EncodedImage {
  QByteArray dictionary;  // without /Length
  QByteArray data;
};

// 1-bit pages stay 1-bit (0 is black in /DeviceGray), grey pages 8-bit grey, colour pages RGB.
EncodedImage EncodeImage(const QImage& image) {
  QByteArray pixels;
  QByteArray colour_space = "/DeviceGray";
  int bits = 8;
  if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) {
    const QImage mono = image.convertToFormat(QImage::Format_Mono);
    const QList<QRgb> colours = mono.colorTable();
    const bool invert = colours.size() == 2 && qGray(colours[0]) > qGray(colours[1]);
    const int row_bytes = (mono.width() + 7) / 8;
    pixels.reserve(qsizetype{row_bytes} * mono.height());
    for (int y = 0; y < mono.height(); ++y) {
      const auto* row = reinterpret_cast<const char*>(mono.constScanLine(y));
      if (invert) {
        for (int x = 0; x < row_bytes; ++x) pixels += static_cast<char>(~row[x]);
      } else {
        pixels.append(row, row_bytes);
      }
    }
    bits = 1;
  } else if (image.isGrayscale() || image.allGray()) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    pixels.reserve(qsizetype{grey.width()} * grey.height());
    for (int y = 0; y < grey.height(); ++y) pixels.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
  } else {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const qsizetype row_bytes = qsizetype{rgb.width()} * 3;
    pixels.reserve(row_bytes * rgb.height());
    for (int y = 0; y < rgb.height(); ++y) pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), row_bytes);
    colour_space = "/DeviceRGB";
  }
  return {"<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width()) + " /Height " +
              QByteArray::number(image.height()) + " /ColorSpace " + colour_space + " /BitsPerComponent " +
              QByteArray::number(bits) + " /Filter /FlateDecode",
          Flate(pixels)};
}

double DotsPerInch(int dots_per_metre) {
  const double dpi = dots_per_metre * 0.0254;
  return dpi >= kLowestStatedDotsPerInch ? dpi : kDefaultDotsPerInch;
}

// The text layer: each word in text render mode 3 (neither filled nor stroked), its font
// size the line's height, its baseline the line's, stretched to its box's width.
QByteArray TextLayer(const PageReading& reading, double x_scale, double y_scale, double page_height) {
  QByteArray out = "BT\n3 Tr\n";
  for (const ReadBlock& block : reading.blocks) {
    for (const ReadLine& line : block.lines) {
      for (const ReadWord& word : line.words) {
        const std::string text = word.text();
        if (text.empty() || word.box.width() <= 0) continue;
        const Rect& height_box = line.box.height() > 0 ? line.box : word.box;
        const double size = std::max(1.0, height_box.height() * y_scale);
        const std::int32_t baseline = line.baseline > 0 ? line.baseline : word.box.bottom;
        const double natural_width = static_cast<double>(text.size()) * kGlyphWidth / 1000.0 * size;
        const double stretch = 100.0 * word.box.width() * x_scale / natural_width;
        out += "/F1 " + Number(size) + " Tf " + Number(stretch) + " Tz 1 0 0 1 " + Number(word.box.left * x_scale) +
               ' ' + Number(page_height - baseline * y_scale) + " Tm " + PdfString(text) + " Tj\n";
      }
    }
  }
  return out + "ET\n";
}

}  // namespace

SearchablePdfWriter::SearchablePdfWriter(const QString& path) : path_(path), file_(path) {
  if (!file_.open(QIODevice::WriteOnly)) Fail(QStringLiteral("Cannot create file %1").arg(path));
  offsets_.resize(kFirstFreeObject, 0);
  // The second line's high bytes tell transfer programs the file is binary.
  write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");

  begin_object(kFontDescriptor);
  write("<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /FontBBox [-166 -225 1000 931] /ItalicAngle 0 "
        "/Ascent 718 /Descent -207 /CapHeight 718 /StemV 88 >>\nendobj\n");
  begin_object(kFont);
  QByteArray widths;
  for (int c = kFirstChar; c <= kLastChar; ++c) widths += QByteArray::number(kGlyphWidth) + (c % 16 == 15 ? '\n' : ' ');
  write("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding /FirstChar " +
        QByteArray::number(kFirstChar) + " /LastChar " + QByteArray::number(kLastChar) + " /Widths [" + widths.trimmed() +
        "] /FontDescriptor " + QByteArray::number(kFontDescriptor) + " 0 R >>\nendobj\n");
}

int SearchablePdfWriter::reserve_object() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size() - 1);
}

void SearchablePdfWriter::begin_object(int number) {
  offsets_[static_cast<std::size_t>(number)] = file_.pos();
  write(QByteArray::number(number) + " 0 obj\n");
}

void SearchablePdfWriter::write(const QByteArray& bytes) {
  if (file_.write(bytes) != bytes.size()) Fail(QStringLiteral("Cannot write file %1: %2").arg(path_, file_.errorString()));
}

void SearchablePdfWriter::write_stream(int number, const QByteArray& dictionary, const QByteArray& data) {
  begin_object(number);
  write(dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n");
  write(data);
  write("\nendstream\nendobj\n");
}

void SearchablePdfWriter::add_page(const QImage& image, const PageReading& reading) {
  if (image.isNull()) Fail(QStringLiteral("Cannot write file %1: a page has no image").arg(path_));
  const double x_dpi = DotsPerInch(image.dotsPerMeterX());
  const double y_dpi = DotsPerInch(image.dotsPerMeterY());
  const double width = image.width() * 72.0 / x_dpi;
  const double height = image.height() * 72.0 / y_dpi;
  // The reading's pixels are the image's unless the page was read at another size.
  const double x_scale = 72.0 / x_dpi * (reading.width > 0 ? double(image.width()) / reading.width : 1.0);
  const double y_scale = 72.0 / y_dpi * (reading.height > 0 ? double(image.height()) / reading.height : 1.0);

  const int image_object = reserve_object();
  const int content_object = reserve_object();
  const int page_object = reserve_object();

  const EncodedImage encoded = EncodeImage(image);
  write_stream(image_object, encoded.dictionary, encoded.data);
  const QByteArray content = "q " + Number(width) + " 0 0 " + Number(height) + " 0 0 cm /Im0 Do Q\n" +
                             TextLayer(reading, x_scale, y_scale, height);
  write_stream(content_object, "<<", content);
  begin_object(page_object);
  write("<< /Type /Page /Parent " + QByteArray::number(kPageTree) + " 0 R /MediaBox [0 0 " + Number(width) + ' ' +
        Number(height) + "] /Resources << /Font << /F1 " + QByteArray::number(kFont) + " 0 R >> /XObject << /Im0 " +
        QByteArray::number(image_object) + " 0 R >> >> /Contents " + QByteArray::number(content_object) +
        " 0 R >>\nendobj\n");
  pages_.push_back(page_object);
}

void SearchablePdfWriter::finish() {
  if (pages_.empty()) Fail(QStringLiteral("Cannot write file %1: there is no page to write").arg(path_));
  begin_object(kPageTree);
  QByteArray kids;
  for (const int page : pages_) kids += QByteArray::number(page) + " 0 R ";
  write("<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(pages_.size()) + " >>\nendobj\n");
  begin_object(kCatalog);
  write("<< /Type /Catalog /Pages " + QByteArray::number(kPageTree) + " 0 R >>\nendobj\n");

  // Each entry of the cross-reference table is exactly 20 bytes.
  const qint64 xref_at = file_.pos();
  QByteArray xref = "xref\n0 " + QByteArray::number(offsets_.size()) + "\n0000000000 65535 f \n";
  for (std::size_t i = 1; i < offsets_.size(); ++i) xref += QByteArray::number(offsets_[i]).rightJustified(10, '0') + " 00000 n \n";
  write(xref + "trailer\n<< /Size " + QByteArray::number(offsets_.size()) + " /Root " + QByteArray::number(kCatalog) +
        " 0 R >>\nstartxref\n" + QByteArray::number(xref_at) + "\n%%EOF\n");
  if (!file_.commit()) Fail(QStringLiteral("Cannot write file %1: %2").arg(path_, file_.errorString()));
}

void SaveSearchablePdf(const QImage& image, const PageReading& reading, const QString& path) {
  SearchablePdfWriter writer(path);
  writer.add_page(image, reading);
  writer.finish();
}

}  // namespace lexavo
