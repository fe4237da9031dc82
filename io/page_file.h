// Page files as the pages they hold: one for most image formats, each image of a TIFF,
// each page of a PDF rendered at 300 dpi. The one place where page files are parsed.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

namespace lexavo {

class PageFile {
 public:
  static constexpr int kPdfDotsPerInch = 300;

  // Opens the file. Raises std::runtime_error naming the file when it cannot be opened or
  // holds no page we read.
  explicit PageFile(const QString& path);
  // The same over bytes in memory; `name` stands for the file in messages.
  PageFile(const QByteArray& bytes, const QString& name);
  PageFile(PageFile&&) noexcept;
  ~PageFile();

  const QString& name() const { return name_; }
  int page_count() const { return page_count_; }

  // Decodes page `index` (0-based). Raises std::runtime_error naming the file (and the
  // page, in a file of several) when the page is damaged or truncated, or larger than the
  // page bound; a page over the bound is refused before memory is taken for it.
  // One thread at a time: a PageFile keeps its decoder's state.
  QImage page(int index) const;

 private:
  class Source;
  class ImageSource;
  class PdfSource;

  void open(std::unique_ptr<Source> source);

  QString name_;
  std::unique_ptr<Source> source_;
  int page_count_ = 0;
};

// Page `index` (0-based) of a page file; raises as PageFile does.
QImage LoadPageImage(const QString& path, int index = 0);

}  // namespace lexavo
