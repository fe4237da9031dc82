// The parts of a page that are not text: the scanner's black margins, pictures and rules.
// Left in, a margin or a photograph joins every row it crosses into one giant line.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/connected_components.h"
#include "engine/ink_roles.h"

namespace lexavo {

// Gives the role border, picture or rule to the components that are too large, too dense
// or too solid to be letters (judged against `letter_height`), and picture to whatever
// lies inside a picture. Returns one region per margin, picture and rule found.
std::vector<LeftOutRegion> find_left_out_regions(const InkComponents& ink, std::int32_t page_width,
                                                 std::int32_t page_height, std::int32_t letter_height,
                                                 InkRoles& roles);

// Gives the role picture to pieces still taken for text that stand among a crowd of small
// pieces: the light parts of a dithered photograph fall into dust and small clusters,
// which no text does. `letter_height` sizes the cells in which they are counted.
void mark_speckled_areas(const InkComponents& ink, std::int32_t page_width, std::int32_t page_height,
                         std::int32_t letter_height, InkRoles& roles);

}  // namespace lexavo
