#include "engine/raster/grey_raster.h"

#include <algorithm>
#include <cstring>

namespace lexavo {

void GreyRaster::set_size(std::int32_t width, std::int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<std::size_t>(width_) * height_, kWhite);
}

GreyRaster::GreyRaster(const GreyRaster& other) { *this = other; }

GreyRaster& GreyRaster::operator=(const GreyRaster& other) {
  if (this == &other) return *this;
  // Resized first: a failed allocation leaves this raster as it was.
  pixels_.resize(other.pixels_.size());
  if (!other.pixels_.empty()) std::memcpy(pixels_.data(), other.pixels_.data(), other.pixels_.size());
  width_ = other.width_;
  height_ = other.height_;
  return *this;
}

void GreyRaster::fill(std::uint8_t value) { std::fill(pixels_.begin(), pixels_.end(), value); }

void InitGreyRaster(GreyRaster& raster, std::int32_t n) { raster.set_size(n, n); }

std::uint8_t GreyFromRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Distance to grey g is minimised by the mean of the three channels, rounded; 255 is no
  // palette entry, so it falls to 254.
  const int mean = (red + green + blue + 1) / 3;
  return static_cast<std::uint8_t>(std::min(mean, 254));
}

void ClearToWhite(GreyRaster& raster, const Rect& rect) {
  const std::int32_t left = std::max(rect.left, 0);
  const std::int32_t right = std::min(rect.right, raster.width());
  const std::int32_t top = std::max(rect.top, 0);
  const std::int32_t bottom = std::min(rect.bottom, raster.height());
  if (left >= right) return;
  for (std::int32_t y = top; y < bottom; ++y) std::memset(raster.scan_line(y) + left, kWhite, right - left);
}

}  // namespace lexavo
