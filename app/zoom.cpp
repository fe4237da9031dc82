/*
 * Places a page image in a scroll box with its height-to-width ratio kept. One side comes from the
 * box less a fixed margin, the other from the shared ratio, rounded half to even.
 */
#include "app/zoom.h"

#include <cmath>
#include <stdexcept>

namespace lexavo {
namespace {

// Height over width; empty when the division has no finite result.
std::optional<double> AspectRatio(int page_width, int page_height) {
  if (page_width == 0) return std::nullopt;
  return static_cast<double>(page_height) / static_cast<double>(page_width);
}

}  // namespace

int RoundHalfToEven(double value) {
  const double lower = std::floor(value);
  const double fraction = value - lower;
  double result = lower;
  // The test is against zero because fmod keeps the sign: -0.5 has lower -1, fmod gives -1, and
  // the result is 0.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0)) result = lower + 1.0;
  return static_cast<int>(result);
}

std::optional<ImageBounds> FitToWindowBounds(int page_width, int page_height, int box_width, int box_height) {
  const std::optional<double> ratio = AspectRatio(page_width, page_height);
  if (!ratio) return std::nullopt;
  ImageBounds bounds;
  if (*ratio > 1.0) {
    // A 200 x 400 page in a 512 x 412 box has ratio 2: height 400, width 200, left (500 - 200) / 2
    // = 150.
    bounds.height = box_height - 12;
    bounds.width = RoundHalfToEven((box_height - 12) / *ratio);
    bounds.left = (box_width - 12 - bounds.width) / 2;
    bounds.top = 4;
  } else {
    bounds.width = box_width - 12;
    bounds.height = RoundHalfToEven((box_width - 12) * *ratio);
    bounds.left = 4;
    bounds.top = (box_height - 12 - bounds.height) / 2;
  }
  return bounds;
}

ImageBounds PageWidthBounds(int page_width, int page_height, int box_width) {
  const std::optional<double> ratio = AspectRatio(page_width, page_height);
  if (!ratio) throw std::domain_error("Cannot zoom to page width: the page has no width");
  const int width = box_width - 26;
  return {4, 4, width, RoundHalfToEven(width * *ratio)};
}

}  // namespace lexavo
