// Small synthetic pages and glyphs for the engine's tests: white rasters with ink
// rectangles, and lines of words in an alphabet of box shapes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/host.h"
#include "engine/raster/grey_raster.h"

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
// `round_width` wide; its strokes are `pen` pixels thick.
inline void DrawBoxLetter(GreyRaster& page, std::int32_t& x, std::int32_t baseline, char c,
                          std::int32_t round_width = 14, std::int32_t pen = 3) {
  const std::int32_t width = c == 'm' ? 24 : c == 'l' ? 8 : round_width;
  const std::int32_t height = c == 'l' ? 30 : 20;
  Ink(page, x, baseline - height, width, pen);
  Ink(page, x, baseline - pen, width, pen);
  Ink(page, x, baseline - height, pen, height);
  Ink(page, x + width - pen, baseline - height, pen, height);
  if (c == 'm') Ink(page, x + 10, baseline - height, pen, height);
  x += width + 3;
}

// The letters of DrawBoxLetter filled solid instead of framed; m keeps a gap in the middle.
inline void DrawSolidLetter(GreyRaster& page, std::int32_t& x, std::int32_t baseline, char c,
                            std::int32_t round_width = 14) {
  const std::int32_t width = c == 'm' ? 24 : c == 'l' ? 8 : round_width;
  const std::int32_t height = c == 'l' ? 30 : 20;
  if (c == 'm') {
    Ink(page, x, baseline - height, width, 4);
    Ink(page, x, baseline - height, 10, height);
    Ink(page, x + 14, baseline - height, 10, height);
  } else {
    Ink(page, x, baseline - height, width, height);
  }
  x += width + 3;
}

// How BoxPage draws its letters.
struct BoxLetters {
  std::int32_t round_width = 14;
  std::int32_t pen = 3;
  bool solid = false;
};

// Lines of words of box letters on a page 400 pixels wide: words 15 pixels apart from
// x = 10, baselines 60 rows apart from row 50. The page has room for two lines at least
// and 40 rows below the last baseline.
inline GreyRaster BoxPage(const std::vector<std::string>& lines, const BoxLetters& letters = {}) {
  const auto rows = static_cast<std::int32_t>(std::max<std::size_t>(lines.size(), 2));
  GreyRaster page = BlankPage(400, 60 * rows + 40);
  std::int32_t baseline = 50;
  for (const std::string& line : lines) {
    std::int32_t x = 10;
    for (const char c : line) {
      if (c == ' ') {
        x += 15;
      } else if (letters.solid) {
        DrawSolidLetter(page, x, baseline, c, letters.round_width);
      } else {
        DrawBoxLetter(page, x, baseline, c, letters.round_width, letters.pen);
      }
    }
    baseline += 60;
  }
  return page;
}

// A 64 x 64 glyph of the given ink rectangles.
inline GreyRaster Glyph(const std::vector<Rect>& parts) {
  GreyRaster glyph = BlankPage(64, 64);
  for (const Rect& part : parts) Ink(glyph, part.left, part.top, part.width(), part.height());
  return glyph;
}

// The page as an anti-aliasing renderer would draw it a quarter pixel right and down: every
// pixel grey by how much of it the moved ink covers. Ink edges come out 3/4 or 1/4
// covered (corners 9/16 and less), so the pixels at least half covered are the page
// itself: it is the grey page's one-bit twin.
inline GreyRaster AntiAliased(const GreyRaster& page) {
  GreyRaster grey = BlankPage(page.width(), page.height());
  const auto ink = [&](std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && page.scan_line(y)[x] == kInk ? 1 : 0;
  };
  for (std::int32_t y = 0; y < page.height(); ++y) {
    for (std::int32_t x = 0; x < page.width(); ++x) {
      // Sixteenths of the pixel covered: 3/4 of each axis from the pixel itself, 1/4
      // from its left and upper neighbours.
      const int covered = 9 * ink(x, y) + 3 * ink(x - 1, y) + 3 * ink(x, y - 1) + ink(x - 1, y - 1);
      grey.scan_line(y)[x] = static_cast<std::uint8_t>(kWhite - (kWhite * covered + 8) / 16);
    }
  }
  return grey;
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
