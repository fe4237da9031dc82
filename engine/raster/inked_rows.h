// Bands of rows holding ink: the page walk's text lines, and those of a block of a page,
// are such bands, found the same way.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/raster/grey_raster.h"

namespace lexavo {

// A band of inked rows at least this high is a text line; a lower one is dots, a row of
// accents or dust.
inline constexpr std::int32_t kMinLineRows = 7;

// Rows top to bottom, bottom exclusive.
struct RowBand {
  std::int32_t top = 0;
  std::int32_t bottom = 0;
};

// True when row `row` holds ink in columns [left, right), clipped to the page; rows off
// the page hold none.
bool RowHoldsInk(const GreyRaster& page, std::int32_t row, std::int32_t left, std::int32_t right);

// The first band of consecutive rows from `from` on, before `end`, that hold ink in
// columns [left, right); nothing when no row there does.
std::optional<RowBand> NextInkedBand(const GreyRaster& page, std::int32_t from, std::int32_t end, std::int32_t left,
                                     std::int32_t right);

}  // namespace lexavo
