/*
 * Converts between the engine's Windows-1252 strings and Unicode: outward to UTF-8, inward from a
 * QString one code point at a time, stopping at the first that has no byte.
 */
#include "cli/text_encoding.h"

#include <QList>
#include <stdexcept>

#include "engine/base/codepage_1252.h"

namespace lexavo::cli {

std::string Utf8Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += Utf8From1252(line);
    text += '\n';
  }
  return text;
}

std::string Utf8Char(unsigned char ch) { return Utf8From1252(std::string_view(reinterpret_cast<char*>(&ch), 1)); }

std::string Text1252Of(const QString& text, const std::string& where) {
  std::string bytes;
  // UCS-4 joins surrogate pairs, so a character above U+FFFF is looked up and reported whole.
  for (const char32_t code_point : text.toUcs4()) {
    const auto ch = Char1252Of(code_point);
    if (!ch) {
      const QString shown = QString::fromUcs4(&code_point, 1);
      // Pads to four digits: 0x3B1 shows as U+03B1.
      const QString code = QString::number(code_point, 16).toUpper().rightJustified(4, u'0');
      throw std::runtime_error(where + " holds " + shown.toStdString() + " (U+" + code.toStdString() +
                               "), which the bank's character set (Windows-1252) lacks");
    }
    bytes.push_back(static_cast<char>(*ch));
  }
  return bytes;
}

}  // namespace lexavo::cli
