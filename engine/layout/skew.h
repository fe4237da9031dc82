// The page's skew: how steeply its text lines slope, measured from the boxes of its
// letters, and the page turned back so that its lines run level before they are cut.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/raster/grey_raster.h"

namespace lexavo {

// Skews are measured within this range, in degrees either way.
inline constexpr double kMaxSkewDegrees = 5.0;

struct SkewMeasure {
  // Positive when lines descend to the right (rows grow with columns).
  double degrees = 0.0;
  // Too few letters to tell: `degrees` is 0 and means nothing.
  bool too_few_letters = true;
  // The letters line up in columns far better than in rows: the page lies on its side.
  bool turned_on_side = false;
};

// Measures the slope of the lines the `letters` (ink boxes of letter-sized components)
// stand on: the angle whose projection of the letters' bottoms gives the sharpest peaks,
// found over the whole range in coarse steps, then finely around the best.
SkewMeasure MeasureSkew(const std::vector<Rect>& letters);

// True when straightening a page `width` wide by `degrees` would move its far end by at
// least two pixels; below that the line finder sees no difference and the page is left as
// it is.
bool SkewMatters(double degrees, std::int32_t width);

// Maps the pixels of a page whose lines slope by `degrees` to the same-size raster in
// which they run level, turning about the page's centre; a pixel is ink when the page
// around the point it comes from is mostly ink, so that edges follow the turned strokes
// rather than stepping with whole rows. Pixels that come from outside the page are white.
class Straightening {
 public:
  Straightening(double degrees, std::int32_t width, std::int32_t height);

  GreyRaster apply(const GreyRaster& page) const;
  // The same, given boxes that hold every ink pixel of the page (its ink's components):
  // only the straightened pixels near them are looked at.
  GreyRaster apply(const GreyRaster& page, const std::vector<Rect>& ink_boxes) const;
  // The box in the straightened raster that holds what `box` held on the page.
  Rect map_box(const Rect& box) const;
  // The other way: the box on the page that holds what `box` holds in the straightened
  // raster, so that what was read there can be shown on the page as it was scanned.
  Rect page_box(const Rect& box) const;

 private:
  double cos_;
  double sin_;
  std::int32_t width_;
  std::int32_t height_;
};

}  // namespace lexavo
