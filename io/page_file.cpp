#include "io/page_file.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <cmath>
#include <optional>
#include <poppler-qt6.h>
#include <stdexcept>

#include "io/page_bounds.h"
#include "io/pdf_scan_image.h"

namespace lexavo {
namespace {

[[noreturn]] void Fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// "FILE" for a file of one page, "page N of FILE" for one of several.
QString PageName(const QString& file, int index, int count) {
  return count > 1 ? QStringLiteral("page %1 of %2").arg(index + 1).arg(file) : file;
}

void CheckPageSize(const QString& page_name, std::int64_t width, std::int64_t height) {
  if (PageSizeAllowed(width, height)) return;
  Fail(QStringLiteral("Cannot read page image %1: the page is %2 x %3 pixels, more than %4 a side or %5 "
                      "megapixels allow")
           .arg(page_name)
           .arg(width)
           .arg(height)
           .arg(kMaxPageSide)
           .arg(kMaxPageBytes >> 20));
}

std::uint32_t Little32(const QByteArray& bytes, int at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}
std::uint16_t Little16(const QByteArray& bytes, int at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                    static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

// What a BMP's header announces: the page's size and, for the uncompressed layouts, the
// file size its pixel data needs. Qt's BMP reader fills a truncated file's missing rows and
// reports success, so the file's size is checked against it; run-length coded files are
// left to Qt.
//   0 'BM'  2 file size  10 offset of the pixels  14 header size (12: OS/2 core header)
//   core: 18 width (16 bits) 20 height 22 planes 24 bits a pixel
//   info: 18 width (32 bits) 22 height (negative: top-down) 26 planes 28 bits a pixel 30 compression
struct BmpLayout {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::optional<std::int64_t> file_bytes;
};

std::optional<BmpLayout> ReadBmpLayout(QIODevice& device) {
  const qint64 position = device.pos();
  device.seek(0);
  const QByteArray header = device.peek(34);
  device.seek(position);
  if (header.size() < 26 || !header.startsWith("BM")) return std::nullopt;
  const std::int64_t pixels_at = Little32(header, 10);
  const std::uint32_t header_size = Little32(header, 14);
  BmpLayout layout;
  std::int64_t bits = 0;
  bool plain = true;
  if (header_size == 12) {
    layout.width = Little16(header, 18);
    layout.height = Little16(header, 20);
    bits = Little16(header, 24);
  } else if (header_size >= 40 && header.size() >= 34) {
    layout.width = static_cast<std::int32_t>(Little32(header, 18));
    layout.height = static_cast<std::int32_t>(Little32(header, 22));
    bits = Little16(header, 28);
    const std::uint32_t compression = Little32(header, 30);
    plain = compression == 0 || compression == 3;  // 0: plain, 3: bit fields
  } else {
    return std::nullopt;
  }
  layout.height = std::abs(layout.height);
  if (plain && bits > 0 && bits <= 32 && PageSizeAllowed(layout.width, layout.height)) {
    layout.file_bytes = pixels_at + (layout.width * bits + 31) / 32 * 4 * layout.height;
  }
  return layout;
}

// libjpeg reports a truncated JPEG as a warning and Qt returns the page with its missing
// part grey, so a JPEG must hold its end-of-image marker near its end (some writers append
// a little padding after it). Inside the coded data 0xFF is never followed by 0xD9.
std::optional<QString> JpegTruncation(QIODevice& device) {
  constexpr qint64 kTail = 4096;
  const qint64 size = device.size();
  const qint64 position = device.pos();
  if (size < 4 || !device.seek(std::max<qint64>(0, size - kTail))) return std::nullopt;
  const QByteArray tail = device.read(kTail);
  device.seek(position);
  if (tail.contains(QByteArrayLiteral("\xFF\xD9"))) return std::nullopt;
  return QStringLiteral("the file is truncated: the JPEG data has no end");
}

}  // namespace

class PageFile::Source {
 public:
  virtual ~Source() = default;
  virtual int page_count() = 0;
  virtual QImage page(int index, const QString& page_name) = 0;
};

// Image formats Qt reads; a TIFF's images are pages, any other file is one page (the
// frames of an animation are not pages).
class PageFile::ImageSource : public PageFile::Source {
 public:
  ImageSource(std::unique_ptr<QIODevice> device, const QString& name) : device_(std::move(device)), name_(name) {
    QImageReader reader(device_.get());
    if (!reader.canRead()) Fail(QStringLiteral("Cannot read page image %1: %2").arg(name_, reader.errorString()));
    format_ = reader.format();
    device_->seek(0);
  }

  int page_count() override {
    if (format_ != "tiff") return 1;
    QImageReader reader(device_.get(), format_);
    const int count = reader.imageCount();
    device_->seek(0);
    return std::max(count, 1);
  }

