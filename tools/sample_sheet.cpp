#include "tools/sample_sheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace lexavo {
namespace {

// --- Arithmetic that gives the same bits everywhere ------------------------------------
// Only +, -, *, /, sqrt and floor, which IEEE 754 rounds exactly; no library sine (its last
// bit may differ between C libraries) and no std:: distributions (their output differs
// between standard libraries).

constexpr double kPi = 3.14159265358979323846;

double Sine(double a) {
  a -= 2 * kPi * std::floor(a / (2 * kPi) + 0.5);  // now in [-pi, pi]
  if (a > kPi / 2) a = kPi - a;
  if (a < -kPi / 2) a = -kPi - a;  // now in [-pi/2, pi/2]
  const double a2 = a * a;
  double term = a;
  double sum = a;
  for (int n = 1; n <= 10; ++n) {
    term *= -a2 / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

double Cosine(double a) { return Sine(a + kPi / 2); }

// SplitMix64: a small generator whose output is fixed by its definition.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double uniform(double low, double high) { return low + (high - low) * unit(); }
  // Triangular around the middle of [low, high]: values near the hand's habit are commoner.
  double around(double low, double high) { return low + (high - low) * (unit() + unit()) / 2; }

 private:
  std::uint64_t state_;
};

// --- The hand: one stroke skeleton per letter -------------------------------------------
// Coordinates in a box one unit high and `width` wide, y downwards. Strokes that meet share
// their points exactly; the per-sample warp is a continuous map of the plane, so they still
// meet after it and every letter stays one connected piece of ink.

struct Point {
  double x;
  double y;
};
using Stroke = std::vector<Point>;

struct Letter {
  double width;
  std::vector<Stroke> strokes;
};

class Pen {
 public:
  Pen& line_to(double x, double y) {
    points_.push_back({x, y});
    return *this;
  }
  // An elliptic arc from angle `from` to angle `to` (degrees; 0 is right, 90 is down).
  Pen& arc(double cx, double cy, double rx, double ry, double from, double to) {
    const int steps = std::max(6, static_cast<int>(std::abs(to - from) / 8));
    for (int i = 0; i <= steps; ++i) {
      const double a = (from + (to - from) * i / steps) * kPi / 180;
      line_to(cx + rx * Cosine(a), cy + ry * Sine(a));
    }
    return *this;
  }
  operator Stroke() const { return points_; }

 private:
  Stroke points_;
};

std::array<Letter, 26> MakeHand() {
  std::array<Letter, 26> hand;
  auto P = [] { return Pen(); };
  hand[0] = {0.80, {P().line_to(0, 1).line_to(0.4, 0).line_to(0.8, 1), P().line_to(0.16, 0.6).line_to(0.64, 0.6)}};
  hand[1] = {0.62,
             {P().line_to(0, 1).line_to(0, 0),
              P().line_to(0, 0).line_to(0.28, 0).arc(0.28, 0.24, 0.28, 0.24, -90, 90).line_to(0, 0.48),
              P().line_to(0, 0.48).line_to(0.3, 0.48).arc(0.3, 0.74, 0.32, 0.26, -90, 90).line_to(0, 1)}};
  hand[2] = {0.72, {P().arc(0.42, 0.5, 0.42, 0.5, -40, -320)}};
  hand[3] = {0.68, {P().line_to(0, 0).line_to(0, 1), P().line_to(0, 0).line_to(0.2, 0).arc(0.2, 0.5, 0.48, 0.5, -90, 90).line_to(0, 1)}};
  hand[4] = {0.58, {P().line_to(0.58, 0).line_to(0, 0).line_to(0, 1).line_to(0.6, 1), P().line_to(0, 0.5).line_to(0.46, 0.5)}};
  hand[5] = {0.56, {P().line_to(0.56, 0).line_to(0, 0).line_to(0, 1), P().line_to(0, 0.48).line_to(0.44, 0.48)}};
  hand[6] = {0.76,
             {P().arc(0.42, 0.5, 0.42, 0.5, -40, -325).line_to(0.78, 0.56).line_to(0.48, 0.56)}};
  hand[7] = {0.66, {P().line_to(0, 0).line_to(0, 1), P().line_to(0.66, 0).line_to(0.66, 1), P().line_to(0, 0.5).line_to(0.66, 0.5)}};
  hand[8] = {0.40, {P().line_to(0, 0).line_to(0.4, 0), P().line_to(0.2, 0).line_to(0.2, 1), P().line_to(0, 1).line_to(0.4, 1)}};
  hand[9] = {0.56,
             {P().line_to(0.16, 0).line_to(0.56, 0), P().line_to(0.42, 0).line_to(0.42, 0.7).arc(0.21, 0.7, 0.21, 0.3, 0, 170)}};
  hand[10] = {0.62, {P().line_to(0, 0).line_to(0, 1), P().line_to(0.6, 0).line_to(0, 0.62), P().line_to(0.2, 0.62 * 2 / 3).line_to(0.64, 1)}};
  hand[11] = {0.54, {P().line_to(0, 0).line_to(0, 1).line_to(0.54, 1)}};
  hand[12] = {0.86, {P().line_to(0, 1).line_to(0.04, 0).line_to(0.43, 0.68).line_to(0.82, 0).line_to(0.86, 1)}};
  hand[13] = {0.68, {P().line_to(0, 1).line_to(0, 0).line_to(0.68, 1).line_to(0.68, 0)}};
  hand[14] = {0.80, {P().arc(0.4, 0.5, 0.4, 0.5, -100, 265)}};
  hand[15] = {0.60, {P().line_to(0, 1).line_to(0, 0), P().line_to(0, 0).line_to(0.28, 0).arc(0.28, 0.27, 0.32, 0.27, -90, 90).line_to(0, 0.54)}};
  hand[16] = {0.82, {P().arc(0.4, 0.48, 0.4, 0.48, -100, 265), P().line_to(0.5, 0.72).line_to(0.84, 1.04)}};
  hand[17] = {0.64,
              {P().line_to(0, 1).line_to(0, 0), P().line_to(0, 0).line_to(0.28, 0).arc(0.28, 0.27, 0.32, 0.27, -90, 90).line_to(0, 0.54),
               P().line_to(0.24, 0.54).line_to(0.64, 1)}};
  hand[18] = {0.62, {P().arc(0.31, 0.25, 0.29, 0.25, -15, -270).arc(0.31, 0.75, 0.31, 0.25, -90, 165)}};
  hand[19] = {0.70, {P().line_to(0, 0).line_to(0.7, 0), P().line_to(0.35, 0).line_to(0.35, 1)}};
  hand[20] = {0.68, {P().line_to(0, 0).line_to(0, 0.64).arc(0.34, 0.64, 0.34, 0.36, 180, 0).line_to(0.68, 0)}};
  hand[21] = {0.74, {P().line_to(0, 0).line_to(0.37, 1).line_to(0.74, 0)}};
  hand[22] = {0.96, {P().line_to(0, 0).line_to(0.22, 1).line_to(0.48, 0.3).line_to(0.74, 1).line_to(0.96, 0)}};
  hand[23] = {0.68, {P().line_to(0, 0).line_to(0.68, 1), P().line_to(0.68, 0).line_to(0, 1)}};
  hand[24] = {0.72, {P().line_to(0, 0).line_to(0.36, 0.5).line_to(0.72, 0), P().line_to(0.36, 0.5).line_to(0.36, 1)}};
  hand[25] = {0.66, {P().line_to(0, 0).line_to(0.64, 0).line_to(0, 1).line_to(0.66, 1)}};
  return hand;
}

const std::array<Letter, 26>& Hand() {
  static const std::array<Letter, 26> hand = MakeHand();
  return hand;
}

// --- One sample --------------------------------------------------------------------------

// The page: 26 rows of 15 cells; every sample lies inside its cell, clear of its border.
constexpr std::int32_t kCellWidth = 112;
constexpr std::int32_t kCellHeight = 112;
constexpr std::int32_t kLeftMargin = (kSampleSheetWidth - kSampleSheetPerLine * kCellWidth) / 2;
constexpr std::int32_t kTopMargin = (kSampleSheetHeight - kSampleSheetLines * kCellHeight) / 2;
constexpr std::int32_t kCellBorder = 4;  // blank columns and rows kept on each side of a sample
static_assert(kLeftMargin >= 0 && kTopMargin >= 0);

// A smooth random displacement of the unit box: sum of a few long sine waves.
struct Wave {
  double amplitude;
  double fx;
  double fy;
  double phase;
};

struct Style {
  double height;  // pixels from top to bottom of the skeleton
  double aspect;  // widens or narrows the letter
  double slant;   // x shift per pixel of height above the middle
  double angle;   // rotation, radians
  double radius;  // pen radius, pixels
  double dx;      // offset of the letter's middle from the cell's middle, pixels
  double dy;
  std::array<Wave, 5> warp_x;  // three long waves bend the letter, two short ones make it wobble
  std::array<Wave, 5> warp_y;
};

Style NeutralStyle() { return {68, 1, 0.08, 0, 4, 0, 0, {}, {}}; }

Style DrawStyle(Random& random) {
  Style style;
  style.height = random.around(60, 78);
  style.aspect = random.around(0.86, 1.14);
  style.slant = random.around(0.02, 0.16);
  style.angle = random.around(-0.03, 0.03);
  style.radius = random.around(3.4, 5.4);
  style.dx = random.around(-4, 4);
  style.dy = random.around(-4, 4);
  for (auto* warp : {&style.warp_x, &style.warp_y}) {
    for (std::size_t i = 0; i < warp->size(); ++i) {
      Wave& wave = (*warp)[i];
      const bool long_wave = i < 3;
      wave.amplitude = random.uniform(0, long_wave ? 0.02 : 0.006);
      wave.fx = random.uniform(-1, 1) * (long_wave ? 1.1 : 3.0);
      wave.fy = random.uniform(-1, 1) * (long_wave ? 1.1 : 3.0);
      wave.phase = random.uniform(0, 2 * kPi);
    }
  }
  return style;
}

double Warp(const std::array<Wave, 5>& waves, const Point& p) {
  double shift = 0;
  for (const Wave& w : waves) shift += w.amplitude * Sine(2 * kPi * (w.fx * p.x + w.fy * p.y) + w.phase);
  return shift;
}

// Inks every pixel whose centre lies within `radius` of the segment a-b.
void DrawCapsule(GreyRaster& raster, Point a, Point b, double radius) {
  const auto clampx = [&](double v) { return std::clamp(static_cast<std::int32_t>(std::floor(v)), 0, raster.width() - 1); };
  const auto clampy = [&](double v) { return std::clamp(static_cast<std::int32_t>(std::floor(v)), 0, raster.height() - 1); };
  const std::int32_t x0 = clampx(std::min(a.x, b.x) - radius - 1), x1 = clampx(std::max(a.x, b.x) + radius + 1);
  const std::int32_t y0 = clampy(std::min(a.y, b.y) - radius - 1), y1 = clampy(std::max(a.y, b.y) + radius + 1);
  const double vx = b.x - a.x, vy = b.y - a.y;
  const double length2 = vx * vx + vy * vy;
  const double r2 = radius * radius;
  for (std::int32_t y = y0; y <= y1; ++y) {
    std::uint8_t* row = raster.scan_line(y);
    for (std::int32_t x = x0; x <= x1; ++x) {
      const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
      double t = length2 > 0 ? (px * vx + py * vy) / length2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      const double ex = px - t * vx, ey = py - t * vy;
      if (ex * ex + ey * ey <= r2) row[x] = kInk;
    }
  }
}

// Draws one sample of `letter` onto a fresh cell-sized raster.
GreyRaster DrawSample(const Letter& letter, const Style& style) {
  GreyRaster cell(kCellWidth, kCellHeight);
  const double cos_a = Cosine(style.angle), sin_a = Sine(style.angle);
  const double scale_x = style.height * style.aspect;
  const auto place = [&](const Point& p) {
    const Point q{p.x + Warp(style.warp_x, p), p.y + Warp(style.warp_y, p)};
    // Relative to the letter's middle, in pixels; then slant, then turn.
    double x = (q.x - letter.width / 2) * scale_x;
    const double y = (q.y - 0.5) * style.height;
    x -= style.slant * y;
    return Point{kCellWidth / 2.0 + style.dx + x * cos_a - y * sin_a,
                 kCellHeight / 2.0 + style.dy + x * sin_a + y * cos_a};
  };
  for (const Stroke& stroke : letter.strokes) {
    Point previous = place(stroke.front());
    DrawCapsule(cell, previous, previous, style.radius);
    for (std::size_t i = 1; i < stroke.size(); ++i) {
      const Point next = place(stroke[i]);
      DrawCapsule(cell, previous, next, style.radius);
      previous = next;
    }
  }
  return cell;
}

// True when the sample's ink is one band of columns and one band of rows, at least 7 x 7,
// clear of the cell's border, and crossing the cell's middle row (so that the samples of a
// line together make one band of rows).
bool SampleFits(const GreyRaster& cell) {
  std::vector<bool> ink_columns(cell.width(), false), ink_rows(cell.height(), false);
  for (std::int32_t y = 0; y < cell.height(); ++y) {
    const std::uint8_t* row = cell.scan_line(y);
    for (std::int32_t x = 0; x < cell.width(); ++x)
      if (row[x] == kInk) ink_columns[x] = ink_rows[y] = true;
  }
  const auto one_band = [](const std::vector<bool>& ink, std::int32_t low, std::int32_t high, std::int32_t must) {
    const auto first = std::find(ink.begin(), ink.end(), true);
    if (first == ink.end()) return false;
    const auto end = std::find(first, ink.end(), false);
    if (std::find(end, ink.end(), true) != ink.end()) return false;  // a gap
    const std::int32_t from = static_cast<std::int32_t>(first - ink.begin());
    const std::int32_t to = static_cast<std::int32_t>(end - ink.begin());
    return from >= low && to <= high && to - from >= 7 && (must < 0 || (from <= must && must < to));
  };
  return one_band(ink_columns, kCellBorder, cell.width() - kCellBorder, -1) &&
         one_band(ink_rows, kCellBorder, cell.height() - kCellBorder, cell.height() / 2);
}

std::uint64_t Mix(std::uint64_t value) { return Random(value).next(); }

}  // namespace

GreyRaster DrawSampleSheet(std::uint32_t seed) {
  GreyRaster page(kSampleSheetWidth, kSampleSheetHeight);
  const std::uint64_t page_key = Mix(seed);
  for (std::int32_t line = 0; line < kSampleSheetLines; ++line) {
    const Letter& letter = Hand()[line];
    for (std::int32_t index = 0; index < kSampleSheetPerLine; ++index) {
      Random random(Mix(page_key + static_cast<std::uint64_t>(line * kSampleSheetPerLine + index)));
      // A sample that breaks the layout is drawn again; the plain one always fits.
      GreyRaster cell;
      bool fits = false;
      for (int attempt = 0; attempt < 32 && !fits; ++attempt) {
        cell = DrawSample(letter, DrawStyle(random));
        fits = SampleFits(cell);
      }
      if (!fits) cell = DrawSample(letter, NeutralStyle());
      StretchCopy(page, {kLeftMargin + index * kCellWidth, kTopMargin + line * kCellHeight,
                         kLeftMargin + (index + 1) * kCellWidth, kTopMargin + (line + 1) * kCellHeight},
                  cell, cell.clip_rect());
    }
  }
  return page;
}

}  // namespace lexavo
