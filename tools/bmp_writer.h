// Writes a grey raster as a 1-bit Windows bitmap file.
#pragma once

#include <string>

#include "engine/raster/grey_raster.h"

namespace lexavo {

// Writes `raster` to `path` as a 1-bit Windows bitmap: BITMAPINFOHEADER, palette index 0
// black and index 1 white, rows bottom-up and padded to 4 bytes, 300 dots per inch. Ink
// (0) becomes black, every other value white. Saved as WriteFileAtomically saves, so `path`
// is either the whole new file or left as it was. Raises std::runtime_error naming the file
// on failure (an empty raster included).
void WriteBmp1(const GreyRaster& raster, const std::string& path);

}  // namespace lexavo
