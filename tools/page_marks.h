// What a scan has besides text: a picture, the scanner's black margins, specks. Drawn on
// a Format_Grayscale8 page from a seeded generator, so the same seed gives the same marks.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <random>

namespace lexavo::pages {

// Whole numbers from the generator's raw output: the same on every standard library.
class PageRandom {
 public:
  explicit PageRandom(std::uint32_t seed) : engine_(seed) {}
  // A number from `low` to `high`, both included.
  int between(int low, int high) { return low + static_cast<int>(engine_() % static_cast<std::uint32_t>(high - low + 1)); }
  // A number from 0 up to (not including) 1.
  double fraction() { return engine_() / 4294967296.0; }

 private:
  std::mt19937 engine_;
};

// A picture in `box`: either solid black or a photo-like grey scene (soft blobs over a
// gradient) printed as a halftone of black dots.
void DrawPicture(QImage& page, const QRect& box, PageRandom& random);

// Black margins with a ragged inner edge along the left edge, and with `edges` 2 also
// along the top, as a scanner leaves around a page smaller than its glass.
void DrawScannerMargins(QImage& page, int edges, PageRandom& random);

// Salt and pepper: `per_thousand` specks per thousand pixels, each 1 to 3 pixels across,
// half of them black and half white.
void ScatterSpecks(QImage& page, double per_thousand, PageRandom& random);

}  // namespace lexavo::pages
