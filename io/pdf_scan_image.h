// The stored image of a PDF page that is a scan: one image covering the whole page and
// nothing else visible (invisible text, as a searchable PDF has, does not count). Taking
// that image out as it is stored is many times cheaper than drawing the page, and gives
// the scanner's own pixels: a 1-bit scan stays 1-bit, a grey one grey.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

namespace lexavo {

class PdfScanImages {
 public:
  // Opens the PDF at `path`, or the PDF in `bytes` when `path` is empty. A file Poppler
  // cannot open gives no images (the caller reports it, as it renders the pages too).
  PdfScanImages(const QString& path, const QByteArray& bytes);
  ~PdfScanImages();
  PdfScanImages(const PdfScanImages&) = delete;
  PdfScanImages& operator=(const PdfScanImages&) = delete;

  // The image of page `index` (0-based) at its stored size, its resolution set, when the
  // page is a scan at about `dots_per_inch`, upright, in grey or black and white (or a
  // colour the image's colour space turns into RGB), and its data decodes whole.
  // Otherwise a null image: the page is to be drawn.
  QImage page_image(int index, int dots_per_inch);

 private:
  struct Document;
  std::unique_ptr<Document> document_;
};

}  // namespace lexavo
