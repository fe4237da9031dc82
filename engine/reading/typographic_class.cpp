#include "engine/reading/typographic_class.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lexavo {

namespace {

// Characters whose place varies from face to face (italic f, the short t, the tails of Q
// and J, old-style digits, $ and slashes) are left kAny: a wrong class would only push the
// right answer away.
constexpr const char* kXHeightChars = "acemnorsuvwxz:\xE6\x9C";  // æ œ
constexpr const char* kAscenderChars =
    "bdhkli!?ABCDEFGHIKLMNOPRSTUVWXYZ&#%"
    "\xDF\xF0"                                                   // ß ð
    "\xE0\xE1\xE2\xE3\xE4\xE5\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"  // à..ï
    "\xF1\xF2\xF3\xF4\xF5\xF6\xF9\xFA\xFB\xFC\x9A\x9E"          // ñ..ü š ž
    "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
    "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD8\xD9\xDA\xDB\xDC\xDD\xDE\x8A\x8E\x9F\x8C";
constexpr const char* kDescenderChars = "gpqy;\xE7\xB5";             // ç µ
constexpr const char* kTallChars = "j()[]{}|\xFF\xFD\xFE";           // ÿ ý þ
constexpr const char* kHighMarkChars = "'\"`^*\xB0\xB4\x91\x92\x93\x94\xA8\xAF\xAA\xBA\xB9\xB2\xB3\x88\x98";
constexpr const char* kLowMarkChars = ",._\x82\x84\x85";             // ‚ „ …
constexpr const char* kMiddleChars = "-=~\xB7\x96\x97\xAC\x95";      // · – — ¬ •

using ClassTable = std::array<TypographicClass, 256>;

ClassTable MakeClassTable() {
  ClassTable table{};
  table.fill(TypographicClass::kAny);
  const auto put = [&](const char* chars, TypographicClass cls) {
    for (const char* c = chars; *c != '\0'; ++c) table[static_cast<std::uint8_t>(*c)] = cls;
  };
  put(kXHeightChars, TypographicClass::kXHeight);
  put(kAscenderChars, TypographicClass::kAscender);
  put(kDescenderChars, TypographicClass::kDescender);
  put(kTallChars, TypographicClass::kTall);
  put(kHighMarkChars, TypographicClass::kHighMark);
  put(kLowMarkChars, TypographicClass::kLowMark);
  put(kMiddleChars, TypographicClass::kMiddle);
  return table;
}

const ClassTable& Table() {
  static const ClassTable table = MakeClassTable();
  return table;
}

// How far `value` lies outside [low, high].
std::int32_t Outside(std::int32_t value, std::int32_t low, std::int32_t high) {
  if (value < low) return low - value;
  if (value > high) return value - high;
  return 0;
}

constexpr std::int32_t kOpen = 1 << 20;

// The height of capitals and ascenders above the baseline, in hundredths of the x-height.
std::int32_t AscenderHeight(const LineMetrics& metrics) {
  return std::max(metrics.ascender * 100 / metrics.x_height, 100);
}

// How far a top may stray from the x-height or the ascender height and still count as
// there: the leeway's share of the distance between the two, at least a tenth of the
// x-height, and more on a line whose letters of one height differ much (a hand).
std::int32_t TopSlack(const LineMetrics& metrics, std::int32_t ascender, std::int32_t leeway) {
  return std::max({10, (ascender - 100) * leeway / 100, 2 * metrics.jitter * 100 / metrics.x_height});
}

}  // namespace

TypographicClass ClassOf(Char1252 ch) { return Table()[ch]; }

std::int32_t ClassMisfit(TypographicClass cls, const Rect& box, const LineMetrics& metrics, std::int32_t leeway) {
  if (!metrics.known || metrics.x_height <= 0 || cls == TypographicClass::kAny) return 0;
  // Heights above the baseline in hundredths of the x-height.
  const std::int32_t x = metrics.x_height;
  const std::int32_t top = (metrics.baseline - box.top) * 100 / x;
  const std::int32_t bottom = (metrics.baseline - box.bottom) * 100 / x;
  const std::int32_t ascender = AscenderHeight(metrics);
  const std::int32_t slack = TopSlack(metrics, ascender, leeway);
  const std::int32_t x_top_high = 100 + slack;
  const std::int32_t tall_top_low = ascender - slack;
  switch (cls) {
    case TypographicClass::kXHeight:
      return Outside(top, 70, x_top_high) + Outside(bottom, -15, 15);
    case TypographicClass::kAscender:
      return Outside(top, tall_top_low, kOpen) + Outside(bottom, -15, 15);
    case TypographicClass::kDescender:
      return Outside(top, 70, x_top_high) + Outside(bottom, -kOpen, -20);
    case TypographicClass::kTall:
      return Outside(top, tall_top_low, kOpen) + Outside(bottom, -kOpen, -15);
    case TypographicClass::kHighMark:
      return Outside(bottom, 40, kOpen);
    case TypographicClass::kLowMark:
      return Outside(top, -kOpen, 55) + Outside(bottom, -kOpen, 15);
    case TypographicClass::kMiddle:
      // Standing on the baseline is what tells a full stop from a hyphen of the same
      // blob (a monospaced face's square dot): it counts four times over.
      return Outside(top, 20, x_top_high) + 4 * Outside(bottom, 8, kOpen);
    case TypographicClass::kAny:
      break;
  }
  return 0;
}

std::int32_t ReadingContradiction(const LineMetrics& metrics) {
  if (!metrics.known || metrics.x_height <= 0 || metrics.jitter > 0) return kClassContradiction;
  // A typeset line whose capitals stand little above its x-height: an x-height box misses a
  // capital's top by no more than that step less the slack, so the step sets the bar.
  const std::int32_t ascender = AscenderHeight(metrics);
  const std::int32_t apart = ascender - 100 - TopSlack(metrics, ascender, kReadingLeeway);
  return std::clamp(apart - kContradictionMargin, kLeastContradiction, kClassContradiction);
}

std::int32_t RelativeWidth(Char1252 ch) {
  if (ch == 0) return 100;
  if (std::strchr("ijl',.:;!|`", ch) != nullptr) return 45;
  if (std::strchr("ftrI()[]{}-\"", ch) != nullptr) return 65;
  if (std::strchr("mwMW", ch) != nullptr) return 150;
  if (ch >= 'A' && ch <= 'Z') return 125;
  return 100;
}

}  // namespace lexavo
