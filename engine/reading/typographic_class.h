// Where each Windows-1252 character sits on a text line: its typographic class, and how
// well a box's place and height fit a class, given the line's baseline and x-height.
#pragma once

#include <cstdint>

#include "engine/base/codepage_1252.h"
#include "engine/raster/grey_raster.h"
#include "engine/reading/line_metrics.h"

namespace lexavo {

enum class TypographicClass : std::uint8_t {
  kAny,         // no known place (symbols, controls): never contradicts a box
  kXHeight,     // a c e m n o r s u v w x z: from the baseline to the x-height
  kAscender,    // b d h k l, capitals, ! ?: from the baseline up past the x-height
  kDescender,   // g p q y: from the x-height down past the baseline
  kTall,        // j ( ) [ ] { } | : up past the x-height and down past the baseline
  kHighMark,    // ' " ^ ` * and the like: high above the baseline
  kLowMark,     // , . _: low, at or below the baseline
  kMiddle,      // - ~ = + and the like: between the baseline and the x-height, touching neither
};

TypographicClass ClassOf(Char1252 ch);

// True for the classes of marks, which sit off the letters' places: high, low and middle.
inline bool IsMark(TypographicClass cls) {
  return cls == TypographicClass::kLowMark || cls == TypographicClass::kHighMark || cls == TypographicClass::kMiddle;
}

inline constexpr std::int32_t kReadingLeeway = 25;
inline constexpr std::int32_t kAligningLeeway = 50;

// How far the box lies from where the class puts it, in hundredths of the x-height: 0 when
// it fits; above kClassContradiction it contradicts the class. 0 whenever the metrics
// are not known.
// `leeway` is the share (in percent) of the distance between x-height and ascender that a
// top may stray from either: reading, which must tell o from O, gives 25; aligning a
// transcription, which must not lose a short l in a hand, gives 50.
std::int32_t ClassMisfit(TypographicClass cls, const Rect& box, const LineMetrics& metrics,
                         std::int32_t leeway = kReadingLeeway);
inline constexpr std::int32_t kClassContradiction = 30;

// The misfit above which a reading's class is contradicted on this line: kClassContradiction,
// or less on a typeset line (letters of one height all alike) whose capitals stand so little
// above its x-height that an x-height box would not otherwise contradict a capital.
std::int32_t ReadingContradiction(const LineMetrics& metrics);
inline constexpr std::int32_t kContradictionMargin = 3;
inline constexpr std::int32_t kLeastContradiction = 10;

// A rough advance of the character relative to a lowercase "n" (100), for aligning a
// transcription with boxes before the bank knows the face.
std::int32_t RelativeWidth(Char1252 ch);

}  // namespace lexavo
