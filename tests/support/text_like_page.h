// Pages that look like printed text to layout analysis: lines of words of letter-shaped
// ink (strokes, bowls, dotted stems, full stops), drawn from a seed, and the same pages
// turned by a known angle.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "engine/raster/grey_raster.h"
#include "tests/support/synthetic_page.h"

namespace lexavo::test_support {

struct TextLikeStyle {
  std::int32_t x_height = 16;  // height of letters without ascenders or descenders
  std::int32_t pen = 3;
  std::int32_t line_pitch = 40;
  std::uint32_t seed = 1;
};

// What was drawn: every letter's box and every mark's (dots, full stops) box.
struct TextLikeInk {
  std::vector<Rect> letters;
  std::vector<Rect> marks;
};

// Fills `area` with lines of words. Letters are frames (like o), stems (like l, with an
// ascender, or p, with a descender) or arches (like n); some stems carry a dot (like i)
// and some words end in a full stop.
inline TextLikeInk DrawTextLike(GreyRaster& page, const Rect& area, const TextLikeStyle& style) {
  std::mt19937 random(style.seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::int32_t xh = style.x_height, pen = style.pen;
  const std::int32_t ascender = xh / 2, gap = std::max(2, xh / 6), word_gap = xh * 2 / 3;
  TextLikeInk ink;
  for (std::int32_t base = area.top + xh + ascender; base + ascender <= area.bottom; base += style.line_pitch) {
    std::int32_t x = area.left;
    while (true) {
      const int letters = 2 + pick(6);
      // The word must fit: letters are at most xh wide plus the gap.
      if (x + letters * (xh + gap) + pen * 2 > area.right) break;
      for (int i = 0; i < letters; ++i) {
        const int kind = pick(6);
        const std::int32_t top = base - xh;
        if (kind <= 1) {  // bowl
          const std::int32_t w = xh * 3 / 4 + pick(xh / 4 + 1);
          Ink(page, x, top, w, pen);
          Ink(page, x, base - pen, w, pen);
          Ink(page, x, top, pen, xh);
          Ink(page, x + w - pen, top, pen, xh);
          ink.letters.push_back({x, top, x + w, base});
          x += w + gap;
        } else if (kind == 2) {  // arch
          const std::int32_t w = xh * 3 / 4;
          Ink(page, x, top, w, pen);
          Ink(page, x, top, pen, xh);
          Ink(page, x + w - pen, top, pen, xh);
          ink.letters.push_back({x, top, x + w, base});
          x += w + gap;
        } else if (kind == 3) {  // ascender stem with a foot
          Ink(page, x, top - ascender, pen, xh + ascender);
          Ink(page, x, base - pen, pen * 3, pen);
          ink.letters.push_back({x, top - ascender, x + pen * 3, base});
          x += pen * 3 + gap;
        } else if (kind == 4) {  // descender stem with a bowl
          const std::int32_t w = xh * 2 / 3;
          Ink(page, x, top, pen, xh + ascender);
          Ink(page, x, top, w, pen);
          Ink(page, x + w - pen, top, pen, xh);
          Ink(page, x, base - pen, w, pen);
          ink.letters.push_back({x, top, x + w, base + ascender});
          x += w + gap;
        } else {  // dotted stem
          Ink(page, x, top, pen, xh);
          Ink(page, x, top - pen * 2 - 1, pen, pen);
          ink.letters.push_back({x, top, x + pen, base});
          ink.marks.push_back({x, top - pen * 2 - 1, x + pen, top - pen - 1});
          x += pen + gap;
        }
      }
      if (pick(4) == 0) {  // full stop
        Ink(page, x, base - pen, pen, pen);
        ink.marks.push_back({x, base - pen, x + pen, base});
        x += pen + gap;
      }
      x += word_gap;
    }
  }
  return ink;
}

// `page` turned by `degrees` about its centre (positive: lines then descend to the right),
// nearest pixel, exactly as a rotation; what comes from outside the page is white.
inline GreyRaster TurnPage(const GreyRaster& page, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const double cx = page.width() / 2.0, cy = page.height() / 2.0;
  GreyRaster out = BlankPage(page.width(), page.height());
  for (std::int32_t y = 0; y < page.height(); ++y) {
    for (std::int32_t x = 0; x < page.width(); ++x) {
      // The inverse turn of the output pixel's centre.
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const auto sx = static_cast<std::int32_t>(std::floor(cx + c * dx + s * dy));
      const auto sy = static_cast<std::int32_t>(std::floor(cy - s * dx + c * dy));
      if (sx >= 0 && sy >= 0 && sx < page.width() && sy < page.height()) out.scan_line(y)[x] = page.scan_line(sy)[sx];
    }
  }
  return out;
}

// The box that holds `box` once its page is turned as TurnPage turns it.
inline Rect TurnBox(const Rect& box, double degrees, std::int32_t width, std::int32_t height) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const double cx = width / 2.0, cy = height / 2.0;
  double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
  for (const double x : {static_cast<double>(box.left), static_cast<double>(box.right)}) {
    for (const double y : {static_cast<double>(box.top), static_cast<double>(box.bottom)}) {
      const double tx = cx + c * (x - cx) - s * (y - cy);
      const double ty = cy + s * (x - cx) + c * (y - cy);
      left = std::min(left, tx);
      right = std::max(right, tx);
      top = std::min(top, ty);
      bottom = std::max(bottom, ty);
    }
  }
  return {static_cast<std::int32_t>(std::lround(left)), static_cast<std::int32_t>(std::lround(top)),
          static_cast<std::int32_t>(std::lround(right)), static_cast<std::int32_t>(std::lround(bottom))};
}

// A photograph as a bi-level scan gives it: a shade that runs from light at the left to
// dark at the right with a dark patch in its middle, ordered-dithered (4 x 4).
inline void DrawDitheredPicture(GreyRaster& page, const Rect& box) {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  const double radius = std::min(box.width(), box.height()) / 4.0;
  for (std::int32_t y = box.top; y < box.bottom; ++y) {
    for (std::int32_t x = box.left; x < box.right; ++x) {
      double dark = 0.1 + 0.8 * (x - box.left) / box.width();
      const double dx = (x - cx) / radius, dy = (y - cy) / radius;
      dark += 0.5 * std::exp(-(dx * dx + dy * dy));
      if (dark * 16 > kBayer[y % 4][x % 4] + 0.5) page.scan_line(y)[x] = kInk;
    }
  }
}

// `page` lying on its side: its first row becomes its last column.
inline GreyRaster TurnOnSide(const GreyRaster& page) {
  GreyRaster out(page.height(), page.width());
  for (std::int32_t y = 0; y < page.height(); ++y)
    for (std::int32_t x = 0; x < page.width(); ++x) out.scan_line(x)[page.height() - 1 - y] = page.scan_line(y)[x];
  return out;
}

}  // namespace lexavo::test_support
