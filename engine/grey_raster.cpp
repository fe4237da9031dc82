#include "grey_raster.h"

#include <algorithm>
#include <cstring>

namespace lexavo {

void GreyRaster::SetSize(std::int32_t width, std::int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<std::size_t>(width_) * height_, kWhite);
}

void GreyRaster::Fill(std::uint8_t value) { std::fill(pixels_.begin(), pixels_.end(), value); }

void InitGreyRaster(GreyRaster& raster, std::int32_t n) { raster.SetSize(n, n); }

std::uint8_t GreyFromRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Distance to grey g is minimised by the mean of the three channels, rounded; 255 is no
  // palette entry, so it falls to 254.
  const int mean = (red + green + blue + 1) / 3;
  return static_cast<std::uint8_t>(std::min(mean, 254));
}

namespace {

// For each destination index d in [0, dest_len): the first source index and how many
// source indices merge into it. Enlarging gives a count of 1 (pixels repeat).
struct Span {
  std::int32_t first;
  std::int32_t count;
};

std::vector<Span> MapAxis(std::int32_t dest_len, std::int32_t source_start, std::int32_t source_len) {
  std::vector<Span> spans(static_cast<std::size_t>(std::max(dest_len, 0)));
  for (std::int32_t d = 0; d < dest_len; ++d) {
    const std::int64_t from = static_cast<std::int64_t>(d) * source_len / dest_len;
    std::int64_t to = static_cast<std::int64_t>(d + 1) * source_len / dest_len;
    if (to <= from) to = from + 1;
    spans[d] = {static_cast<std::int32_t>(source_start + from), static_cast<std::int32_t>(to - from)};
  }
  return spans;
}

}  // namespace

void StretchCopy(GreyRaster& dest, const Rect& dest_rect, const GreyRaster& source, const Rect& source_rect) {
  const std::int32_t dw = dest_rect.Width();
  const std::int32_t dh = dest_rect.Height();
  const std::int32_t sw = source_rect.Width();
  const std::int32_t sh = source_rect.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;

  // Exact same-size copy of rows fully inside both rasters: the page copy takes this path.
  if (dw == sw && dh == sh && dest_rect == dest.ClipRect() && source_rect == source.ClipRect()) {
    for (std::int32_t y = 0; y < dh; ++y) std::memcpy(dest.ScanLine(y), source.ScanLine(y), static_cast<std::size_t>(dw));
    return;
  }

  // Columns are taken relative to the source rectangle's left edge.
  const std::vector<Span> columns = MapAxis(dw, 0, sw);
  const std::vector<Span> rows = MapAxis(dh, source_rect.Top, sh);
  const bool one_column_each = sw <= dw;

  // One source row of the rectangle, white where it lies outside the source.
  std::vector<std::uint8_t> segment(static_cast<std::size_t>(sw));
  const std::int32_t inside_left = std::clamp(source_rect.Left, 0, source.Width());
  const std::int32_t inside_right = std::clamp(source_rect.Right, 0, source.Width());
  auto load_segment = [&](std::int32_t sy) {
    std::fill(segment.begin(), segment.end(), kWhite);
    if (sy < 0 || sy >= source.Height() || inside_left >= inside_right) return;
    std::memcpy(segment.data() + (inside_left - source_rect.Left), source.ScanLine(sy) + inside_left,
                static_cast<std::size_t>(inside_right - inside_left));
  };

  std::vector<std::uint8_t> merged(static_cast<std::size_t>(dw));
  const std::int32_t out_left = std::max(dest_rect.Left, 0);
  const std::int32_t out_right = std::min(dest_rect.Right, dest.Width());
  for (std::int32_t dy = 0; dy < dh; ++dy) {
    const std::int32_t y = dest_rect.Top + dy;
    if (y < 0 || y >= dest.Height() || out_left >= out_right) continue;
    // Enlarging vertically maps several destination rows onto the same source row.
    const bool same_as_previous =
        dy > 0 && rows[dy].first == rows[dy - 1].first && rows[dy].count == rows[dy - 1].count;
    if (!same_as_previous) {
      std::fill(merged.begin(), merged.end(), 0xFF);
      for (std::int32_t sy = rows[dy].first; sy < rows[dy].first + rows[dy].count; ++sy) {
        load_segment(sy);
        if (one_column_each) {
          for (std::int32_t dx = 0; dx < dw; ++dx) merged[dx] &= segment[columns[dx].first];
        } else {
          for (std::int32_t dx = 0; dx < dw; ++dx) {
            std::uint8_t value = 0xFF;
            const std::uint8_t* from = segment.data() + columns[dx].first;
            for (std::int32_t i = 0; i < columns[dx].count; ++i) value &= from[i];
            merged[dx] &= value;
          }
        }
      }
    }
    std::memcpy(dest.ScanLine(y) + out_left, merged.data() + (out_left - dest_rect.Left),
                static_cast<std::size_t>(out_right - out_left));
  }
}

void ClearToWhite(GreyRaster& raster, const Rect& rect) {
  const std::int32_t left = std::max(rect.Left, 0);
  const std::int32_t right = std::min(rect.Right, raster.Width());
  const std::int32_t top = std::max(rect.Top, 0);
  const std::int32_t bottom = std::min(rect.Bottom, raster.Height());
  if (left >= right) return;
  for (std::int32_t y = top; y < bottom; ++y) std::memset(raster.ScanLine(y) + left, kWhite, right - left);
}

}  // namespace lexavo
