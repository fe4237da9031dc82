/*
 * Paints scan marks straight into the bytes of a grey page, one byte per pixel, writing nothing
 * but full black and full white. The drawing functions share no state except the caller's
 * PageRandom, which each of them advances. The order of the calls therefore shapes the result, and
 * one more or one fewer draw in a function changes the marks that come after it.
 */
#include "tools/page_marks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lexavo::pages {
namespace {

constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kWhite = 255;

// The threshold of cell (x, y) of the 8 x 8 ordered-dither matrix, in (0, 1).
double DitherThreshold(int x, int y) {
  // Interleaves the low three bits of x and y, lowest bit first into the highest places, so
  // neighbouring cells get thresholds far apart. Cells (0,0), (1,0), (0,1) and (1,1) rank 0, 32,
  // 48 and 16; rank 32 gives 32.5 / 64, about 0.51.
  int rank = 0;
  for (int bit = 0; bit < 3; ++bit) {
    const int xb = (x >> bit) & 1;
    const int yb = (y >> bit) & 1;
    rank |= ((xb ^ yb) << (2 * (2 - bit) + 1)) | (yb << (2 * (2 - bit)));
  }
  return (rank + 0.5) / 64.0;
}

struct Blob {
  double x, y, radius, depth;
};

void FillBox(QImage& page, const QRect& box, std::uint8_t value) {
  // Clipping keeps the writes inside the image when a speck starts at the right or bottom edge. A
  // box wholly outside gives an empty rectangle, and the loop does not run.
  const QRect inside = box & page.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    std::fill_n(page.scanLine(y) + inside.left(), inside.width(), value);
  }
}

// A ragged edge: a depth per position that wanders by a pixel or two around `mean`.
std::vector<int> RaggedEdge(int length, int mean, PageRandom& random) {
  std::vector<int> depth(static_cast<std::size_t>(length));
  int current = mean;
  for (int& d : depth) {
    current = std::clamp(current + random.between(-2, 2), mean - 12, mean + 12);
    d = current;
  }
  return depth;
}

}  // namespace

void DrawPicture(QImage& page, const QRect& box, PageRandom& random) {
  // One picture in three is solid black and takes no further numbers from the generator.
  if (random.between(0, 2) == 0) {
    FillBox(page, box, kBlack);
    return;
  }
  const double light = 0.3 + 0.4 * random.fraction();
  const double slope_x = 0.4 * random.fraction() - 0.2;
  const double slope_y = 0.4 * random.fraction() - 0.2;
  std::vector<Blob> blobs(static_cast<std::size_t>(random.between(3, 6)));
  for (Blob& blob : blobs) {
    blob = {box.width() * random.fraction(), box.height() * random.fraction(),
            box.width() * (0.08 + 0.25 * random.fraction()), 1.2 * random.fraction() - 0.6};
  }
  const QRect inside = box & page.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    std::uint8_t* row = page.scanLine(y);
    // Positions count from the box, not from its clipped part, so clipping cuts the scene without
    // shifting it.
    const double v = y - box.top();
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const double u = x - box.left();
      double shade = light + slope_x * u / box.width() + slope_y * v / box.height();
      for (const Blob& blob : blobs) {
        const double du = (u - blob.x) / blob.radius;
        const double dv = (v - blob.y) / blob.radius;
        shade += blob.depth * std::exp(-(du * du + dv * dv));
      }
      // An even shade of 0.3 exceeds 19 of the 64 thresholds, so 19 pixels in each 8 x 8 tile turn
      // white.
      row[x] = shade > DitherThreshold(x, y) ? kWhite : kBlack;
    }
  }
}

void DrawScannerMargins(QImage& page, int edges, PageRandom& random) {
  if (edges >= 1) {
    const std::vector<int> depth = RaggedEdge(page.height(), random.between(40, 140), random);
    for (int y = 0; y < page.height(); ++y) {
      std::fill_n(page.scanLine(y), std::min(depth[static_cast<std::size_t>(y)], page.width()), kBlack);
    }
  }
  if (edges >= 2) {
    const std::vector<int> depth = RaggedEdge(page.width(), random.between(40, 140), random);
    for (int x = 0; x < page.width(); ++x) {
      for (int y = 0; y < std::min(depth[static_cast<std::size_t>(x)], page.height()); ++y) page.scanLine(y)[x] = kBlack;
    }
  }
}

void ScatterSpecks(QImage& page, double per_thousand, PageRandom& random) {
  // At 0.2 per thousand, a 2480 x 3508 page gets 1739 specks; the fraction is dropped. Starting
  // with the double keeps the product out of int arithmetic.
  const auto count = static_cast<long long>(per_thousand * page.width() * page.height() / 1000.0);
  for (long long i = 0; i < count; ++i) {
    const QRect speck(random.between(0, page.width() - 1), random.between(0, page.height() - 1), random.between(1, 3),
                      random.between(1, 3));
    FillBox(page, speck, random.between(0, 1) == 0 ? kBlack : kWhite);
  }
}

}  // namespace lexavo::pages
