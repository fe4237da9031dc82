// Where the page image goes inside the scroll box for the two fitted zoom modes.
#pragma once

#include <optional>

namespace lexavo {

// Bounds of the image relative to the scroll box's client area.
struct ImageBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ImageBounds&) const = default;
};

// The integer nearest to `value`, halves going to the even neighbour (178.5 -> 178).
int RoundHalfToEven(double value);

// Fit to window: a page taller than wide is fitted to the box's height, any other page to
// its width, whatever the box's shape. `box_width` and `box_height` are the scroll box's
// outer size. Nothing (no change) for a page without width.
std::optional<ImageBounds> FitToWindowBounds(int page_width, int page_height, int box_width, int box_height);

// Page width: the page fills the box's width less the room for a scroll bar.
// Raises std::domain_error for a page without width.
ImageBounds PageWidthBounds(int page_width, int page_height, int box_width);

}  // namespace lexavo
