#include "engine/layout/skew.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "engine/layout/straightened_run.h"

namespace lexavo {

namespace {

// Fewer letters than this give no measure worth turning a page for.
constexpr std::size_t kMinLetters = 6;
constexpr double kCoarseStepDegrees = 0.1;
constexpr double kFineStepDegrees = 0.01;
// Letters must line up in columns this many times better than in rows for the page to
// count as lying on its side.
constexpr double kOnSideRatio = 2.0;
// A page whose level projection scores at least this share of the best angle's is level.
constexpr double kLevelShare = 0.9;
// Straightening that moves the page's far end by less than this many pixels is skipped.
constexpr double kDriftThatMatters = 2.0;

double SlopeOf(double degrees) { return std::tan(degrees * std::numbers::pi / 180.0); }

// One letter seen along its line: `along` runs with the line, `across` is the edge the
// line stands on.
struct LinePoint {
  double along;
  double across;
};

// How sharply the points gather on lines of the given slope: the sum of the squared
// counts of one-pixel bins of their projections. Lines give tall bins, scatter flat ones.
class ProjectionScore {
 public:
  explicit ProjectionScore(std::vector<LinePoint> points) : points_(std::move(points)) {
    double min_along = 0, max_along = 0, min_across = 0, max_across = 0;
    if (!points_.empty()) {
      min_along = max_along = points_[0].along;
      min_across = max_across = points_[0].across;
    }
    for (const LinePoint& p : points_) {
      min_along = std::min(min_along, p.along);
      max_along = std::max(max_along, p.along);
      min_across = std::min(min_across, p.across);
      max_across = std::max(max_across, p.across);
    }
    // Centring `along` keeps the projections of every slope in range.
    const double centre = (min_along + max_along) / 2;
    for (LinePoint& p : points_) p.along -= centre;
    const double reach = (max_along - min_along) / 2 * SlopeOf(kMaxSkewDegrees) + 2;
    offset_ = -min_across + reach;
    bins_.resize(static_cast<std::size_t>(max_across - min_across + 2 * reach) + 2);
  }

  std::int64_t at(double degrees) {
    const double slope = SlopeOf(degrees);
    std::fill(bins_.begin(), bins_.end(), 0);
    std::int64_t score = 0;
    for (const LinePoint& p : points_) {
      const auto bin = static_cast<std::size_t>(p.across - p.along * slope + offset_);
      // Running sum of squares: adding one to a bin holding c adds 2c + 1.
      score += 2 * static_cast<std::int64_t>(bins_[bin]++) + 1;
    }
    return score;
  }

