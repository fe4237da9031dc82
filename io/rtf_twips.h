// Lengths in rich text are twips, 1440 to the inch; the text view lays out at 96 pixels
// to the inch. Reader and writer convert with this one factor.
#pragma once

namespace lexavo {

inline constexpr int kTwipsPerPixel = 1440 / 96;

}  // namespace lexavo
