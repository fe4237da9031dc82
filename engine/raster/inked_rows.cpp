/*
 * Finds bands of inked rows by testing one row at a time; passing a band's bottom as the next
 * `from` walks down the page.
 */
#include "engine/raster/inked_rows.h"

#include <algorithm>
#include <cstring>

namespace lexavo {

bool RowHoldsInk(const GreyRaster& page, std::int32_t row, std::int32_t left, std::int32_t right) {
  if (row < 0 || row >= page.height()) return false;
  left = std::max(left, 0);
  right = std::min(right, page.width());
  // A negative width would turn into a huge size_t below.
  if (left >= right) return false;
  return std::memchr(page.scan_line(row) + left, kInk, static_cast<std::size_t>(right - left)) != nullptr;
}

std::optional<RowBand> NextInkedBand(const GreyRaster& page, std::int32_t from, std::int32_t end, std::int32_t left,
                                     std::int32_t right) {
  RowBand band{from, from};
  while (band.top < end && !RowHoldsInk(page, band.top, left, right)) ++band.top;
  if (band.top >= end) return std::nullopt;
  // Row `top` is already known inked; ink in rows 3 to 5 gives {3, 6}.
  band.bottom = band.top + 1;
  while (band.bottom < end && RowHoldsInk(page, band.bottom, left, right)) ++band.bottom;
  return band;
}

}  // namespace lexavo
