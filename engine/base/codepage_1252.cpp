/*
 * Converts between Windows-1252 bytes and Unicode through one 32-entry table; bytes outside
 * 0x80..0x9F equal their code points. Utf8From1252 passes each byte through UnicodeOf and then
 * AppendUtf8, while Char1252Of searches the same table in reverse, so both directions agree.
 */
#include "engine/base/codepage_1252.h"

#include <array>

namespace lexavo {
namespace {

// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough because the table's largest value is 0x2122; 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char32_t UnicodeOf(Char1252 ch) { return (ch >= 0x80 && ch < 0xA0) ? kHighControls[ch - 0x80] : ch; }

std::optional<Char1252> Char1252Of(char32_t code_point) {
  // Code points 0x80..0x9F go on to the search: 0x81 is in the table as itself, but 0x80 is not
  // and gives nullopt.
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) return static_cast<Char1252>(code_point);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == code_point) return static_cast<Char1252>(0x80 + i);
  }
  return std::nullopt;
}

std::string Utf8From1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, UnicodeOf(static_cast<Char1252>(c)));
  return out;
}

}  // namespace lexavo
