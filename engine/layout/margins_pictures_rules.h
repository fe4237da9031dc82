// The parts of a page that are not text: the scanner's black margins, pictures and rules.
// Left in, a margin or a photograph joins every row it crosses into one giant line.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/layout/ink_roles.h"
#include "engine/raster/connected_components.h"

namespace lexavo {

// Gives the role border, picture or rule to the components that are too large, too dense
// or too solid to be letters (judged against `letter_height`), and picture to whatever
// lies inside a picture. Returns one region per margin, picture and rule found.
std::vector<LeftOutRegion> FindLeftOutRegions(const InkComponents& ink, std::int32_t page_width,
                                                 std::int32_t page_height, std::int32_t letter_height,
                                                 InkRoles& roles);

// Gives the role picture to pieces still taken for text that stand among a crowd of small
// pieces: the light parts of a dithered photograph fall into dust and small clusters,
// which no text does. `letter_height` sizes the cells in which they are counted.
void MarkSpeckledAreas(const InkComponents& ink, std::int32_t page_width, std::int32_t page_height,
                         std::int32_t letter_height, InkRoles& roles);

// How many pixels of the pieces left out as pictures, margins or dust lie inside `box`
// (rules aside: an underline stays beside its heading). A photograph's middle tones fall
// into worms much like letters, left over between its dark parts and its light ones: a
// text block that holds more of what was left out than of text is such a leftover.
std::int64_t LeftOutInkWithin(const InkComponents& ink, const InkRoles& roles, const Rect& box);

}  // namespace lexavo
