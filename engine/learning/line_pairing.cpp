#include "engine/learning/line_pairing.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace lexavo {

namespace {

constexpr std::int32_t kUnreached = std::numeric_limits<std::int32_t>::max() / 2;

// The edit distance of a page line's classes and a text's, where kAny matches any class,
// found only as far as asked: a pairing that cannot win needs no more than a few diagonals.
class ClassEditDistance {
 public:
  // The distance when it is at most `most`; otherwise some value above it.
  std::int32_t operator()(const std::vector<TypographicClass>& glyphs, const std::vector<TypographicClass>& chars,
                          std::int32_t most) {
    // Narrow bands first: lines that are alike are told so by a few diagonals.
    constexpr std::int32_t kFirstBand = 8;
    for (std::int32_t band = std::min(most, kFirstBand);; band = std::min(most, band * 4)) {
      const std::int32_t found = banded(glyphs, chars, band);
      if (found <= band || band == most) return found;
    }
  }

 private:
  // The distance when it is at most `band`, from the cells within `band` of the diagonal
  // alone (a path that leaves them costs more); otherwise band + 1.
  std::int32_t banded(const std::vector<TypographicClass>& glyphs, const std::vector<TypographicClass>& chars,
                      std::int32_t band) {
    const std::int32_t a = static_cast<std::int32_t>(glyphs.size());
    const std::int32_t b = static_cast<std::int32_t>(chars.size());
    const std::int32_t over = band + 1;
    if (std::abs(a - b) > band) return over;
    previous_.assign(static_cast<std::size_t>(b) + 1, over);
    current_.assign(static_cast<std::size_t>(b) + 1, over);
    for (std::int32_t j = 0; j <= std::min(b, band); ++j) previous_[static_cast<std::size_t>(j)] = j;
    for (std::int32_t i = 1; i <= a; ++i) {
      const TypographicClass glyph = glyphs[static_cast<std::size_t>(i - 1)];
      const std::int32_t low = std::max(0, i - band);
      const std::int32_t high = std::min(b, i + band);
      if (low == 0) {
        current_[0] = i;
      } else {
        current_[static_cast<std::size_t>(low - 1)] = over;
      }
      for (std::int32_t j = std::max(low, 1); j <= high; ++j) {
        const auto at = static_cast<std::size_t>(j);
        const TypographicClass ch = chars[at - 1];
        const bool same = glyph == ch || glyph == TypographicClass::kAny || ch == TypographicClass::kAny;
        current_[at] = std::min(over, std::min(std::min(previous_[at], current_[at - 1]) + 1,
                                               previous_[at - 1] + (same ? 0 : 1)));
      }
      if (high < b) current_[static_cast<std::size_t>(high + 1)] = over;
      std::swap(previous_, current_);
    }
    return previous_[static_cast<std::size_t>(b)];
  }

  std::vector<std::int32_t> previous_;
  std::vector<std::int32_t> current_;
};

}  // namespace

TypographicClass PlaceClassOf(const Rect& box, const LineMetrics& metrics) {
  if (!metrics.known) return TypographicClass::kAny;
  static constexpr TypographicClass kClasses[] = {
      TypographicClass::kXHeight, TypographicClass::kAscender, TypographicClass::kDescender,
      TypographicClass::kTall,    TypographicClass::kHighMark, TypographicClass::kLowMark,
      TypographicClass::kMiddle};
  TypographicClass best = TypographicClass::kAny;
  std::int32_t best_misfit = kClassContradiction + 1;
  for (const TypographicClass cls : kClasses) {
    const std::int32_t misfit = ClassMisfit(cls, box, metrics, kAligningLeeway);
    if (misfit < best_misfit) {
      best_misfit = misfit;
      best = cls;
    }
  }
  return best;
}

