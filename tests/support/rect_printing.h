// Rectangles as GoogleTest shows them in a failed expectation: edges, not bytes.
#pragma once

#include <ostream>

#include "engine/raster/grey_raster.h"

namespace lexavo {

// Found by argument-dependent lookup, so it must live beside Rect.
inline void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << "}";
}

}  // namespace lexavo
