// The window's design fonts and the installed fonts that stand in for them.
#pragma once

#include <QFont>
#include <QString>

namespace lexavo {

// Maps the design's Windows font names to metric-compatible installed fonts, for systems
// whose font configuration has no alias of its own. Safe to call more than once.
void RegisterFontSubstitutes();

// A design font: `pixel_height` is the character height in pixels.
QFont DesignFont(const QString& family, int pixel_height, bool bold = false);

}  // namespace lexavo
