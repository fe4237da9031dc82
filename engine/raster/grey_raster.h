// 8-bit grey rasters: the one pixel convention every part of the engine shares.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/base/pixel_allocator.h"

namespace lexavo {

// A pixel is ink exactly when it is 0; every other value is background.
inline constexpr std::uint8_t kInk = 0;
// What fresh rasters hold and what white becomes when a page is copied in.
inline constexpr std::uint8_t kWhite = 254;

// Right and bottom are exclusive.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  std::int32_t width() const { return right - left; }
  std::int32_t height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

// The smallest box holding both; an empty `a` (nothing gathered yet) adds nothing.
// Inline: text reading unites boxes hundreds of thousands of times a page.
inline Rect Union(const Rect& a, const Rect& b) {
  if (a.width() <= 0 || a.height() <= 0) return b;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// One byte per pixel, values 0..254, row 0 at the top.
class GreyRaster {
 public:
  GreyRaster() = default;
  GreyRaster(std::int32_t width, std::int32_t height) { set_size(width, height); }
  // Copies move the pixels in one block: with the pixel allocator the vector's own copy
  // goes byte by byte, and a bank copies thousands of patterns.
  GreyRaster(const GreyRaster& other);
  GreyRaster& operator=(const GreyRaster& other);
  GreyRaster(GreyRaster&&) noexcept = default;
  GreyRaster& operator=(GreyRaster&&) noexcept = default;

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  Rect clip_rect() const { return {0, 0, width_, height_}; }

  // Resizing fills the raster with white; callers overwrite it anyway.
  void set_size(std::int32_t width, std::int32_t height);
  void fill(std::uint8_t value);

  std::uint8_t* scan_line(std::int32_t row) { return pixels_.data() + static_cast<std::size_t>(row) * width_; }
  const std::uint8_t* scan_line(std::int32_t row) const {
    return pixels_.data() + static_cast<std::size_t>(row) * width_;
  }

  bool operator==(const GreyRaster&) const = default;

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<std::uint8_t, PixelAllocator<std::uint8_t>> pixels_;
};

// Makes `raster` an n x n raster filled with white.
void InitGreyRaster(GreyRaster& raster, std::int32_t n);

// The nearest grey of 0..254 to a colour: black gives 0, white 254, never 255.
std::uint8_t GreyFromRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Stretch copy of `source_rect` of `source` onto `dest_rect` of `dest`, each axis scaled by
// itself. Enlarging repeats source pixels; shrinking ANDs the merged pixels, so ink (0)
// always survives. Source pixels outside `source` read as white; destination pixels
// outside `dest` are clipped away. A same-size copy is exact.
void StretchCopy(GreyRaster& dest, const Rect& dest_rect, const GreyRaster& source, const Rect& source_rect);

// Paints `rect` (clipped to the raster) white.
void ClearToWhite(GreyRaster& raster, const Rect& rect);

}  // namespace lexavo
