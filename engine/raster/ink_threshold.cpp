#include "engine/raster/ink_threshold.h"

#include <array>

#include "engine/raster/sixteen_pixels.h"

namespace lexavo {

namespace {

// Ink and paper must differ by at least this many grey levels (in their means) for a
// split to be taken; a blank scan's noise, or a flat tint, spans far less.
constexpr double kMinContrast = 64.0;

// True when every pixel is exact black or white, as a one-bit page is: the common case,
// so it is told 16 pixels a step.
bool BlackAndWhiteOnly(const GreyRaster& page) {
  for (std::int32_t y = 0; y < page.height(); ++y) {
    const std::uint8_t* row = page.scan_line(y);
    std::int32_t x = 0;
    for (; x + 16 <= page.width(); x += 16)
      if (!ReadSixteenPixels(row + x).two_level) return false;
    for (; x < page.width(); ++x)
      if (row[x] != kInk && row[x] != kWhite) return false;
  }
  return true;
}

}  // namespace

std::optional<std::uint8_t> GreyInkThreshold(const GreyRaster& page) {
  if (BlackAndWhiteOnly(page)) return std::nullopt;
  // Four histograms filled in turn, so that runs of one grey do not wait on one counter.
  std::array<std::array<std::int64_t, 256>, 4> partial{};
  for (std::int32_t y = 0; y < page.height(); ++y) {
    const std::uint8_t* row = page.scan_line(y);
    std::int32_t x = 0;
    for (; x + 4 <= page.width(); x += 4) {
      ++partial[0][row[x]];
      ++partial[1][row[x + 1]];
      ++partial[2][row[x + 2]];
      ++partial[3][row[x + 3]];
    }
    for (; x < page.width(); ++x) ++partial[0][row[x]];
  }
  std::array<std::int64_t, 256> histogram{};
  for (int level = 0; level < 256; ++level)
    histogram[level] = partial[0][level] + partial[1][level] + partial[2][level] + partial[3][level];
  int levels = 0;
  for (int level = 1; level < 256; ++level) levels += histogram[level] != 0 ? 1 : 0;
  if (levels < 2) return std::nullopt;  // black on one other level

  // Otsu: the split that maximises the between-class variance w0 w1 (m0 - m1)^2.
  double total = 0, total_sum = 0;
  for (int level = 0; level < 256; ++level) {
    total += static_cast<double>(histogram[level]);
    total_sum += static_cast<double>(histogram[level]) * level;
  }
  double dark = 0, dark_sum = 0, best_variance = -1;
  int best = 0;
  double best_contrast = 0;
  for (int level = 0; level < 255; ++level) {
    dark += static_cast<double>(histogram[level]);
    dark_sum += static_cast<double>(histogram[level]) * level;
    const double light = total - dark;
    if (dark == 0 || light == 0) continue;
    const double contrast = (total_sum - dark_sum) / light - dark_sum / dark;
    const double variance = dark * light * contrast * contrast;
    if (variance > best_variance) {
      best_variance = variance;
      best = level;
      best_contrast = contrast;
    }
  }
  if (best_variance < 0 || best_contrast < kMinContrast) return std::nullopt;
  return static_cast<std::uint8_t>(best);
}

GreyRaster TwoLevelPage(const GreyRaster& page, std::uint8_t threshold) {
  GreyRaster two_level(page.width(), page.height());
  for (std::int32_t y = 0; y < page.height(); ++y) {
    const std::uint8_t* in = page.scan_line(y);
    std::uint8_t* out = two_level.scan_line(y);
    for (std::int32_t x = 0; x < page.width(); ++x) out[x] = in[x] <= threshold ? kInk : kWhite;
  }
  return two_level;
}

}  // namespace lexavo
