/*
 * Connects the engine's drawing, output lines and characters to Qt. A drawing call changes the
 * backing raster and then requests a repaint, and the paint event copies that raster to the
 * widget. Recognised lines become paragraphs of the text edit, and characters pass between
 * Windows-1252 and QString by way of Unicode code points.
 */
#include "app/qt_platform.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextEdit>

#include "engine/bank/pattern_bank.h"
#include "engine/base/codepage_1252.h"
#include "io/text_file.h"

namespace lexavo {

PaintBox::PaintBox(int width, int height, QWidget* parent) : QWidget(parent), backing_(width, height) {
  setFixedSize(width, height);
}

Rect PaintBox::clip_rect() const { return backing_.clip_rect(); }

void PaintBox::clear_to_white(const Rect& rect) {
  backing_.clear_to_white(rect);
  drawn();
}

void PaintBox::copy_rect(const Rect& dest_rect, const GreyRaster& source, const Rect& source_rect) {
  backing_.copy_rect(dest_rect, source, source_rect);
  drawn();
}

// update() only queues a paint event, so a run of drawing calls can end in one repaint, which
// appears once events are processed.
void PaintBox::drawn() {
  drawn_ = true;
  update();
}

void PaintBox::paintEvent(QPaintEvent*) {
  if (!drawn_) return;
  const GreyRaster& raster = backing_.raster();
  // The grey values are the palette indices of the raster; 254 shows as white.
  QImage image(raster.width(), raster.height(), QImage::Format_Grayscale8);
  for (int y = 0; y < raster.height(); ++y) {
    const std::uint8_t* in = raster.scan_line(y);
    // The row is fetched through scanLine because QImage pads rows to a multiple of four bytes: 10
    // pixels occupy 12.
    uchar* out = image.scanLine(y);
    for (int x = 0; x < raster.width(); ++x) out[x] = in[x] == kWhite ? 255 : in[x];
  }
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

void TextEditLines::clear() {
  edit_->clear();
  has_line_ = false;
}

void TextEditLines::append(const std::string& line) {
  QTextCursor cursor(edit_->document());
  cursor.movePosition(QTextCursor::End);
  // The first line goes into the empty paragraph a cleared document keeps.
  if (has_line_ || !edit_->document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(RecognisedLineText(line));
  has_line_ = true;
}

void ProcessPendingMessages() { QCoreApplication::processEvents(); }

QString QStringFrom1252(std::string_view text) {
  QString result;
  result.reserve(static_cast<qsizetype>(text.size()));
  for (const char byte : text) {
    const char32_t code_point = UnicodeOf(static_cast<Char1252>(byte));
    result.append(QString::fromUcs4(&code_point, 1));
  }
  return result;
}

QString QStringFromChar(Char1252 ch) {
  const char byte = static_cast<char>(ch);
  return QStringFrom1252(std::string_view(&byte, 1));
}

Char1252 FirstCharOf(const QString& text) {
  if (text.isEmpty()) return PatternBank::kNoMatchChar;
  // Two UTF-16 units are taken because a character beyond U+FFFF is a surrogate pair that one unit
  // would split; of "ab" only the first code point is used.
  const QList<uint> code_points = text.left(2).toUcs4();
  return Char1252Of(code_points.value(0)).value_or(PatternBank::kNoMatchChar);
}

}  // namespace lexavo
