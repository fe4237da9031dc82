// Page images: reading and writing image files, and copying a QImage into the engine's
// grey raster without a generic pixel conversion for the common page formats.
#pragma once

#include <QImage>
#include <QString>

#include "engine/base/host.h"
#include "engine/raster/grey_raster.h"
#include "io/page_file.h"

namespace lexavo {

// Converts row by row: 1-bit and 8-bit indexed pages through a grey table of their palette,
// grey pages directly, RGB pages pixel by pixel; any other format through Qt first.
// Black becomes 0 (ink), white 254.
void CopyImageToRaster(const QImage& image, GreyRaster& raster);

// A QImage as the engine's page. An empty image fails the copy.
class ImagePage : public PageSource {
 public:
  explicit ImagePage(QImage image) : image_(std::move(image)) {}
  bool copy_into(GreyRaster& raster) const override;

 private:
  QImage image_;
};

// Writes a Windows bitmap (or the format the name's extension asks for) atomically.
void SavePageImage(const QImage& image, const QString& path);

}  // namespace lexavo
