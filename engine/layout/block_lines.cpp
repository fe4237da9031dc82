#include "engine/layout/block_lines.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/base/median.h"
#include "engine/raster/connected_components.h"
#include "engine/raster/inked_rows.h"

namespace lexavo {

namespace {

// A baseline is where at least this many letters stand.
constexpr std::int32_t kMinBaselineLetters = 3;
// Letters for baselines are at least this share of the band's median piece height:
// quotes, commas and dots stand elsewhere.
constexpr double kBaselineLetterShare = 0.6;
// Two lines touch only through a few descenders and ascenders: the row between them
// holds at most this share of the ink of the band's fullest row.
constexpr double kTouchingRowShare = 0.15;

// The letters of a band that can show where its lines stand: pieces at least a share of
// the median piece's height (quotes, commas and dots stand elsewhere).
std::vector<Rect> BaselineLetters(const InkComponents& ink, std::int32_t* median_height) {
  std::vector<std::int32_t> heights;
  for (const InkComponent& piece : ink.components)
    if (piece.box.height() >= 3) heights.push_back(piece.box.height());
  std::vector<Rect> letters;
  if (heights.size() < 2 * kMinBaselineLetters) return letters;
  *median_height = Median(std::move(heights));
  for (const InkComponent& piece : ink.components)
    if (piece.box.height() >= kBaselineLetterShare * *median_height) letters.push_back(piece.box);
  return letters;
}

// The rows where the band's letters stand, top to bottom: rows on which several letters'
// bottoms gather, each at least a median letter height from the others (the bottoms of
// descenders gather too, but closer than that to their baseline, or they are told apart
// where the band is cut).
std::vector<std::int32_t> Baselines(const std::vector<Rect>& letters, std::int32_t median, const RowBand& band) {
  const auto rows = static_cast<std::size_t>(band.bottom - band.top);
  std::vector<std::int32_t> bottoms(rows + 2, 0);
  for (const Rect& letter : letters) ++bottoms[static_cast<std::size_t>(letter.bottom - band.top)];
  // Letters on one baseline end within a row of each other.
  std::vector<std::int32_t> gathered(rows + 1, 0);
  for (std::size_t r = 1; r <= rows; ++r) gathered[r] = bottoms[r - 1] + bottoms[r] + bottoms[r + 1];

  // The strongest rows first; each takes its neighbourhood within a median height.
  std::vector<std::int32_t> baselines;
  std::vector<bool> taken(rows + 1, false);
  while (true) {
    std::size_t best = 0;
    for (std::size_t r = 1; r <= rows; ++r)
      if (!taken[r] && gathered[r] > gathered[best]) best = r;
    if (best == 0 || gathered[best] < kMinBaselineLetters) break;
    baselines.push_back(band.top + static_cast<std::int32_t>(best));
    const auto reach = static_cast<std::size_t>(median);
    for (std::size_t r = best > reach ? best - reach : 0; r <= std::min(rows, best + reach); ++r) taken[r] = true;
  }
  std::sort(baselines.begin(), baselines.end());
  return baselines;
}

// A band that holds several lines touching each other (tight leading, a line tilted by a
// trace left after straightening, a speck between them) split between them: at the row
// with the least ink between two baselines, when it holds no more ink than a few
// descenders do and the lower baseline's letters have their middles below it (the
// descenders of a line gather on a row of their own, but their letters' middles lie on
// the line above). The pieces of ink crossing the cut belong to the line that holds their
// middle (see FindLineGlyphs).
std::vector<RowBand> SplitTouchingLines(const GreyRaster& page, std::int32_t left, std::int32_t right,
                                        const RowBand& band) {
  if (band.bottom - band.top < 2 * kMinLineRows) return {band};
  const InkComponents ink = FindInkComponents(page, {left, band.top, right, band.bottom});
  std::int32_t median = 0;
  const std::vector<Rect> letters = BaselineLetters(ink, &median);
  if (letters.empty()) return {band};
  const std::vector<std::int32_t> baselines = Baselines(letters, median, band);
  if (baselines.size() < 2) return {band};

  std::vector<std::int32_t> row_ink(static_cast<std::size_t>(band.bottom - band.top), 0);
  for (const InkRun& run : ink.runs) row_ink[static_cast<std::size_t>(run.row - band.top)] += run.right - run.left;
  const std::int32_t fullest = *std::max_element(row_ink.begin(), row_ink.end());
  const auto ink_of = [&](std::int32_t y) { return row_ink[static_cast<std::size_t>(y - band.top)]; };

  std::vector<RowBand> lines;
  std::int32_t top = band.top;
  std::int32_t above = baselines[0];
  for (std::size_t i = 1; i < baselines.size(); ++i) {
    // Of the rows with the least ink, the one nearest the middle between the baselines.
    std::int32_t cut = -1;
    const std::int32_t middle = (above + baselines[i]) / 2;
    for (std::int32_t y = above + 1; y < baselines[i]; ++y)
      if (cut < 0 || ink_of(y) < ink_of(cut) ||
          (ink_of(y) == ink_of(cut) && std::abs(y - middle) < std::abs(cut - middle)))
        cut = y;
    if (cut < 0 || ink_of(cut) > kTouchingRowShare * fullest) continue;
    std::int32_t standing = 0;
    for (const Rect& letter : letters)
      if (std::abs(letter.bottom - baselines[i]) <= 1 && (letter.top + letter.bottom) / 2 >= cut) ++standing;
    if (standing < kMinBaselineLetters) continue;
    if (cut - top < kMinLineRows || band.bottom - cut < kMinLineRows) continue;
    lines.push_back({top, cut});
    top = cut;
    above = baselines[i];
  }
  lines.push_back({top, band.bottom});
  return lines;
}

}  // namespace

std::vector<Rect> FindBlockLines(const GreyRaster& page, const Rect& block) {
  const std::int32_t left = std::max(block.left, 0);
  const std::int32_t right = std::min(block.right, page.width());
  const std::int32_t top = std::max(block.top, 0);
  const std::int32_t bottom = std::min(block.bottom, page.height());
  std::vector<Rect> lines;
  if (left >= right || top >= bottom) return lines;

  std::vector<RowBand> bands;
  for (std::int32_t y = top; const std::optional<RowBand> band = NextInkedBand(page, y, bottom, left, right);) {
    bands.push_back(*band);
    y = band->bottom;
  }

  // Low bands join the nearer of their neighbours when it lies within their own height
  // (at least a few rows) of them.
  std::vector<RowBand> merged;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const RowBand band = bands[i];
    const std::int32_t height = band.bottom - band.top;
    if (height >= kMinLineRows) {
      merged.push_back(band);
      continue;
    }
    const std::int32_t reach = std::max(height, 3);
    const std::int32_t above = merged.empty() ? 1 << 30 : band.top - merged.back().bottom;
    const std::int32_t below = i + 1 < bands.size() ? bands[i + 1].top - band.bottom : 1 << 30;
    if (below <= above && below <= reach) {
      bands[i + 1].top = band.top;
    } else if (above <= reach) {
      merged.back().bottom = band.bottom;
    }
  }

  std::vector<RowBand> split;
  for (const RowBand& band : merged)
    if (band.bottom - band.top >= kMinLineRows)
      for (const RowBand& line : SplitTouchingLines(page, left, right, band)) split.push_back(line);

  for (const RowBand& band : split) {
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
