// The size of a page's letters, which every layout threshold is measured against, so
// that a 9-pt page and a 14-pt page, at 150 or 300 dpi, are judged alike.
#pragma once

#include <cstdint>

#include "engine/layout/ink_roles.h"
#include "engine/raster/connected_components.h"

namespace lexavo {

// The median height of the components still taken for text that could be letters (at
// least a few pixels high, and not a sizeable part of the page); 0 when there are none.
// Most letters of running text are x-height letters, so this is close to the x-height.
std::int32_t TypicalLetterHeight(const InkComponents& ink, const InkRoles& roles, std::int32_t page_width,
                                   std::int32_t page_height);

// The median width of the horizontal ink runs of letter-sized text components: about the
// width of the page's strokes. 0 when there are none.
std::int32_t TypicalStrokeWidth(const InkComponents& ink, const InkRoles& roles, std::int32_t letter_height);

}  // namespace lexavo
