/*
 * Fills a translatable HTML template with the version and licence macros.
 */
#include "app/about_text.h"

#include <QCoreApplication>

namespace lexavo {

QString AboutText() {
  // One arg call fills both places, so a %2 inside the version would stay as text.
  return QCoreApplication::translate("AboutText",
                                     "<h3>Lexavo %1</h3>"
                                     "<p>Reads printed pages into text, with a bank of glyph patterns "
                                     "learned from your own pages.</p>"
                                     "<p>Licence: %2</p>")
      .arg(QStringLiteral(LEXAVO_VERSION), QStringLiteral(LEXAVO_LICENCE));
}

}  // namespace lexavo
