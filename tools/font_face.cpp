/*
 * Sets text as glyph indexes and positions from a single QRawFont. Measuring and drawing both go
 * through Set, so a width returned by advance matches what draw puts on the page; the layout is
 * worked out anew on each call.
 */
#include "tools/font_face.h"

#include <QGlyphRun>
#include <QPainter>
#include <stdexcept>

namespace lexavo::pages {
namespace {

// The two lists run in parallel, one position per glyph; advance is where the next glyph would
// start.
struct SetGlyphs {
  QList<quint32> indexes;
  QList<QPointF> positions;
  qreal advance = 0;
};

// The glyphs of `text` one after the other along the baseline, kerned.
SetGlyphs Set(const QRawFont& raw, const QString& text) {
  SetGlyphs glyphs;
  glyphs.indexes = raw.glyphIndexesForString(text);
  const QList<QPointF> advances =
      raw.advancesForGlyphIndexes(glyphs.indexes, QRawFont::SeparateAdvances | QRawFont::KernedAdvances);
  // Each glyph starts at the sum of the advances before it: 10, 8 and 9 give positions 0, 10 and
  // 18 and a total of 27.
  for (const QPointF& advance : advances) {
    glyphs.positions.append(QPointF(glyphs.advance, 0));
    glyphs.advance += advance.x();
  }
  return glyphs;
}

}  // namespace

// Converts points to pixels: 12 points at 300 dpi are 50 pixels.
FontFace::FontFace(const QString& path, double point_size, int dpi)
    : raw_(path, point_size * dpi / 72.0, QFont::PreferNoHinting) {
  if (!raw_.isValid()) throw std::runtime_error(path.toStdString() + ": not a font file Qt can load (or it cannot be read)");
}

QString FontFace::missing(const QString& text) const {
  QString missing;
  for (const QChar ch : text) {
    if (ch.isSpace() || missing.contains(ch)) continue;
    if (!raw_.supportsCharacter(ch)) missing.append(ch);
  }
  return missing;
}

qreal FontFace::advance(const QString& text) const { return Set(raw_, text).advance; }

void FontFace::draw(QPainter& painter, const QPointF& origin, const QString& text) const {
  const SetGlyphs glyphs = Set(raw_, text);
  QGlyphRun run;
  run.setRawFont(raw_);
  run.setGlyphIndexes(glyphs.indexes);
  run.setPositions(glyphs.positions);
  painter.drawGlyphRun(origin, run);
}

}  // namespace lexavo::pages
