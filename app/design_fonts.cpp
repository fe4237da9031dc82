/*
 * Gives Qt fallback families for the design's font names and builds fonts sized in pixels.
 */
#include "app/design_fonts.h"

#include <QStringList>

namespace lexavo {

void RegisterFontSubstitutes() {
  struct Substitute {
    const char* design;
    QStringList installed;
  };
  const Substitute substitutes[] = {
      {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
      {"Arial", {"Liberation Sans", "DejaVu Sans"}},
      {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
      {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
  };
  for (const Substitute& substitute : substitutes) {
    const QString design = QString::fromLatin1(substitute.design);
    // Substitutes already registered for a name are kept, which also stops a second call from
    // adding the list again.
    if (QFont::substitutes(design).isEmpty()) QFont::insertSubstitutions(design, substitute.installed);
  }
}

QFont DesignFont(const QString& family, int pixel_height, bool bold) {
  QFont font(family);
  // A pixel size does not vary with the screen's DPI, as a point size would.
  font.setPixelSize(pixel_height);
  font.setBold(bold);
  return font;
}

}  // namespace lexavo
