/*
 * Wraps each paragraph as a whole, then places its lines down the frames. Wrapping uses the first
 * frame's width throughout, so the frames must share one width. The current frame and baseline
 * carry over between paragraphs, and setting stops at the first line that finds no frame.
 */
#include "tools/line_setting.h"

#include "tools/font_face.h"

namespace lexavo::pages {
namespace {

// A paragraph broken into lines no wider than `width` (its first line `indent` narrower).
// A word wider than the line gets a line of its own.
QStringList WrapParagraph(const FontFace& face, const QString& paragraph, qreal width, qreal indent) {
  QStringList lines;
  QString line;
  for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    const qreal room = lines.isEmpty() ? width - indent : width;
    // An empty line accepts its word unmeasured, so a word that is too wide never leaves an empty
    // line before it.
    if (line.isEmpty() || face.advance(longer) <= room) {
      line = longer;
    } else {
      lines.append(line);
      line = word;
    }
  }
  if (!line.isEmpty()) lines.append(line);
  return lines;
}

}  // namespace

std::vector<PlacedLine> SetParagraphs(const FontFace& face, const QStringList& paragraphs,
                                      const std::vector<QRectF>& frames) {
  const qreal line_step = face.line_spacing();
  const qreal indent = 1.5 * face.pixel_size();
  std::vector<PlacedLine> placed;
  std::size_t frame = 0;
  qreal baseline = frames.empty() ? 0 : frames.front().top() + face.ascent();
  for (qsizetype p = 0; p < paragraphs.size(); ++p) {
    // Adds to the full step taken after the previous line; if this pushes the line into the next
    // frame, the gap is dropped there.
    if (p > 0) baseline += line_step / 2;
    const QStringList lines = WrapParagraph(face, paragraphs[p], frames.empty() ? 0 : frames.front().width(), indent);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      // Loops because the next frame may be too short for even one line.
      while (frame < frames.size() && baseline + face.descent() > frames[frame].bottom()) {
        if (++frame < frames.size()) baseline = frames[frame].top() + face.ascent();
      }
      // Also returns at the first line when there are no frames at all.
      if (frame == frames.size()) return placed;
      const qreal x = frames[frame].left() + (i == 0 ? indent : 0);
      placed.push_back({lines[i], QPointF(x, baseline)});
      baseline += line_step;
    }
  }
  return placed;
}

}  // namespace lexavo::pages
