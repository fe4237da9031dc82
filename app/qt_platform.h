// The engine's platform interfaces over Qt: paint boxes it draws on, the text view's
// lines, the message pump, and its one-byte characters as Qt strings.
#pragma once

#include <QString>
#include <QWidget>
#include <string_view>

#include "engine/base/codepage_1252.h"
#include "engine/raster/in_memory_host.h"

class QTextEdit;

namespace lexavo {

// A plain drawing surface the engine paints on. What it draws is kept in a backing raster
// the size of the box, so a repaint shows it again; until the first drawing the box shows
// its parent's background.
class PaintBox : public QWidget, public Canvas {
  Q_OBJECT
 public:
  PaintBox(int width, int height, QWidget* parent);

  Rect clip_rect() const override;
  void clear_to_white(const Rect& rect) override;
  void copy_rect(const Rect& dest_rect, const GreyRaster& source, const Rect& source_rect) override;

  // What the engine has drawn so far.
  const GreyRaster& backing() const { return backing_.raster(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void drawn();

  RasterCanvas backing_;
  bool drawn_ = false;
};

// The paragraphs of a text edit as the engine's output lines: one paragraph per line, the
// text taken literally (never as markup) and in the edit's default format, as the
// command line's rich-text output holds it (RecognisedLineText).
class TextEditLines : public LineSink {
 public:
  explicit TextEditLines(QTextEdit* edit) : edit_(edit) {}
  void clear() override;
  void append(const std::string& line) override;

 private:
  QTextEdit* edit_;
  bool has_line_ = false;
};

// Lets Qt handle all pending events once.
void ProcessPendingMessages();

// The engine's Windows-1252 text as a Qt string.
QString QStringFrom1252(std::string_view text);
QString QStringFromChar(Char1252 ch);
// The first character of `text` as an engine character; kNoMatchChar "~" when the text is
// empty or its first character has no Windows-1252 byte.
Char1252 FirstCharOf(const QString& text);

}  // namespace lexavo
