// The boxes of a line's glyphs, which tests compare and measure lines by.
#pragma once

#include <vector>

#include "engine/reading/line_glyphs.h"

namespace lexavo::test_support {

inline std::vector<Rect> BoxesOf(const LineInk& line) {
  std::vector<Rect> boxes;
  for (const LineGlyph& glyph : line.glyphs) boxes.push_back(glyph.box);
  return boxes;
}

}  // namespace lexavo::test_support
