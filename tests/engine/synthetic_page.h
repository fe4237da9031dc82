// Small synthetic pages for the page scanner tests: white rasters with ink rectangles.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "engine/grey_raster.h"
#include "engine/platform.h"

namespace lexavo::test_support {

inline GreyRaster BlankPage(std::int32_t width, std::int32_t height) {
  GreyRaster page(width, height);
  page.fill(kWhite);
  return page;
}

// Inks the rectangle of `width` x `height` pixels whose top-left pixel is (left, top).
inline void Ink(GreyRaster& page, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  for (std::int32_t y = top; y < top + height; ++y)
    for (std::int32_t x = left; x < left + width; ++x) page.scan_line(y)[x] = kInk;
}

// A hollow square: a shape that reads differently from a filled block.
inline void Frame(GreyRaster& page, std::int32_t left, std::int32_t top, std::int32_t side, std::int32_t pen) {
  Ink(page, left, top, side, pen);
  Ink(page, left, top + side - pen, side, pen);
  Ink(page, left, top, pen, side);
  Ink(page, left + side - pen, top, pen, side);
}

// A letter of box shapes sitting on `baseline` at `x`, which moves past it and its 3-pixel
// gap: 'l' a tall narrow box, 'm' a wide one with a middle stem, anything else a small box
// `round_width` wide.
inline void DrawBoxLetter(GreyRaster& page, std::int32_t& x, std::int32_t baseline, char c,
                          std::int32_t round_width = 14) {
  const std::int32_t width = c == 'm' ? 24 : c == 'l' ? 8 : round_width;
  const std::int32_t height = c == 'l' ? 30 : 20;
  Ink(page, x, baseline - height, width, 3);
  Ink(page, x, baseline - 3, width, 3);
  Ink(page, x, baseline - height, 3, height);
  Ink(page, x + width - 3, baseline - height, 3, height);
  if (c == 'm') Ink(page, x + 10, baseline - height, 3, height);
  x += width + 3;
}

inline int InkCount(const GreyRaster& raster) {
  int n = 0;
  for (std::int32_t y = 0; y < raster.height(); ++y)
    for (std::int32_t x = 0; x < raster.width(); ++x) n += raster.scan_line(y)[x] == kInk;
  return n;
}

inline bool AllWhite(const GreyRaster& raster) {
  for (std::int32_t y = 0; y < raster.height(); ++y)
    for (std::int32_t x = 0; x < raster.width(); ++x)
      if (raster.scan_line(y)[x] != kWhite) return false;
  return true;
}

// A page whose copy fails, by result or by exception.
class FailingPage : public PageSource {
 public:
  explicit FailingPage(bool throws) : throws_(throws) {}
  bool copy_into(GreyRaster& raster) const override {
    raster.set_size(3, 3);
    if (throws_) throw std::runtime_error("page copy failed");
    return false;
  }

 private:
  bool throws_;
};

}  // namespace lexavo::test_support
