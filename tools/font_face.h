// A typeface taken from its font file and nothing else: glyphs are set straight from the
// file, so a page is in exactly that face, never in a look-alike that fontconfig picks by
// name, and a character the face lacks is never drawn from another face.
#pragma once

#include <QRawFont>
#include <QString>

class QPainter;
class QPointF;

namespace lexavo::pages {

class FontFace {
 public:
  // The face of the font file at `path` (TrueType, OpenType or Type 1) at `point_size`
  // on a `dpi` page. Needs a QGuiApplication. Raises std::runtime_error naming the file
  // when it cannot be loaded.
  FontFace(const QString& path, double point_size, int dpi);

  // The characters of `text` that the face has no glyph for (each once, in order of first
  // use). Spaces do not count.
  QString missing(const QString& text) const;

  // The width of `text` set in the face, kerned, in pixels.
  qreal advance(const QString& text) const;
  // Draws `text` with its baseline starting at `origin`, in the painter's pen colour.
  void draw(QPainter& painter, const QPointF& origin, const QString& text) const;

  qreal ascent() const { return raw_.ascent(); }
  qreal descent() const { return raw_.descent(); }
  qreal line_spacing() const { return raw_.ascent() + raw_.descent() + raw_.leading(); }
  qreal pixel_size() const { return raw_.pixelSize(); }

 private:
  QRawFont raw_;
};

}  // namespace lexavo::pages