 private:
  std::vector<LinePoint> points_;
  double offset_ = 0;
  std::vector<std::int32_t> bins_;
};

struct BestAngle {
  double degrees = 0;
  std::int64_t score = -1;
};

// Scores every angle from `from` to `to` in `step`s; the best is the middle of the first
// longest run of equal best scores, since letters on one-pixel bins score the same over a
// small range of angles around the true one.
BestAngle FindBestAngle(ProjectionScore& score, double from, double to, double step) {
  const int steps = static_cast<int>(std::lround((to - from) / step));
  std::vector<std::int64_t> scores(static_cast<std::size_t>(steps) + 1);
  std::int64_t best = -1;
  for (int i = 0; i <= steps; ++i) {
    scores[i] = score.at(from + i * step);
    best = std::max(best, scores[i]);
  }
  int run_start = -1, best_start = 0, best_length = 0;
  for (int i = 0; i <= steps + 1; ++i) {
    const bool on_best = i <= steps && scores[i] == best;
    if (on_best && run_start < 0) run_start = i;
    if (!on_best && run_start >= 0) {
      if (i - run_start > best_length) {
        best_length = i - run_start;
        best_start = run_start;
      }
      run_start = -1;
    }
  }
  return {from + (best_start + (best_length - 1) / 2.0) * step, best};
}

}  // namespace

SkewMeasure MeasureSkew(const std::vector<Rect>& letters) {
  SkewMeasure measure;
  if (letters.size() < kMinLetters) return measure;
  measure.too_few_letters = false;

  std::vector<LinePoint> bottoms, lefts, rights;
  bottoms.reserve(letters.size());
  lefts.reserve(letters.size());
  rights.reserve(letters.size());
  for (const Rect& box : letters) {
    bottoms.push_back({(box.left + box.right) / 2.0, static_cast<double>(box.bottom)});
    // A page on its side has its lines standing on the letters' left or right edges.
    lefts.push_back({(box.top + box.bottom) / 2.0, static_cast<double>(box.left)});
    rights.push_back({(box.top + box.bottom) / 2.0, static_cast<double>(box.right)});
  }

  ProjectionScore rows(std::move(bottoms));
  const BestAngle coarse = FindBestAngle(rows, -kMaxSkewDegrees, kMaxSkewDegrees, kCoarseStepDegrees);
  const double fine_from = std::max(-kMaxSkewDegrees, coarse.degrees - kCoarseStepDegrees);
  const double fine_to = std::min(kMaxSkewDegrees, coarse.degrees + kCoarseStepDegrees);
  const BestAngle fine = FindBestAngle(rows, fine_from, fine_to, kFineStepDegrees);
  // Letters whose bottoms wander (a hand, a rough scan) score a little better at some
  // small angle by chance; a page that lines up nearly as well level is level.
  const std::int64_t level = rows.at(0.0);
  measure.degrees = static_cast<double>(level) >= kLevelShare * static_cast<double>(fine.score) ? 0.0 : fine.degrees;

  ProjectionScore left_columns(std::move(lefts));
  ProjectionScore right_columns(std::move(rights));
  const std::int64_t columns =
      std::max(FindBestAngle(left_columns, -kMaxSkewDegrees, kMaxSkewDegrees, kCoarseStepDegrees).score,
               FindBestAngle(right_columns, -kMaxSkewDegrees, kMaxSkewDegrees, kCoarseStepDegrees).score);
  measure.turned_on_side = static_cast<double>(columns) > kOnSideRatio * static_cast<double>(coarse.score);
  return measure;
}

bool SkewMatters(double degrees, std::int32_t width) {
  return std::abs(SlopeOf(degrees)) * width >= kDriftThatMatters;
}

Straightening::Straightening(double degrees, std::int32_t width, std::int32_t height)
    : cos_(std::cos(degrees * std::numbers::pi / 180.0)),
      sin_(std::sin(degrees * std::numbers::pi / 180.0)),
      width_(width),
      height_(height) {}

namespace {

// Which stretches of a page's rows hold ink, kStretch pixels each: most of a page is
// paper, and a straightened pixel whose page pixels lie in empty stretches is paper too.
class InkStretches {
 public:
  static constexpr std::int32_t kStretch = 16;

  explicit InkStretches(const GreyRaster& page)
      : width_(page.width()), height_(page.height()), per_row_((page.width() + kStretch - 1) / kStretch) {
    inked_.resize(static_cast<std::size_t>(per_row_) * height_);
    for (std::int32_t y = 0; y < height_; ++y) {
      const std::uint8_t* row = page.scan_line(y);
      std::uint8_t* inked = &inked_[static_cast<std::size_t>(y) * per_row_];
      // Searching for ink skips the paper between letters far faster than a look at
      // every pixel does.
      for (std::int32_t x = 0; x < width_;) {
        const void* found = std::memchr(row + x, kInk, static_cast<std::size_t>(width_ - x));
        if (found == nullptr) break;
        const auto b = static_cast<std::int32_t>(static_cast<const std::uint8_t*>(found) - row) / kStretch;
        inked[b] = 1;
        x = (b + 1) * kStretch;
      }
    }
  }

  // Whether any page pixel in columns left..right and rows top..bottom (inclusive, each
  // clipped to the page) is ink, give or take the stretches they fall in.
  bool any(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) const {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_ - 1);
    bottom = std::min(bottom, height_ - 1);
    for (std::int32_t y = top; y <= bottom; ++y)
      for (std::int32_t b = left / kStretch; b <= right / kStretch && left <= right; ++b)
        if (inked_[static_cast<std::size_t>(y) * per_row_ + b]) return true;
    return false;
  }

