// The size of a font in points, as the text view shows it and its rich-text files store it.
#pragma once

#include <QFont>

namespace lexavo {

// The text view's pixels to the inch, as font sizes and lengths in its files count them.
inline constexpr int kViewPixelsPerInch = 96;

// A size given in pixels counts at 96 pixels per inch (16 pixels are 12 points); 0 when the
// font has neither size.
inline double PointSizeOf(const QFont& font) {
  if (font.pointSizeF() > 0) return font.pointSizeF();
  if (font.pixelSize() > 0) return font.pixelSize() * 72.0 / kViewPixelsPerInch;
  return 0;
}

}  // namespace lexavo
