// Lengths in rich text are twips, 1440 to the inch. Reader and writer convert them to the
// text view's pixels with this one factor.
#pragma once

#include "io/font_points.h"

namespace lexavo {

inline constexpr int kTwipsPerPixel = 1440 / kViewPixelsPerInch;

}  // namespace lexavo
