#include "io/pdf_scan_image.h"

#include <GfxState.h>
#include <GlobalParams.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <Stream.h>
#include <QFile>
#include <cmath>
#include <vector>

#include "io/page_bounds.h"

namespace lexavo {
namespace {

// How far (points) the image may stand off the page's edges and still be the page, and
// how far its resolution may be off the one asked for.
constexpr double kEdgeTolerance = 1.5;
constexpr double kResolutionTolerance = 0.02;

// Poppler's messages about odd files stay out of the programs' output: a page that cannot
// be taken out is drawn instead, and drawing reports what is wrong.
void Quiet(ErrorCategory, Goffset, const char*) {}

double DotsPerInch(int pixels, double points) { return pixels * 72.0 / points; }

// Whether the image's unit square, mapped by the state's matrix (device space: points,
// y down, the crop box's top left at 0,0), fills the page upright at about `dpi`.
bool FillsPage(const GfxState& state, int width, int height, int dpi) {
  const double* m = state.getCTM();
  // Upright: image x along the page's x, the image's first row (image y = 1) at the top.
  if (std::abs(m[1]) > 1e-3 || std::abs(m[2]) > 1e-3 || m[0] <= 0 || m[3] >= 0) return false;
  const double left = m[4], right = m[4] + m[0], top = m[5] + m[3], bottom = m[5];
  if (std::abs(left) > kEdgeTolerance || std::abs(top) > kEdgeTolerance ||
      std::abs(right - state.getPageWidth()) > kEdgeTolerance ||
      std::abs(bottom - state.getPageHeight()) > kEdgeTolerance) {
    return false;
  }
  const auto near = [dpi](double actual) { return std::abs(actual - dpi) <= dpi * kResolutionTolerance; };
  return near(DotsPerInch(width, m[0])) && near(DotsPerInch(height, -m[3])) && PageSizeAllowed(width, height);
}

// Reads `rows` rows of `row_bytes` each straight into the image's lines; false when the
// data ends early.
bool ReadRows(Stream* stream, QImage& image, int row_bytes) {
  for (int y = 0; y < image.height(); ++y) {
    if (stream->doGetChars(row_bytes, image.scanLine(y)) != row_bytes) return false;
  }
  return true;
}

QImage BlackAndWhite(Stream* stream, int width, int height, bool zero_is_black) {
  QImage image(width, height, QImage::Format_Mono);
  if (image.isNull()) return {};
  const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
  image.setColorTable(zero_is_black ? QList<QRgb>{black, white} : QList<QRgb>{white, black});
  stream->reset();
  const bool whole = ReadRows(stream, image, (width + 7) / 8);
  stream->close();
  return whole ? image : QImage();
}

bool PlainDecode(const GfxImageColorMap& colours) {
  for (int i = 0; i < colours.getNumPixelComps(); ++i) {
    if (colours.getDecodeLow(i) != 0 || colours.getDecodeHigh(i) != 1) return false;
  }
  return true;
}

// The image's samples as grey or RGB pixels: 8-bit DeviceGray and DeviceRGB are copied as
// they are, anything else goes through the colour space.
QImage Pixels(Stream* stream, int width, int height, GfxImageColorMap& colours) {
  const GfxColorSpaceMode mode = colours.getColorSpace()->getMode();
  const int components = colours.getNumPixelComps();
  const int bits = colours.getBits();
  if (mode == csDeviceGray && bits == 1) return BlackAndWhite(stream, width, height, colours.getDecodeLow(0) < 0.5);
  if (bits == 8 && PlainDecode(colours) && (mode == csDeviceGray || mode == csDeviceRGB)) {
    QImage image(width, height, mode == csDeviceGray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (image.isNull()) return {};
    stream->reset();
    const bool whole = ReadRows(stream, image, width * components);
    stream->close();
    return whole ? image : QImage();
  }
  QImage image(width, height, components == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
  if (image.isNull()) return {};
  ImageStream samples(stream, width, components, bits);
  samples.reset();
  for (int y = 0; y < height; ++y) {
    unsigned char* line = samples.getLine();
    if (!line) {
      samples.close();
      return {};
    }
    unsigned char* out = image.scanLine(y);
    for (int x = 0; x < width; ++x, line += components) {
      if (components == 1) {
        GfxGray grey;
        colours.getGray(line, &grey);
        out[x] = colToByte(grey);
      } else {
        GfxRGB rgb;
        colours.getRGB(line, &rgb);
        reinterpret_cast<QRgb*>(out)[x] = qRgb(colToByte(rgb.r), colToByte(rgb.g), colToByte(rgb.b));
      }
    }
  }
  samples.close();
  return image;
}

// Walks a page's content as Poppler draws it, keeping the one image that fills the page
// and noting anything else that would show.
class ScanProbe : public OutputDev {
 public:
  explicit ScanProbe(int dpi) : dpi_(dpi) {}

  QImage scan() const { return images_ == 1 && !other_marks_ ? image_ : QImage(); }

  bool upsideDown() override { return true; }
  bool useDrawChar() override { return true; }
  bool interpretType3Chars() override { return false; }

  void stroke(GfxState*) override { other_marks_ = true; }
  void fill(GfxState*) override { other_marks_ = true; }
  void eoFill(GfxState*) override { other_marks_ = true; }
  // Render modes 3 and 7 paint nothing: the text layer of a searchable PDF.
  void drawChar(GfxState* state, double, double, double, double, double, double, CharCode, int, const Unicode*,
                int) override {
    if (state->getRender() != 3 && state->getRender() != 7) other_marks_ = true;
  }

  void drawImageMask(GfxState* state, Object* ref, Stream* stream, int width, int height, bool invert, bool interpolate,
                     bool inline_image) override {
    GfxGray fill;
    state->getFillGray(&fill);
    if (!take(*state, width, height, inline_image) || colToDbl(fill) > 0.5) {
      OutputDev::drawImageMask(state, ref, stream, width, height, invert, interpolate, inline_image);
      return;
    }
    // Samples of 0 paint the (black) fill colour unless the mask is inverted.
    image_ = BlackAndWhite(stream, width, height, !invert);
  }

  void drawImage(GfxState* state, Object* ref, Stream* stream, int width, int height, GfxImageColorMap* colours,
                 bool interpolate, const int* mask_colours, bool inline_image) override {
    if (mask_colours || !take(*state, width, height, inline_image)) {
      OutputDev::drawImage(state, ref, stream, width, height, colours, interpolate, mask_colours, inline_image);
      return;
    }
    image_ = Pixels(stream, width, height, *colours);
  }

  // Masked images let the paper show through: drawn, not taken.
  void drawMaskedImage(GfxState*, Object*, Stream*, int, int, GfxImageColorMap*, bool, Stream*, int, int, bool,
                       bool) override {
    other_marks_ = true;
  }
  void drawSoftMaskedImage(GfxState*, Object*, Stream*, int, int, GfxImageColorMap*, bool, Stream*, int, int,
                           GfxImageColorMap*, bool) override {
    other_marks_ = true;
  }

 private:
  // Counts the image; true when it is the first and fills the page. Inline images are
  // never taken (the content's parser reads on after their data).
  bool take(const GfxState& state, int width, int height, bool inline_image) {
    ++images_;
    if (images_ == 1 && !inline_image && FillsPage(state, width, height, dpi_)) return true;
    other_marks_ = true;
    return false;
  }

  int dpi_;
  int images_ = 0;
  bool other_marks_ = false;
  QImage image_;
};

}  // namespace

struct PdfScanImages::Document {
  GlobalParamsIniter poppler{Quiet};
  QByteArray bytes;  // the memory a document from bytes reads, kept while it lives
  std::unique_ptr<PDFDoc> pdf;
};

PdfScanImages::PdfScanImages(const QString& path, const QByteArray& bytes) : document_(std::make_unique<Document>()) {
  if (path.isEmpty()) {
    document_->bytes = bytes;
    document_->pdf = std::make_unique<PDFDoc>(
        new MemStream(document_->bytes.constData(), 0, document_->bytes.size(), Object(objNull)));
  } else {
    document_->pdf = std::make_unique<PDFDoc>(std::make_unique<GooString>(QFile::encodeName(path).toStdString()));
  }
  if (!document_->pdf->isOk()) document_->pdf.reset();
}

PdfScanImages::~PdfScanImages() = default;

QImage PdfScanImages::page_image(int index, int dots_per_inch) {
  PDFDoc* pdf = document_->pdf.get();
  if (!pdf || index < 0 || index >= pdf->getNumPages()) return {};
  ScanProbe probe(dots_per_inch);
  // 72 dpi: device space in points. The crop box, as the page is drawn.
  pdf->displayPage(&probe, index + 1, 72, 72, 0, false, true, false);
  QImage image = probe.scan();
  if (image.isNull()) return {};
  // Upright, so the crop box's sides are the image's.
  const Page* page = pdf->getPage(index + 1);
  image.setDotsPerMeterX(qRound(DotsPerInch(image.width(), page->getCropWidth()) / 0.0254));
  image.setDotsPerMeterY(qRound(DotsPerInch(image.height(), page->getCropHeight()) / 0.0254));
  return image;
}

}  // namespace lexavo
