// Plain in-memory versions of the host's page and canvas, for tests and tools: a page that
// is already a grey raster, and a canvas that paints onto one.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/base/host.h"
#include "engine/raster/grey_raster.h"

namespace lexavo {

// A page that is already a grey raster.
class RasterPage : public PageSource {
 public:
  explicit RasterPage(GreyRaster raster) : raster_(std::move(raster)) {}
  bool copy_into(GreyRaster& raster) const override {
    raster = raster_;
    return true;
  }
  GreyRaster& raster() { return raster_; }

 private:
  GreyRaster raster_;
};

// A canvas backed by a grey raster of its own.
class RasterCanvas : public Canvas {
 public:
  RasterCanvas(std::int32_t width, std::int32_t height) : raster_(width, height) {}
  Rect clip_rect() const override { return raster_.clip_rect(); }
  void clear_to_white(const Rect& rect) override { lexavo::ClearToWhite(raster_, rect); }
  void copy_rect(const Rect& dest_rect, const GreyRaster& source, const Rect& source_rect) override {
    StretchCopy(raster_, dest_rect, source, source_rect);
  }
  const GreyRaster& raster() const { return raster_; }
  GreyRaster& raster() { return raster_; }

 private:
  GreyRaster raster_;
};

}  // namespace lexavo
