// The largest page any source may hand the engine: a scanner, a page file, a PDF page.
// Checked before memory is taken for the page.
#pragma once

#include <cstdint>

namespace lexavo {

inline constexpr int kMaxPageSide = 100000;  // pixels or lines
// Bytes of the page's grey raster (one a pixel), and of any image decoded on the way to it.
inline constexpr std::int64_t kMaxPageBytes = std::int64_t{1} << 30;

// True when a page of this size fits both bounds.
inline bool PageSizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPageSide && height <= kMaxPageSide &&
         width * height <= kMaxPageBytes;
}

}  // namespace lexavo
