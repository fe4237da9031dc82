#include "engine/layout/margins_pictures_rules.h"

#include <algorithm>

namespace lexavo {

namespace {

// All sizes are in letter heights (the x-height of running text, about half an em).
// A margin touches an edge of the page and reaches this far along it.
constexpr std::int32_t kMarginLength = 5;
// A rule is at least this long and at most half a letter thick.
constexpr std::int32_t kRuleLength = 4;
// A piece larger than this both ways may be a picture.
constexpr std::int32_t kPictureSide = 2;
// ... and is one when it is taller than this (a letter of a title four times the body's
// size is still shorter),
constexpr std::int32_t kTallestLetter = 6;
// or when more than this part of its box is ink (bold capitals stay under it),
constexpr double kSolidDensity = 0.65;
// or when its rows cross ink more often than this many times per letter height of width
// (a letter's rows cross two or three strokes; a dithered photograph's a dozen).
constexpr double kTextureRuns = 5.0;
// A large piece this sparse with few crossings is a frame, left out like a rule.
constexpr double kFrameDensity = 0.15;
// Pieces within this part of a letter height outside a picture belong to it too.
constexpr std::int32_t kPictureReachDivisor = 2;
// Small pieces (at most a third of a letter height high and wide) per cell of two letter
// heights that mark a dithered area: dusty text or letters broken by a light scan have a
// few, dither hundreds.
constexpr std::int32_t kSmallDivisor = 3;
constexpr std::int32_t kSmallPiecesPerTexturedCell = 48;
// Dither dots are a few pixels whatever the letters' size: where the letters measured are
// tiny (or are the dither's own clusters), cells and small pieces keep these sizes.
constexpr std::int32_t kMinTextureCell = 32;
constexpr std::int32_t kMinSmallSide = 3;
// Pictures beyond this many are left out without searching what lies inside each.
constexpr std::size_t kMaxPicturesSearched = 64;
// Without letters to measure, pieces are judged against this part of the page's side.
constexpr std::int32_t kFallbackDivisor = 50;

bool Contains(const Rect& outer, const Rect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

std::vector<LeftOutRegion> FindLeftOutRegions(const InkComponents& ink, std::int32_t page_width,
                                                 std::int32_t page_height, std::int32_t letter_height,
                                                 InkRoles& roles) {
  const std::int64_t letter =
      letter_height > 0 ? letter_height : std::max(1, std::min(page_width, page_height) / kFallbackDivisor);
  std::vector<LeftOutRegion> regions;
  std::vector<Rect> pictures;
  for (std::size_t i = 0; i < ink.components.size(); ++i) {
    if (roles[i] != InkRole::text) continue;
    const InkComponent& piece = ink.components[i];
    const Rect& box = piece.box;
    const std::int64_t w = box.width(), h = box.height();
    const bool touches_edge = box.left <= 0 || box.top <= 0 || box.right >= page_width || box.bottom >= page_height;
    const double density = static_cast<double>(piece.pixels) / static_cast<double>(w * h);
    const double runs_per_row_per_letter =
        static_cast<double>(piece.run_count) * static_cast<double>(letter) / static_cast<double>(w * h);

    InkRole role = InkRole::text;
    if (touches_edge && (w >= kMarginLength * letter || h >= kMarginLength * letter)) {
      role = InkRole::border;
    } else if ((w >= kRuleLength * letter && 2 * h <= letter) || (h >= kRuleLength * letter && 2 * w <= letter)) {
      role = InkRole::rule;
    } else if (w > kPictureSide * letter && h > kPictureSide * letter) {
      const bool tall = h > kTallestLetter * letter;
      const bool solid = density > kSolidDensity;
      const bool textured = runs_per_row_per_letter > kTextureRuns;
      if (tall && density < kFrameDensity && !textured) role = InkRole::rule;
      else if (tall || solid || textured) role = InkRole::picture;
    }
    if (role == InkRole::text) continue;
    roles[i] = role;
    regions.push_back({box, role});
    if (role == InkRole::picture) pictures.push_back(box);
  }

  // What lies inside a picture is part of it: the dust and islands of a photograph.
  const auto reach = static_cast<std::int32_t>(letter / kPictureReachDivisor);
  if (pictures.size() > kMaxPicturesSearched) pictures.resize(kMaxPicturesSearched);
  for (Rect& picture : pictures) {
    picture = {picture.left - reach, picture.top - reach, picture.right + reach, picture.bottom + reach};
  }
  for (std::size_t i = 0; i < ink.components.size(); ++i) {
    if (roles[i] != InkRole::text) continue;
    for (const Rect& picture : pictures) {
      if (Contains(picture, ink.components[i].box)) {
        roles[i] = InkRole::picture;
        break;
      }
    }
  }
  return regions;
}

void MarkSpeckledAreas(const InkComponents& ink, std::int32_t page_width, std::int32_t page_height,
                         std::int32_t letter_height, InkRoles& roles) {
  if (letter_height <= 0 || page_width <= 0 || page_height <= 0) return;
  const std::int32_t cell = std::max(2 * letter_height, kMinTextureCell);
  const std::int32_t small_side = std::max(letter_height / kSmallDivisor, kMinSmallSide);
  const std::int32_t columns = (page_width + cell - 1) / cell;
  const std::int32_t rows = (page_height + cell - 1) / cell;
  std::vector<std::int32_t> small_pieces(static_cast<std::size_t>(columns) * rows, 0);
  auto cell_of = [&](const Rect& box) {
    const std::int32_t x = std::clamp((box.left + box.right) / 2 / cell, 0, columns - 1);
    const std::int32_t y = std::clamp((box.top + box.bottom) / 2 / cell, 0, rows - 1);
    return static_cast<std::size_t>(y) * columns + x;
  };
  const auto small = [&](const Rect& box) { return box.width() <= small_side && box.height() <= small_side; };
  for (std::size_t i = 0; i < ink.components.size(); ++i) {
    const Rect& box = ink.components[i].box;
    if ((roles[i] == InkRole::text || roles[i] == InkRole::speck) && small(box)) ++small_pieces[cell_of(box)];
  }
  const auto textured = [&](std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && x < columns && y < rows &&
           small_pieces[static_cast<std::size_t>(y) * columns + x] >= kSmallPiecesPerTexturedCell;
  };
  for (std::size_t i = 0; i < ink.components.size(); ++i) {
    if (roles[i] != InkRole::text) continue;
    const Rect& box = ink.components[i].box;
    const std::size_t at = cell_of(box);
    const auto x = static_cast<std::int32_t>(at % columns), y = static_cast<std::int32_t>(at / columns);
    // The dust at a dithered area's edge falls in cells only partly covered by it.
    bool inside = textured(x, y);
    for (std::int32_t dy = -1; dy <= 1 && !inside && small(box); ++dy)
      for (std::int32_t dx = -1; dx <= 1 && !inside; ++dx) inside = textured(x + dx, y + dy);
    if (inside) roles[i] = InkRole::picture;
  }
}

std::int64_t LeftOutInkWithin(const InkComponents& ink, const InkRoles& roles, const Rect& box) {
  std::int64_t pixels = 0;
  for (std::size_t i = 0; i < ink.components.size(); ++i) {
    const Rect& piece = ink.components[i].box;
    if (roles[i] == InkRole::text || roles[i] == InkRole::rule || piece.right <= box.left || piece.left >= box.right ||
        piece.bottom <= box.top || piece.top >= box.bottom)
      continue;
    ink.for_each_run(static_cast<std::int32_t>(i), [&](const InkRun& run) {
      if (run.row >= box.top && run.row < box.bottom)
        pixels += std::max(0, std::min(run.right, box.right) - std::max(run.left, box.left));
    });
  }
  return pixels;
}

}  // namespace lexavo
