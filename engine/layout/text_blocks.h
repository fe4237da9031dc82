// The text blocks of a page (columns, headings, captions, paragraphs) in reading order:
// a heading, then each column top to bottom, left column first.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/raster/grey_raster.h"

namespace lexavo {

// Finds the blocks from the boxes of a page's text ink: pieces are first joined into
// line pieces (neighbours on one row closer than a column gap, judged against
// `letter_height`); the page is then cut recursively at column gaps that run through all
// of it, else at rows between line pieces, keeping together the rows that share a column
// gap. The blocks' boxes do not overlap, so each can be read on its own.
std::vector<Rect> FindTextBlocks(const std::vector<Rect>& pieces, std::int32_t letter_height);

}  // namespace lexavo
