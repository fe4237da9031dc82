// Setting prose into lines: greedy left-aligned wrapping into column frames, top to bottom.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace lexavo::pages {

class FontFace;

struct PlacedLine {
  QString text;
  QPointF origin;  // the start of the line's baseline
};

// The lines of `paragraphs` set in `face`, filling `frames` (all of one width) one after the other; a paragraph starts on a new line, indented,
// after a half-line gap. Lines that do not fit in the last frame are left out.
std::vector<PlacedLine> SetParagraphs(const FontFace& face, const QStringList& paragraphs,
                                      const std::vector<QRectF>& frames);

}  // namespace lexavo::pages