  QImage page(int index, const QString& page_name) override {
    device_->seek(0);
    QImageReader reader(device_.get(), format_);
    reader.setAllocationLimit(static_cast<int>(kMaxPageBytes >> 20));
    if (index > 0 && !reader.jumpToImage(index)) {
      Fail(QStringLiteral("Cannot read page image %1: %2").arg(page_name, reader.errorString()));
    }
    // The size from the header, before any pixel is decoded.
    const std::optional<BmpLayout> bmp = format_ == "bmp" ? ReadBmpLayout(*device_) : std::nullopt;
    const QSize size = bmp ? QSize() : reader.size();
    if (bmp) CheckPageSize(page_name, bmp->width, bmp->height);
    if (size.isValid()) CheckPageSize(page_name, size.width(), size.height());
    if (bmp && bmp->file_bytes && device_->size() < *bmp->file_bytes) {
      Fail(QStringLiteral("Cannot read page image %1: the file is truncated: its pixels need %2 bytes, it holds %3")
               .arg(page_name)
               .arg(*bmp->file_bytes)
               .arg(device_->size()));
    }
    if (format_ == "jpeg") {
      if (const auto truncation = JpegTruncation(*device_)) {
        Fail(QStringLiteral("Cannot read page image %1: %2").arg(page_name, *truncation));
      }
    }
    QImage image;
    if (!reader.read(&image)) Fail(QStringLiteral("Cannot read page image %1: %2").arg(page_name, reader.errorString()));
    CheckPageSize(page_name, image.width(), image.height());
    return image;
  }

 private:
  std::unique_ptr<QIODevice> device_;
  QString name_;
  QByteArray format_;
};

// PDF pages rendered by Poppler at kPdfDotsPerInch, white paper, as a scanner would give
// them; a page that is one scanned image at that resolution is taken out as stored.
class PageFile::PdfSource : public PageFile::Source {
 public:
  // `path` names the file the document was loaded from, or is empty for one from `bytes`.
  PdfSource(std::unique_ptr<Poppler::Document> document, const QString& name, const QString& path,
            const QByteArray& bytes)
      : document_(std::move(document)) {
    if (!document_) Fail(QStringLiteral("Cannot read PDF %1: the file is damaged or no PDF").arg(name));
    if (document_->isLocked()) Fail(QStringLiteral("Cannot read PDF %1: it is locked with a password").arg(name));
    if (document_->numPages() <= 0) Fail(QStringLiteral("Cannot read PDF %1: it has no pages").arg(name));
    scans_ = std::make_unique<PdfScanImages>(path, bytes);
  }

  int page_count() override { return document_->numPages(); }

  QImage page(int index, const QString& page_name) override {
    const std::unique_ptr<Poppler::Page> page(document_->page(index));
    if (!page) Fail(QStringLiteral("Cannot read PDF %1: the page is damaged").arg(page_name));
    // Sizes come from the file: a page of absurd or negative size is refused unscaled.
    const auto pixels = [](double points) {
      return points > 0 && points < 1e9 ? static_cast<std::int64_t>(std::ceil(points * kPdfDotsPerInch / 72.0))
                                        : std::int64_t{0};
    };
    const QSizeF points = page->pageSizeF();  // 1/72 inch
    CheckPageSize(page_name, pixels(points.width()), pixels(points.height()));
    if (QImage scan = scans_->page_image(index, kPdfDotsPerInch); !scan.isNull()) return scan;
    QImage image = page->renderToImage(kPdfDotsPerInch, kPdfDotsPerInch);
    if (image.isNull()) Fail(QStringLiteral("Cannot read PDF %1: the page cannot be drawn").arg(page_name));
    const int dots_per_metre = qRound(kPdfDotsPerInch / 0.0254);
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    return image;
  }

 private:
  std::unique_ptr<Poppler::Document> document_;
  std::unique_ptr<PdfScanImages> scans_;
};

namespace {

bool LooksLikePdf(QIODevice& device) { return device.peek(1024).contains("%PDF-"); }

}  // namespace

PageFile::PageFile(const QString& path) : name_(path) {
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::ReadOnly)) Fail(QStringLiteral("Cannot read page image %1: %2").arg(path, file->errorString()));
  if (LooksLikePdf(*file)) {
    file.reset();
    open(std::make_unique<PdfSource>(Poppler::Document::load(path), path, path, QByteArray()));
  } else {
    open(std::make_unique<ImageSource>(std::move(file), path));
  }
}

PageFile::PageFile(const QByteArray& bytes, const QString& name) : name_(name) {
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(bytes);
  buffer->open(QIODevice::ReadOnly);
  if (LooksLikePdf(*buffer)) {
    open(std::make_unique<PdfSource>(Poppler::Document::loadFromData(bytes), name, QString(), bytes));
  } else {
    open(std::make_unique<ImageSource>(std::move(buffer), name));
  }
}

PageFile::PageFile(PageFile&&) noexcept = default;
PageFile::~PageFile() = default;

void PageFile::open(std::unique_ptr<Source> source) {
  source_ = std::move(source);
  page_count_ = source_->page_count();
}

QImage PageFile::page(int index) const {
  if (index < 0 || index >= page_count_) {
    Fail(QStringLiteral("Cannot read page image %1: it has no page %2").arg(name_).arg(index + 1));
  }
  return source_->page(index, PageName(name_, index, page_count_));
}

QImage LoadPageImage(const QString& path, int index) { return PageFile(path).page(index); }

}  // namespace lexavo
