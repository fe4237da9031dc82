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

// The classes of each text line's characters; spaces and controls hold no ink.
std::vector<std::vector<TypographicClass>> ClassesOfTexts(const std::vector<std::string>& texts) {
  std::vector<std::vector<TypographicClass>> classes;
  for (const std::string& text : texts) {
    classes.emplace_back();
    for (const char c : text)
      if (static_cast<Char1252>(c) > ' ') classes.back().push_back(ClassOf(static_cast<Char1252>(c)));
  }
  return classes;
}

// How unlike a page line's classes and a text's are: their edit distance over the longer
// length, 0 to 1000; asked only when at most `most` matters, and then some value above it
// unless it is at most `most`.
class Unlikeness {
 public:
  std::int32_t operator()(const std::vector<TypographicClass>& glyphs, const std::vector<TypographicClass>& chars,
                          std::int32_t most) {
    const std::int64_t longer = static_cast<std::int64_t>(std::max(glyphs.size(), chars.size()));
    if (longer == 0) return 0;
    // unlike <= most exactly when the edit distance is below (most + 1) x longer / 1000.
    const std::int64_t edits = std::min((std::int64_t{most} + 1) * longer + 999, 1000 * longer + 1000) / 1000 - 1;
    const std::int32_t found = distance_(glyphs, chars, static_cast<std::int32_t>(edits));
    if (found > edits) return most + 1;
    return static_cast<std::int32_t>(std::int64_t{found} * 1000 / longer);
  }

 private:
  ClassEditDistance distance_;
};

// How the pairing reaches a cell: page line i paired with text line j, or one of them left out.
enum class PairingMove : std::uint8_t { kNone, kPair, kSkipPageLine, kSkipTextLine };

// Per count of page lines i and of text lines j, the cheapest pairing of the first i with
// the first j, and the move it ends in.
class PairingTable {
 public:
  PairingTable(std::size_t pages, std::size_t lines)
      : pages_(pages),
        lines_(lines),
        cost_((pages + 1) * (lines + 1), kUnreached),
        move_(cost_.size(), PairingMove::kNone) {
    cost_[0] = 0;
  }

  std::size_t pages() const { return pages_; }
  std::size_t lines() const { return lines_; }
  std::int32_t cost(std::size_t i, std::size_t j) const { return cost_[at(i, j)]; }
  bool reached(std::size_t i, std::size_t j) const { return cost(i, j) < kUnreached; }
  void set(std::size_t i, std::size_t j, std::int32_t total, PairingMove move) {
    cost_[at(i, j)] = total;
    move_[at(i, j)] = move;
  }

  // The text line of each page line, or -1, followed back from the last cell.
  std::vector<std::int32_t> pairs() const {
    std::vector<std::int32_t> paired(pages_, -1);
    for (std::size_t i = pages_, j = lines_; i > 0 || j > 0;) {
      const PairingMove move = move_[at(i, j)];
      if (move == PairingMove::kPair) {
        paired[i - 1] = static_cast<std::int32_t>(j - 1);
        --i;
        --j;
      } else if (move == PairingMove::kSkipPageLine) {
        --i;
      } else {
        --j;
      }
    }
    return paired;
  }

 private:
  std::size_t at(std::size_t i, std::size_t j) const { return i * (lines_ + 1) + j; }

  std::size_t pages_;
  std::size_t lines_;
  std::vector<std::int32_t> cost_;
  std::vector<PairingMove> move_;
};

// Fills cell (i, j) with the cheapest of its three moves, of equal ones the pairing, then
// the page line left out. The pairing is weighed last, and its lines compared only as far
// as it could still win.
void WeighCell(PairingTable& table, std::size_t i, std::size_t j,
               const std::vector<std::vector<TypographicClass>>& line_classes,
               const std::vector<std::vector<TypographicClass>>& text_classes, Unlikeness& unlike) {
  // A page line with no text is rarer than text lines that belong to the next page.
  constexpr std::int32_t kSkipPageLine = 700;
  constexpr std::int32_t kSkipTextLine = 600;
  std::int32_t best = kUnreached;
  PairingMove move = PairingMove::kNone;
  // Of equally good pairings the one that leaves out later lines wins: a transcription
  // more often stops short than misses a line in its middle.
  if (i > 0 && table.reached(i - 1, j)) {
    best = table.cost(i - 1, j) + kSkipPageLine + static_cast<std::int32_t>(table.pages() - i + 1);
    move = PairingMove::kSkipPageLine;
  }
  // Text lines after the page's last line belong to the next page: leaving them is free.
  if (j > 0 && table.reached(i, j - 1)) {
    const std::int32_t skip =
        table.cost(i, j - 1) +
        (i == table.pages() ? 0 : kSkipTextLine + static_cast<std::int32_t>(table.lines() - j + 1));
    if (skip < best) {
      best = skip;
      move = PairingMove::kSkipTextLine;
    }
  }
  if (i > 0 && j > 0 && table.reached(i - 1, j - 1)) {
    const std::int32_t here = table.cost(i - 1, j - 1);
    const std::int32_t most = best - here;
    if (most >= 0) {
      const std::int32_t step = unlike(line_classes[i - 1], text_classes[j - 1], std::min(most, 1000));
      if (here + step <= best) {
        best = here + step;
        move = PairingMove::kPair;
      }
    }
  }
  table.set(i, j, best, move);
}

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
  const std::vector<std::vector<TypographicClass>> text_classes = ClassesOfTexts(texts);
  PairingTable table(line_classes.size(), texts.size());
  Unlikeness unlike;
  for (std::size_t i = 0; i <= table.pages(); ++i)
    for (std::size_t j = 0; j <= table.lines(); ++j)
      if (i > 0 || j > 0) WeighCell(table, i, j, line_classes, text_classes, unlike);
  return table.pairs();
}

}  // namespace lexavo
