/*
 * Packs a raster into a one-bit Qt image, eight pixels to a byte.
 */
#include "cli/raster_image.h"

namespace lexavo::cli {

QImage BiLevelImage(const GreyRaster& raster) {
  QImage image(raster.width(), raster.height(), QImage::Format_Mono);
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  for (std::int32_t y = 0; y < raster.height(); ++y) {
    const std::uint8_t* in = raster.scan_line(y);
    uchar* out = image.scanLine(y);
    // QImage leaves new pixels uninitialised and the loop below only sets bits, so clear first.
    std::fill(out, out + image.bytesPerLine(), 0);
    for (std::int32_t x = 0; x < raster.width(); ++x) {
      if (in[x] == kInk) out[x / 8] |= static_cast<uchar>(0x80 >> (x % 8));
    }
  }
  return image;
}

}  // namespace lexavo::cli
