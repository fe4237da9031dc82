// One run of a straightened page's pixels drawn from the page: each pixel weighs the ink
// of the four page pixels around the point it comes from. Straightening spends its time
// here, so a masked path reads the run's page pixels as bits and skips the paper; the
// plain path looks every pixel up and is what the masked one must match. All inline: a
// page has hundreds of thousands of runs, most of them paper.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "engine/raster/grey_raster.h"
#include "engine/raster/sixteen_pixels.h"

namespace lexavo {

// A straightened pixel is ink when its four page pixels give more than this weight of ink
// (of 65536): a little under half, since a turned scan's threshold has already thinned
// its hairlines and cut them here and there; half gives thinner strokes than the level
// page's and costs accuracy.
inline constexpr std::int64_t kInkWeight = 65536 * 2 / 5;

// A run's page pixels span at most this many rows (a run of 16 x sin 5 degrees, and the
// row below) for the masked path to take it.
inline constexpr std::int32_t kMostMaskRows = 4;

// Straightened columns first..last of one row, and where they come from on the page.
struct StraightenedRun {
  std::int32_t first = 0;
  std::int32_t last = 0;  // included
  // The page point of column `first`'s centre (less a half) and the step to the next
  // column's, 16.16 fixed point.
  std::int64_t first_x = 0;
  std::int64_t first_y = 0;
  std::int64_t step_x = 0;
  std::int64_t step_y = 0;
  // The page pixels the run's points lie between, their right and lower neighbours
  // included: columns box_left..box_right, rows box_top..box_bottom.
  std::int32_t box_left = 0;
  std::int32_t box_top = 0;
  std::int32_t box_right = 0;
  std::int32_t box_bottom = 0;
};

// The run of columns first..last of a row whose column 0 comes from (row_x, row_y).
inline StraightenedRun RunOfRow(std::int64_t row_x, std::int64_t row_y, std::int64_t step_x, std::int64_t step_y,
                                std::int32_t first, std::int32_t last) {
  StraightenedRun run;
  run.first = first;
  run.last = last;
  run.first_x = row_x + first * step_x;
  run.first_y = row_y + first * step_y;
  run.step_x = step_x;
  run.step_y = step_y;
  const std::int64_t last_x = row_x + last * step_x, last_y = row_y + last * step_y;
  run.box_left = static_cast<std::int32_t>(std::min(run.first_x, last_x) >> 16);
  run.box_top = static_cast<std::int32_t>(std::min(run.first_y, last_y) >> 16);
  run.box_right = static_cast<std::int32_t>(std::max(run.first_x, last_x) >> 16) + 1;
  run.box_bottom = static_cast<std::int32_t>(std::max(run.first_y, last_y) >> 16) + 1;
  return run;
}

// Which of the four page pixels around a point are ink.
struct FourPixels {
  bool upper_left;
  bool upper_right;
  bool lower_left;
  bool lower_right;
};

// True when the four pixels, each weighed by how near the point lies to it (8 bits a pixel
// each way, so that the four weights make 65536), hold more than kInkWeight of ink.
inline bool FourPixelsInk(const FourPixels& pixels, std::int64_t source_x, std::int64_t source_y) {
  const std::int64_t right_share = (source_x >> 8) & 255, lower_share = (source_y >> 8) & 255;
  const std::int64_t weight = (pixels.upper_left ? (256 - right_share) * (256 - lower_share) : 0) +
                              (pixels.upper_right ? right_share * (256 - lower_share) : 0) +
                              (pixels.lower_left ? (256 - right_share) * lower_share : 0) +
                              (pixels.lower_right ? right_share * lower_share : 0);
  return weight > kInkWeight;
}

// Marks the run's ink pixels in `target` (the straightened row); leaves the rest as they are.
inline void StraightenRunPlain(const GreyRaster& page, const StraightenedRun& run, std::uint8_t* target) {
  const std::int32_t width = page.width(), height = page.height();
  const auto ink_at = [&](std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && x < width && y < height && page.scan_line(y)[x] == kInk;
  };
  std::int64_t source_x = run.first_x, source_y = run.first_y;
  for (std::int32_t x = run.first; x <= run.last; ++x, source_x += run.step_x, source_y += run.step_y) {
    const auto left = static_cast<std::int32_t>(source_x >> 16);
    const auto top = static_cast<std::int32_t>(source_y >> 16);
    const FourPixels pixels{ink_at(left, top), ink_at(left + 1, top), ink_at(left, top + 1),
                            ink_at(left + 1, top + 1)};
    if (FourPixelsInk(pixels, source_x, source_y)) target[x] = kInk;
  }
}

// True when the masked path can take the run: its page box lies inside the page, under 32
// columns wide and kMostMaskRows high, as at the skews measured (up to 5 degrees) it does.
inline bool RunFitsMasks(const GreyRaster& page, const StraightenedRun& run) {
  return run.box_left >= 0 && run.box_top >= 0 && run.box_left + 32 <= page.width() &&
         run.box_bottom < page.height() && run.box_bottom - run.box_top < kMostMaskRows &&
         run.box_right - run.box_left < 32;
}

// As StraightenRunPlain, for a run that fits the masks.
inline void StraightenRunMasked(const GreyRaster& page, const StraightenedRun& run, std::uint8_t* target) {
  // The box's ink as a bit mask a row (32 pixels from its left), and the columns with ink
  // in them or just right of them in any of its rows.
  std::array<std::uint32_t, kMostMaskRows> masks{};
  std::uint32_t near_ink = 0;
  for (std::int32_t r = 0; r <= run.box_bottom - run.box_top; ++r) {
    const std::uint8_t* pixels = page.scan_line(run.box_top + r) + run.box_left;
    const std::uint32_t mask = ReadSixteenPixels(pixels).ink | ReadSixteenPixels(pixels + 16).ink << 16;
    masks[static_cast<std::size_t>(r)] = mask;
    near_ink |= mask | mask >> 1;
  }
  if (near_ink == 0) return;
  std::int64_t source_x = run.first_x, source_y = run.first_y;
  for (std::int32_t x = run.first; x <= run.last; ++x, source_x += run.step_x, source_y += run.step_y) {
    const auto left = static_cast<std::int32_t>(source_x >> 16);
    // Each pixel moves at most a column along the page: the pixels before the next column
    // near ink are paper.
    const std::uint32_t ahead = near_ink >> (left - run.box_left);
    if (ahead == 0) break;
    if (const std::int32_t paper = std::countr_zero(ahead); paper > 0) {
      x += paper - 1;
      source_x += (paper - 1) * run.step_x;
      source_y += (paper - 1) * run.step_y;
      continue;
    }
    const auto top = static_cast<std::int32_t>(source_y >> 16);
    const std::uint32_t upper = masks[static_cast<std::size_t>(top - run.box_top)] >> (left - run.box_left);
    const std::uint32_t lower = masks[static_cast<std::size_t>(top - run.box_top + 1)] >> (left - run.box_left);
    if (((upper | lower) & 3u) == 0) continue;
    const FourPixels pixels{(upper & 1u) != 0, (upper & 2u) != 0, (lower & 1u) != 0, (lower & 2u) != 0};
    if (FourPixelsInk(pixels, source_x, source_y)) target[x] = kInk;
  }
}

}  // namespace lexavo
