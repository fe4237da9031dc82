/*
 * Checks that Windows-1252 bytes convert to Unicode and UTF-8, and that the way back returns the
 * same byte for all 256 values.
 */
#include "engine/base/codepage_1252.h"

#include <gtest/gtest.h>

namespace lexavo {
namespace {

TEST(Codepage1252, MapsEveryByteAndBack) {
  struct Case {
    Char1252 byte;
    char32_t unicode;
    const char* utf8;
  };
  // The code page leaves 0x81 undefined; it maps to the code point of equal value.
  for (const Case& c : {Case{'A', U'A', "A"}, Case{0x80, U'€', "€"}, Case{0x99, U'™', "™"}, Case{0xE9, U'é', "é"},
                        Case{0xFF, U'ÿ', "ÿ"}, Case{0x81, 0x81, "\xC2\x81"}}) {
    EXPECT_EQ(UnicodeOf(c.byte), c.unicode);
    EXPECT_EQ(Utf8From1252(std::string(1, static_cast<char>(c.byte))), c.utf8);
  }
  for (int b = 0; b < 256; ++b) EXPECT_EQ(Char1252Of(UnicodeOf(static_cast<Char1252>(b))), b);
  EXPECT_FALSE(Char1252Of(U'Ω').has_value());
}

}  // namespace
}  // namespace lexavo
