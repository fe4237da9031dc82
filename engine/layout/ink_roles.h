// What each connected piece of ink on a page is taken for, once layout has looked at it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/raster/grey_raster.h"

namespace lexavo {

enum class InkRole : std::uint8_t {
  text,     // letters, marks and anything else left for reading
  speck,    // dust much smaller than the letters, standing apart from them
  border,   // the scanner's black margin along an edge of the page
  picture,  // too large, too dense or too solid to be letters, and what lies inside it
  rule,     // a long thin line
};

// A region left out of reading, for showing why.
struct LeftOutRegion {
  Rect box;
  InkRole role = InkRole::picture;
};

using InkRoles = std::vector<InkRole>;

}  // namespace lexavo
