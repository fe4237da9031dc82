#include <algorithm>
#include <cstring>

#include "engine/raster/column_resampler.h"
#include "engine/raster/grey_raster.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lexavo {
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

// A copy of glyph-row size, too short to be worth a library call.
void CopyBytes(std::uint8_t* out, const std::uint8_t* in, std::int32_t n) {
  std::int32_t i = 0;
#ifdef __SSE2__
  for (; i + 16 <= n; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
  }
#endif
  for (; i < n; ++i) out[i] = in[i];
}

// What one stretch needs besides its rasters, kept from call to call: glyphs are stretched
// one after another, and allocating afresh for each cost more than the stretch itself.
struct StretchBuffers {
  ColumnResampler columns;
  RunMap rows;
  // The AND of a destination row's source rows, then readable padding.
  std::vector<std::uint8_t> line;
  // One source row, white where it lies outside the source.
  std::vector<std::uint8_t> segment;
  // A resampled row, when it cannot be written straight into the destination.
  std::vector<std::uint8_t> out;
};

}  // namespace

void StretchCopy(GreyRaster& dest, const Rect& dest_rect, const GreyRaster& source, const Rect& source_rect) {
  const std::int32_t dw = dest_rect.width();
  const std::int32_t dh = dest_rect.height();
  const std::int32_t sw = source_rect.width();
  const std::int32_t sh = source_rect.height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;

  // Exact same-size copy of rows fully inside both rasters: the page copy takes this path.
  if (dw == sw && dh == sh && dest_rect == dest.clip_rect() && source_rect == source.clip_rect()) {
    for (std::int32_t y = 0; y < dh; ++y) std::memcpy(dest.scan_line(y), source.scan_line(y), static_cast<std::size_t>(dw));
    return;
  }
  const std::int32_t out_left = std::max(dest_rect.left, 0);
  const std::int32_t out_right = std::min(dest_rect.right, dest.width());
  if (out_left >= out_right) return;

  thread_local StretchBuffers buffers;
  ColumnResampler& columns = buffers.columns;
  columns.plan(dw, sw);
  buffers.rows.plan(dh, sh);
  buffers.line.resize(static_cast<std::size_t>(sw + ColumnResampler::kSourcePadding), kWhite);
  buffers.segment.resize(static_cast<std::size_t>(sw));
  buffers.out.resize(static_cast<std::size_t>(columns.output_length()));

  const std::int32_t inside_left = std::clamp(source_rect.left, 0, source.width());
  const std::int32_t inside_right = std::clamp(source_rect.right, 0, source.width());
  const bool columns_inside = inside_left == source_rect.left && inside_right == source_rect.right;
  auto source_row = [&](std::int32_t sy) -> const std::uint8_t* {
    const bool row_inside = sy >= 0 && sy < source.height();
    if (row_inside && columns_inside) return source.scan_line(sy) + source_rect.left;
    std::uint8_t* segment = buffers.segment.data();
    std::fill(segment, segment + sw, kWhite);
    if (row_inside && inside_left < inside_right) {
      CopyBytes(segment + (inside_left - source_rect.left), source.scan_line(sy) + inside_left,
                inside_right - inside_left);
    }
    return segment;
  };
  // The AND of source rows first..last (relative to the rectangle) into `line`.
  auto merge_rows = [&](std::int32_t first, std::int32_t last) {
    std::uint8_t* line = buffers.line.data();
    CopyBytes(line, source_row(source_rect.top + first), sw);
    for (std::int32_t r = first + 1; r <= last; ++r) AndBytes(line, line, source_row(source_rect.top + r), sw);
  };

  // Whole destination rows of whole blocks are resampled in place; others go through `out`.
  const bool in_place = out_left == dest_rect.left && out_right == dest_rect.right &&
                        columns.output_length() == dw;
  // Enlarging vertically maps several destination rows onto the same source rows: the
  // row last resampled is reused. Rows clipped away are never resampled.
  std::int32_t held_first = -1;
  std::int32_t held_last = -1;
  const std::uint8_t* held = nullptr;
  for (std::int32_t dy = 0; dy < dh; ++dy) {
    const std::int32_t y = dest_rect.top + dy;
    if (y < 0 || y >= dest.height()) continue;
    const std::int32_t first = buffers.rows.first(dy);
    const std::int32_t last = buffers.rows.last(dy);
    std::uint8_t* target = in_place ? dest.scan_line(y) + out_left : buffers.out.data();
    if (first != held_first || last != held_last) {
      merge_rows(first, last);
      columns.resample(buffers.line.data(), target);
      held_first = first;
      held_last = last;
      held = target;
    } else if (in_place) {
      CopyBytes(target, held, dw);
    }
    if (!in_place) CopyBytes(dest.scan_line(y) + out_left, buffers.out.data() + (out_left - dest_rect.left), out_right - out_left);
  }
}

}  // namespace lexavo
