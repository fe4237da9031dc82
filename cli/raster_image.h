// An engine raster as a bi-level image, for writing pages in the formats Qt knows.
#pragma once

#include <QImage>

#include "engine/raster/grey_raster.h"

namespace lexavo::cli {

// A 1-bit image of the raster: ink (0) black, every other value white.
QImage BiLevelImage(const GreyRaster& raster);

}  // namespace lexavo::cli
