// Dust on a scan: specks much smaller than the page's letters that stand apart from them.
// Left in, each speck becomes a box of its own or joins two lines or two letters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/connected_components.h"
#include "engine/ink_roles.h"

namespace lexavo {

// Gives the role speck to the text components much smaller than `letter_height` that
// stand apart from the letters; keeps the dots over i and j, accents, full stops, commas
// and the like, which sit just above a letter or beside one at its own height. Returns
// how many specks it found.
std::size_t mark_specks(const InkComponents& ink, std::int32_t letter_height, InkRoles& roles);

}  // namespace lexavo