std::vector<std::int32_t> PairLines(const std::vector<std::vector<TypographicClass>>& line_classes,
                                    const std::vector<std::string>& texts) {
  std::vector<std::vector<TypographicClass>> text_classes;
  for (const std::string& text : texts) {
    text_classes.emplace_back();
    for (const char c : text)
      if (static_cast<Char1252>(c) > ' ') text_classes.back().push_back(ClassOf(static_cast<Char1252>(c)));
  }
  // How unlike a page line's classes and a text's are: their edit distance over the longer
  // length, 0 to 1000; asked only when at most `most` matters, and then some value above it
  // unless it is at most `most`.
  ClassEditDistance distance;
  const auto unlike = [&](const std::vector<TypographicClass>& glyphs, const std::vector<TypographicClass>& chars,
                          std::int32_t most) {
    const std::int64_t longer = static_cast<std::int64_t>(std::max(glyphs.size(), chars.size()));
    if (longer == 0) return 0;
    // unlike <= most exactly when the edit distance is below (most + 1) x longer / 1000.
    const std::int64_t edits = std::min((std::int64_t{most} + 1) * longer + 999, 1000 * longer + 1000) / 1000 - 1;
    const std::int32_t found = distance(glyphs, chars, static_cast<std::int32_t>(edits));
    if (found > edits) return most + 1;
    return static_cast<std::int32_t>(std::int64_t{found} * 1000 / longer);
  };

  const std::size_t pages = line_classes.size();
  const std::size_t lines = texts.size();
  // A page line with no text is rarer than text lines that belong to the next page.
  constexpr std::int32_t kSkipPageLine = 700;
  constexpr std::int32_t kSkipTextLine = 600;
  const std::size_t columns = lines + 1;
  std::vector<std::int32_t> cost((pages + 1) * columns, kUnreached);
  std::vector<std::uint8_t> move((pages + 1) * columns, 0);  // 1 pair, 2 skip page line, 3 skip text line
  cost[0] = 0;
  // Each cell takes the cheapest of its three moves, of equal ones the pairing, then the
  // page line left out. The pairing is weighed last, and its lines compared only as far as
  // it could still win.
  for (std::size_t i = 0; i <= pages; ++i) {
    for (std::size_t j = 0; j <= lines; ++j) {
      if (i == 0 && j == 0) continue;
      std::int32_t best = kUnreached;
      std::uint8_t kind = 0;
      // Of equally good pairings the one that leaves out later lines wins: a transcription
      // more often stops short than misses a line in its middle.
      if (i > 0 && cost[(i - 1) * columns + j] < kUnreached) {
        best = cost[(i - 1) * columns + j] + kSkipPageLine + static_cast<std::int32_t>(pages - i + 1);
        kind = 2;
      }
      // Text lines after the page's last line belong to the next page: leaving them is free.
      if (j > 0 && cost[i * columns + j - 1] < kUnreached) {
        const std::int32_t skip =
            cost[i * columns + j - 1] + (i == pages ? 0 : kSkipTextLine + static_cast<std::int32_t>(lines - j + 1));
        if (skip < best) {
          best = skip;
          kind = 3;
        }
      }
      if (i > 0 && j > 0 && cost[(i - 1) * columns + j - 1] < kUnreached) {
        const std::int32_t here = cost[(i - 1) * columns + j - 1];
        const std::int32_t most = best - here;
        if (most >= 0) {
          const std::int32_t step = unlike(line_classes[i - 1], text_classes[j - 1], std::min(most, 1000));
          if (here + step <= best) {
            best = here + step;
            kind = 1;
          }
        }
      }
      cost[i * columns + j] = best;
      move[i * columns + j] = kind;
    }
  }
  std::vector<std::int32_t> pairs(pages, -1);
  for (std::size_t i = pages, j = lines; i > 0 || j > 0;) {
    const std::uint8_t kind = move[i * columns + j];
    if (kind == 1) {
      pairs[i - 1] = static_cast<std::int32_t>(j - 1);
      --i;
      --j;
    } else if (kind == 2) {
      --i;
    } else {
      --j;
    }
  }
  return pairs;
}

}  // namespace lexavo
