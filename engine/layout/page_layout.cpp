/*
 * Turns a page raster into text blocks and, for an outline, their lines. Ink is cut into connected
 * pieces whose roles start as text and are narrowed step by step; the pieces still text are
 * painted onto a fresh page, straightened if the tilt matters, and grouped into blocks. The roles
 * vector is the shared state, indexed like the components, so the order of the marking steps
 * counts. The outline runs the same analysis, then maps its boxes back onto the page as given.
 */
#include "engine/layout/page_layout.h"

#include <optional>

#include "engine/layout/block_lines.h"
#include "engine/layout/letter_size.h"
#include "engine/layout/margins_pictures_rules.h"
#include "engine/layout/skew.h"
#include "engine/layout/speck_filter.h"
#include "engine/layout/text_blocks.h"
#include "engine/raster/connected_components.h"
#include "engine/raster/ink_threshold.h"

namespace lexavo {

namespace {

constexpr const char* kNoText = "no text found on the page";
constexpr const char* kOnSide = "the page seems to lie on its side (turned by 90 degrees); turn it upright to read it";

// Boxes of the text ink that can carry a line: letters and dashes, not dots.
std::vector<Rect> LetterBoxes(const InkComponents& ink, const InkRoles& roles, std::int32_t letter_height) {
  std::vector<Rect> letters;
  for (std::size_t i = 0; i < ink.components.size(); ++i) {
    const Rect& box = ink.components[i].box;
    // For a letter height of 20, boxes 10 to 60 rows high pass. Doubling the box instead of
    // halving the letter keeps odd heights exact.
    if (roles[i] == InkRole::text && 2 * box.height() >= letter_height && box.height() <= 3 * letter_height)
      letters.push_back(box);
  }
  return letters;
}

// Right and bottom are exclusive, so a centre on the edge shared by two touching boxes counts for
// one of them.
bool ContainsCentre(const Rect& outer, const Rect& box) {
  const std::int32_t x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
  return x >= outer.left && x < outer.right && y >= outer.top && y < outer.bottom;
}

}  // namespace

PageLayout AnalyseLayout(const GreyRaster& page) {
  PageLayout layout;
  const std::int32_t width = page.width(), height = page.height();
  // A grey page is read as its one-bit twin; a one-bit page as it is, uncopied.
  const std::optional<std::uint8_t> threshold = GreyInkThreshold(page);
  const InkComponents ink = threshold ? FindInkComponents(TwoLevelPage(page, *threshold), page.clip_rect())
                                      : FindInkComponents(page, page.clip_rect());
  InkRoles roles(ink.components.size(), InkRole::text);

  // Letters are measured twice: margins and pictures first, against a first measure;
  // then again without them, since a photograph's islands can outnumber the letters.
  const std::int32_t first_measure = TypicalLetterHeight(ink, roles, width, height);
  // Changes `roles` as well as returning regions, which is why the same call below gives a second,
  // different measure.
  layout.left_out = FindLeftOutRegions(ink, width, height, first_measure, roles);
  layout.letter_height = TypicalLetterHeight(ink, roles, width, height);
  const std::int32_t stroke_width = TypicalStrokeWidth(ink, roles, layout.letter_height);
  // Dithered areas first: their crowds of dots would each be weighed as a speck.
  MarkSpeckledAreas(ink, width, height, layout.letter_height, roles);
  layout.specks_removed = MarkSpecks(ink, layout.letter_height, stroke_width, roles);

  // Gathered only once all marking is done; a role changed later would not reach the painted page.
  std::vector<std::int32_t> text;
  for (std::size_t i = 0; i < ink.components.size(); ++i)
    if (roles[i] == InkRole::text) text.push_back(static_cast<std::int32_t>(i));
  layout.page.set_size(width, height);
  PaintComponents(ink, text, 0, 0, layout.page);

  const SkewMeasure skew = MeasureSkew(LetterBoxes(ink, roles, layout.letter_height));
  // Both early returns leave `blocks` empty, while the painted page and the left-out regions are
  // already filled in.
  if (text.empty() || layout.letter_height == 0) {
    layout.warnings.emplace_back(kNoText);
    return layout;
  }
  if (skew.turned_on_side) {
    layout.warnings.emplace_back(kOnSide);
    return layout;
  }

  // pieces[k] is the box of component text[k]; the ink count below relies on the two staying in
  // step.
  std::vector<Rect> pieces;
  pieces.reserve(text.size());
  for (const std::int32_t i : text) pieces.push_back(ink.components[static_cast<std::size_t>(i)].box);
  // Kept even when the tilt is too small to act on, so `straightened`, not the angle, tells which
  // coordinates the boxes are in.
  layout.skew_degrees = skew.degrees;
  const Straightening straightening(skew.degrees, width, height);
  if (SkewMatters(skew.degrees, width)) {
    // Takes the boxes as they lie on the tilted page, so they are mapped only afterwards.
    layout.page = straightening.apply(layout.page, pieces);
    layout.straightened = true;
    for (Rect& box : pieces) box = straightening.map_box(box);
    for (LeftOutRegion& region : layout.left_out) region.box = straightening.map_box(region.box);
  }
  for (const Rect& block : FindTextBlocks(pieces, layout.letter_height)) {
    std::int64_t text_ink = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k)
      if (ContainsCentre(block, pieces[k])) text_ink += ink.components[static_cast<std::size_t>(text[k])].pixels;
    // Around the block as far as pieces belong to a picture: half a letter height.
    const std::int32_t reach = layout.letter_height / 2;
    const Rect around{block.left - reach, block.top - reach, block.right + reach, block.bottom + reach};
    // `ink` keeps the coordinates of the page as given, so a straightened box is mapped back
    // before counting. With 900 text pixels, 901 left-out ones drop the block and 900 keep it.
    if (LeftOutInkWithin(ink, roles, layout.straightened ? straightening.page_box(around) : around) > text_ink)
      continue;
    layout.blocks.push_back(block);
  }
  if (layout.blocks.empty()) layout.warnings.emplace_back(kNoText);
  return layout;
}

LayoutOutline OutlineLayout(const GreyRaster& page) {
  PageLayout layout = AnalyseLayout(page);
  LayoutOutline outline;
  outline.blocks = layout.blocks;
  outline.left_out = layout.left_out;
  for (const Rect& block : layout.blocks) {
    // Lines are sought with the layout's own blocks, which match its possibly straightened page.
    const std::vector<Rect> lines = FindBlockLines(layout.page, block);
    outline.lines.insert(outline.lines.end(), lines.begin(), lines.end());
  }
  if (layout.straightened) {
    // Same angle and page size as in the analysis, so the boxes go back through the same mapping.
    const Straightening straightening(layout.skew_degrees, page.width(), page.height());
    for (Rect& box : outline.blocks) box = straightening.page_box(box);
    for (Rect& box : outline.lines) box = straightening.page_box(box);
    for (LeftOutRegion& region : outline.left_out) region.box = straightening.page_box(region.box);
  }
  return outline;
}

}  // namespace lexavo