 private:
  std::int32_t width_, height_, per_row_;
  std::vector<std::uint8_t> inked_;
};

// The straightened raster of `page`, looking only at the runs of kStretch straightened
// pixels that `may_hold_ink(y, run, page box)` lets through: the others are white.
template <typename MayHoldInk>
GreyRaster StraightenedPixels(const GreyRaster& page, double cos, double sin, std::int32_t width,
                              std::int32_t height, MayHoldInk&& may_hold_ink) {
  // Each straightened pixel looks up the point of the page it comes from and weighs the
  // ink of the four pixels around that point. A copy of the nearest pixel keeps every
  // step and every thinned hairline of the turned scan as it is, and adds steps of its
  // own where whole rows and columns shift by a pixel at once.
  GreyRaster out(width, height);
  constexpr double kFixed = 65536.0;
  constexpr std::int32_t kRun = InkStretches::kStretch;
  const auto step_x = static_cast<std::int64_t>(std::llround(cos * kFixed));
  const auto step_y = static_cast<std::int64_t>(std::llround(sin * kFixed));
  const double cx = width / 2.0, cy = height / 2.0;
  for (std::int32_t y = 0; y < height; ++y) {
    // Pixel centres sit at half pixels: the page point of (x, y)'s centre, less a half,
    // has the pixel above and left of it at its integer part.
    const double dx = 0.5 - cx, dy = y + 0.5 - cy;
    const std::int64_t row_x = std::llround((cx + dx * cos - dy * sin - 0.5) * kFixed);
    const std::int64_t row_y = std::llround((cy + dx * sin + dy * cos - 0.5) * kFixed);
    std::uint8_t* target = out.scan_line(y);
    for (std::int32_t first = 0; first < width; first += kRun) {
      const StraightenedRun run = RunOfRow(row_x, row_y, step_x, step_y, first, std::min(first + kRun, width) - 1);
      if (!may_hold_ink(y, first / kRun, run.box_left, run.box_top, run.box_right, run.box_bottom)) continue;
      if (RunFitsMasks(page, run)) {
        StraightenRunMasked(page, run, target);
      } else {
        StraightenRunPlain(page, run, target);
      }
    }
  }
  return out;
}

}  // namespace

GreyRaster Straightening::apply(const GreyRaster& page) const {
  const InkStretches stretches(page);
  return StraightenedPixels(page, cos_, sin_, width_, height_,
                            [&](std::int32_t, std::int32_t, std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom) { return stretches.any(left, top, right, bottom); });
}

GreyRaster Straightening::apply(const GreyRaster& page, const std::vector<Rect>& ink_boxes) const {
  // Which runs of straightened pixels lie near a box's straightened place: a pixel comes
  // out ink only when a page pixel within one of the point it comes from is ink.
  constexpr std::int32_t kRun = InkStretches::kStretch;
  constexpr std::int32_t kNear = 2;
  const std::int32_t per_row = (width_ + kRun - 1) / kRun;
  std::vector<std::uint8_t> near(static_cast<std::size_t>(per_row) * static_cast<std::size_t>(std::max(height_, 0)));
  for (const Rect& box : ink_boxes) {
    const Rect moved = map_box(box);
    const std::int32_t left = std::max(moved.left - kNear, 0), right = std::min(moved.right + kNear, width_);
    const std::int32_t top = std::max(moved.top - kNear, 0), bottom = std::min(moved.bottom + kNear, height_);
    if (left >= right) continue;
    for (std::int32_t y = top; y < bottom; ++y) {
      std::uint8_t* row = &near[static_cast<std::size_t>(y) * static_cast<std::size_t>(per_row)];
      std::fill(row + left / kRun, row + (right - 1) / kRun + 1, std::uint8_t{1});
    }
  }
  return StraightenedPixels(page, cos_, sin_, width_, height_,
                            [&](std::int32_t y, std::int32_t run, std::int32_t, std::int32_t, std::int32_t,
                                std::int32_t) { return near[static_cast<std::size_t>(y) * per_row + run] != 0; });
}

namespace {

// The box of the four corners of `box`, each moved by `move`.
template <typename Move>
Rect MovedBox(const Rect& box, Move&& move) {
  double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
  for (const double x : {static_cast<double>(box.left), static_cast<double>(box.right)}) {
    for (const double y : {static_cast<double>(box.top), static_cast<double>(box.bottom)}) {
      const auto [moved_x, moved_y] = move(x, y);
      left = std::min(left, moved_x);
      right = std::max(right, moved_x);
      top = std::min(top, moved_y);
      bottom = std::max(bottom, moved_y);
    }
  }
  return {static_cast<std::int32_t>(std::floor(left)), static_cast<std::int32_t>(std::floor(top)),
          static_cast<std::int32_t>(std::ceil(right)), static_cast<std::int32_t>(std::ceil(bottom))};
}

}  // namespace

Rect Straightening::map_box(const Rect& box) const {
  const double cx = width_ / 2.0, cy = height_ / 2.0;
  return MovedBox(box, [&](double x, double y) {
    return std::pair{cx + (x - cx) * cos_ + (y - cy) * sin_, cy - (x - cx) * sin_ + (y - cy) * cos_};
  });
}

Rect Straightening::page_box(const Rect& box) const {
  const double cx = width_ / 2.0, cy = height_ / 2.0;
  return MovedBox(box, [&](double x, double y) {
    return std::pair{cx + (x - cx) * cos_ - (y - cy) * sin_, cy + (x - cx) * sin_ + (y - cy) * cos_};
  });
}

}  // namespace lexavo
