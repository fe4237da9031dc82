// Dust on a scan: specks much smaller than the page's letters that stand apart from them.
// Left in, each speck becomes a box of its own or joins two lines or two letters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/layout/ink_roles.h"
#include "engine/raster/connected_components.h"

namespace lexavo {

// Gives the role speck to the text components much smaller than `letter_height` that
// stand apart from the letters: all that are smaller than a dot of the page's strokes
// (`stroke_width` wide), and larger ones that sit nowhere marks of text sit. Keeps the
// dots over i and j, accents, full stops, colons and the like, which sit just above or
// below a letter or beside one on its baseline or at its top, and pieces of strokes
// that a light scan broke off their letters. Returns how many specks it found.
std::size_t MarkSpecks(const InkComponents& ink, std::int32_t letter_height, std::int32_t stroke_width,
                        InkRoles& roles);

}  // namespace lexavo
