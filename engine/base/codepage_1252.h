// The one table between the engine's characters (Windows-1252 bytes) and Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lexavo {

// A character code: one byte of the Windows-1252 code page.
using Char1252 = std::uint8_t;

// The Unicode code point of a Windows-1252 byte. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
char32_t UnicodeOf(Char1252 ch);
// The byte of a code point, when the code page has one.
std::optional<Char1252> Char1252Of(char32_t code_point);
// Windows-1252 text to UTF-8.
std::string Utf8From1252(std::string_view text);

}  // namespace lexavo
