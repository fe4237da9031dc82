#include "engine/skew.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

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

double slope_of(double degrees) { return std::tan(degrees * std::numbers::pi / 180.0); }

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
    const double reach = (max_along - min_along) / 2 * slope_of(kMaxSkewDegrees) + 2;
    offset_ = -min_across + reach;
    bins_.resize(static_cast<std::size_t>(max_across - min_across + 2 * reach) + 2);
  }

  std::int64_t at(double degrees) {
    const double slope = slope_of(degrees);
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
BestAngle best_angle(ProjectionScore& score, double from, double to, double step) {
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

SkewMeasure measure_skew(const std::vector<Rect>& letters) {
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
  const BestAngle coarse = best_angle(rows, -kMaxSkewDegrees, kMaxSkewDegrees, kCoarseStepDegrees);
  const double fine_from = std::max(-kMaxSkewDegrees, coarse.degrees - kCoarseStepDegrees);
  const double fine_to = std::min(kMaxSkewDegrees, coarse.degrees + kCoarseStepDegrees);
  const BestAngle fine = best_angle(rows, fine_from, fine_to, kFineStepDegrees);
  // Letters whose bottoms wander (a hand, a rough scan) score a little better at some
  // small angle by chance; a page that lines up nearly as well level is level.
  const std::int64_t level = rows.at(0.0);
  measure.degrees = static_cast<double>(level) >= kLevelShare * static_cast<double>(fine.score) ? 0.0 : fine.degrees;

  ProjectionScore left_columns(std::move(lefts));
  ProjectionScore right_columns(std::move(rights));
  const std::int64_t columns =
      std::max(best_angle(left_columns, -kMaxSkewDegrees, kMaxSkewDegrees, kCoarseStepDegrees).score,
               best_angle(right_columns, -kMaxSkewDegrees, kMaxSkewDegrees, kCoarseStepDegrees).score);
  measure.turned_on_side = static_cast<double>(columns) > kOnSideRatio * static_cast<double>(coarse.score);
  return measure;
}

bool skew_matters(double degrees, std::int32_t width) {
  return std::abs(slope_of(degrees)) * width >= kDriftThatMatters;
}

Straightening::Straightening(double degrees, std::int32_t width, std::int32_t height)
    : slope_(slope_of(degrees)), width_(width), height_(height) {}

GreyRaster Straightening::apply(const GreyRaster& page) const {
  // Straightened pixel (x, y) comes from page pixel (x - (y - cy) s, y + (x - cx) s): a
  // turn about the centre, scaled by sqrt(1 + s^2) (under 0.4% within the range), whose
  // row offset depends on x alone and column offset on y alone. Each output row is thus
  // a few runs copied whole from page rows.
  GreyRaster out(width_, height_);
  const double cx = width_ / 2.0, cy = height_ / 2.0;

  struct Run {
    std::int32_t from, to, row_offset;
  };
  std::vector<Run> runs;
  for (std::int32_t x = 0; x < width_; ++x) {
    const auto offset = static_cast<std::int32_t>(std::lround((x - cx) * slope_));
    if (runs.empty() || runs.back().row_offset != offset) runs.push_back({x, x + 1, offset});
    else runs.back().to = x + 1;
  }

  for (std::int32_t y = 0; y < height_; ++y) {
    const auto shift = static_cast<std::int32_t>(std::lround(-(y - cy) * slope_));
    std::uint8_t* target = out.scan_line(y);
    for (const Run& run : runs) {
      const std::int32_t source_row = y + run.row_offset;
      if (source_row < 0 || source_row >= page.height()) continue;
      const std::int32_t from = std::max(run.from, -shift);
      const std::int32_t to = std::min(run.to, page.width() - shift);
      if (from >= to) continue;
      std::memcpy(target + from, page.scan_line(source_row) + from + shift, static_cast<std::size_t>(to - from));
    }
  }
  return out;
}

namespace {

// The box of the four corners of `box`, each moved by `move`.
template <typename Move>
Rect moved_box(const Rect& box, Move&& move) {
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
  const double scale = 1.0 / (1.0 + slope_ * slope_);
  return moved_box(box, [&](double x, double y) {
    return std::pair{cx + ((x - cx) + slope_ * (y - cy)) * scale, cy + (-slope_ * (x - cx) + (y - cy)) * scale};
  });
}

Rect Straightening::page_box(const Rect& box) const {
  const double cx = width_ / 2.0, cy = height_ / 2.0;
  return moved_box(box, [&](double x, double y) { return std::pair{x - (y - cy) * slope_, y + (x - cx) * slope_}; });
}

}  // namespace lexavo
