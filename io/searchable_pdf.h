// Searchable PDF: each page image with its read text laid invisibly over each word, so
// that a PDF viewer finds, selects and copies the text where it stands on the page.
//
// Written by our own small writer: Qt's QPdfWriter draws text only visibly (QPainter has no
// invisible text render mode), and what is needed here is small: one image and a few
// positioned strings a page in one standard font. The file is streamed page by page into
// a temporary file beside the target and renamed over it at finish().
#pragma once

#include <QImage>
#include <QSaveFile>
#include <QString>
#include <vector>

#include "engine/reading/page_reading.h"

namespace lexavo {

class SearchablePdfWriter {
 public:
  // Starts the file; raises std::runtime_error naming it when it cannot be created.
  explicit SearchablePdfWriter(const QString& path);

  // Adds a page: `image` (its resolution sets the page's size in points; below 100 dpi,
  // which is Qt's mark of an unstated resolution, 300 dpi is taken) and the reading's words
  // at their boxes, in the reading's pixels scaled to the image.
  void add_page(const QImage& image, const PageReading& reading);
  // Writes the page tree and the cross-reference table and puts the file in place; raises
  // std::runtime_error naming the file when it cannot. A file of no pages is refused.
  void finish();

 private:
  int reserve_object();
  void begin_object(int number);
  void write(const QByteArray& bytes);
  void write_stream(int number, const QByteArray& dictionary, const QByteArray& data);

  QString path_;
  QSaveFile file_;
  std::vector<qint64> offsets_{0};  // by object number; object 0 is the free list's head
  std::vector<int> pages_;
};

// One page as a searchable PDF at `path`, written atomically.
void SaveSearchablePdf(const QImage& image, const PageReading& reading, const QString& path);

}  // namespace lexavo
