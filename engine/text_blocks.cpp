/*
 * Finds the text lines in one block of a page from the rows that hold ink. Unbroken runs of inked
 * rows become bands, low bands join a close neighbour or are dropped, and each band left is
 * narrowed to the columns its ink covers. The boxes run from top to bottom in page coordinates.
 */
#include "engine/text_blocks.h"

#include <algorithm>
#include <cstring>

namespace lexavo {

namespace {

// A band of rows at least this high is a text line, as in the page walk.
constexpr std::int32_t kMinLineRows = 7;

struct Band {
  std::int32_t top;
  std::int32_t bottom;
};

}  // namespace

std::vector<Rect> FindBlockLines(const GreyRaster& page, const Rect& block) {
  const std::int32_t left = std::max(block.left, 0);
  const std::int32_t right = std::min(block.right, page.width());
  const std::int32_t top = std::max(block.top, 0);
  const std::int32_t bottom = std::min(block.bottom, page.height());
  std::vector<Rect> lines;
  if (left >= right || top >= bottom) return lines;

  std::vector<Band> bands;
  const auto row_ink = [&](std::int32_t y) {
    return std::memchr(page.scan_line(y) + left, kInk, static_cast<std::size_t>(right - left)) != nullptr;
  };
  for (std::int32_t y = top; y < bottom;) {
    if (!row_ink(y)) {
      ++y;
      continue;
    }
    const std::int32_t start = y;
    while (y < bottom && row_ink(y)) ++y;
    bands.push_back({start, y});
  }

  // Low bands join the nearer of their neighbours when it lies within their own height
  // (at least a few rows) of them.
  std::vector<Band> merged;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const Band band = bands[i];
    const std::int32_t height = band.bottom - band.top;
    if (height >= kMinLineRows) {
      merged.push_back(band);
      continue;
    }
    // Height is under 7 here, so reach is 3 to 6 rows, and 1 << 30 puts a missing neighbour beyond
    // it. A band at rows 10 to 12, after a line ending at 5 and before a band starting at 14, has
    // above 5, below 2 and reach 3: it joins the one below.
    const std::int32_t reach = std::max(height, 3);
    const std::int32_t above = merged.empty() ? 1 << 30 : band.top - merged.back().bottom;
    const std::int32_t below = i + 1 < bands.size() ? bands[i + 1].top - band.bottom : 1 << 30;
    // A tie goes to the band below, which is then judged by its grown height, so successive low
    // bands can add up to a line.
    if (below <= above && below <= reach) {
      bands[i + 1].top = band.top;
    } else if (above <= reach) {
      merged.back().bottom = band.bottom;
    }
  }

  for (const Band& band : merged) {
    if (band.bottom - band.top < kMinLineRows) continue;
    std::int32_t ink_left = right;
    std::int32_t ink_right = left;
    for (std::int32_t y = band.top; y < band.bottom; ++y) {
      const std::uint8_t* row = page.scan_line(y);
      for (std::int32_t x = left; x < ink_left; ++x)
        if (row[x] == kInk) {
          ink_left = x;
          break;
        }
      for (std::int32_t x = right - 1; x >= ink_right; --x)
        if (row[x] == kInk) {
          ink_right = x + 1;
          break;
        }
    }
    lines.push_back({ink_left, band.top, ink_right, band.bottom});
  }
  return lines;
}

}  // namespace lexavo
