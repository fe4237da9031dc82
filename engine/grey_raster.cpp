#include "grey_raster.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// out[i] = a[i] & b[i]; `out` may be `a`.
void AndBytes(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, std::int32_t n) {
  std::int32_t i = 0;
#ifdef __SSE2__
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_and_si128(x, y));
  }
#endif
  for (; i < n; ++i) out[i] = a[i] & b[i];
}

// For each destination index d in [0, dest_len): the source indices d*s/n up to
// (d+1)*s/n - 1 (at least one) merge into it. Stepped without a division per index.
struct AxisMap {
  std::vector<std::int32_t> first;
  std::vector<std::int32_t> last;
  std::int32_t widest = 1;
};

AxisMap MapAxis(std::int32_t dest_len, std::int32_t source_start, std::int32_t source_len) {
  AxisMap map;
  map.first.resize(static_cast<std::size_t>(dest_len));
  map.last.resize(static_cast<std::size_t>(dest_len));
  const std::int32_t step = source_len / dest_len;
  const std::int32_t step_remainder = source_len % dest_len;
  std::int32_t from = 0;
  std::int32_t remainder = 0;
  for (std::int32_t d = 0; d < dest_len; ++d) {
    std::int32_t to = from + step;
    std::int32_t next_remainder = remainder + step_remainder;
    if (next_remainder >= dest_len) {
      next_remainder -= dest_len;
      ++to;
    }
    const std::int32_t count = std::max(to - from, 1);
    map.first[d] = source_start + from;
    map.last[d] = source_start + from + count - 1;
    map.widest = std::max(map.widest, count);
    from = to;
    remainder = next_remainder;
  }
  return map;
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
  const AxisMap columns = MapAxis(dw, 0, sw);
  const AxisMap rows = MapAxis(dh, source_rect.Top, sh);

  // One source row of the rectangle, white where it lies outside the source. Rows of a
  // rectangle inside the source are read in place.
  std::vector<std::uint8_t> segment(static_cast<std::size_t>(sw));
  const std::int32_t inside_left = std::clamp(source_rect.Left, 0, source.Width());
  const std::int32_t inside_right = std::clamp(source_rect.Right, 0, source.Width());
  const bool columns_inside = inside_left == source_rect.Left && inside_right == source_rect.Right;
  auto source_row = [&](std::int32_t sy) -> const std::uint8_t* {
    const bool row_inside = sy >= 0 && sy < source.Height();
    if (row_inside && columns_inside) return source.ScanLine(sy) + source_rect.Left;
    std::fill(segment.begin(), segment.end(), kWhite);
    if (row_inside && inside_left < inside_right) {
      std::memcpy(segment.data() + (inside_left - source_rect.Left), source.ScanLine(sy) + inside_left,
                  static_cast<std::size_t>(inside_right - inside_left));
    }
    return segment.data();
  };

  // A destination row ANDs its source rows into `line` first; then each destination column
  // takes the AND of its source columns. Glyph boxes shrink by less than half, so at most
  // two columns merge: their AND is laid out once behind the line, and every destination
  // pixel becomes a single lookup.
  const bool pairs = columns.widest == 2;
  std::vector<std::int32_t> lookup(static_cast<std::size_t>(dw));
  for (std::int32_t dx = 0; dx < dw; ++dx) {
    lookup[dx] = (pairs && columns.last[dx] != columns.first[dx]) ? sw + columns.first[dx] : columns.first[dx];
  }
  std::vector<std::uint8_t> line(static_cast<std::size_t>(pairs ? 2 * sw : sw));
  std::vector<std::uint8_t> merged(static_cast<std::size_t>(dw));
  auto merge_row = [&](std::int32_t dy) {
    std::uint8_t* merged_line = line.data();
    std::memcpy(merged_line, source_row(rows.first[dy]), static_cast<std::size_t>(sw));
    for (std::int32_t sy = rows.first[dy] + 1; sy <= rows.last[dy]; ++sy) {
      AndBytes(merged_line, merged_line, source_row(sy), sw);
    }
    if (columns.widest <= 2) {
      if (pairs) AndBytes(merged_line + sw, merged_line, merged_line + 1, sw - 1);
      for (std::int32_t dx = 0; dx < dw; ++dx) merged[dx] = merged_line[lookup[dx]];
      return;
    }
    for (std::int32_t dx = 0; dx < dw; ++dx) {
      std::uint8_t value = 0xFF;
      for (std::int32_t sx = columns.first[dx]; sx <= columns.last[dx]; ++sx) value &= merged_line[sx];
      merged[dx] = value;
    }
  };

  const std::int32_t out_left = std::max(dest_rect.Left, 0);
  const std::int32_t out_right = std::min(dest_rect.Right, dest.Width());
  for (std::int32_t dy = 0; dy < dh; ++dy) {
    const std::int32_t y = dest_rect.Top + dy;
    if (y < 0 || y >= dest.Height() || out_left >= out_right) continue;
    // Enlarging vertically maps several destination rows onto the same source row.
    const bool same_as_previous = dy > 0 && rows.first[dy] == rows.first[dy - 1] && rows.last[dy] == rows.last[dy - 1];
    if (!same_as_previous) merge_row(dy);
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
