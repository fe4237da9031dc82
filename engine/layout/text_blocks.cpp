#include "engine/layout/text_blocks.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "engine/base/median.h"
#include "engine/base/union_find.h"

namespace lexavo {

namespace {

// Distances in letter heights (about half an em), halved or doubled where noted.
// Neighbours on a row at most this far apart (x 1/2) are one line piece: more than the
// widest word space, less than a column gap,
constexpr std::int32_t kWordGapHalves = 3;
// and at least this much (x 1/2) of the page's wide gaps between neighbours on a row (the
// gap of this share of them, 1/10: the word spaces), for monospaced and widely spaced
// faces (twice: a comma set mid-cell in a monospaced face widens the space after it), but
// never more than this many letter heights (x 1/2).
constexpr std::int32_t kWideGapHalves = 4;
constexpr std::size_t kWideGapTenths = 9;
constexpr std::int32_t kMostWordGapHalves = 5;
// A column gap is at least this wide.
constexpr std::int32_t kColumnGapLetters = 1;
// Rows of line pieces further apart than this (x 1/2) are separate blocks.
constexpr std::int32_t kBlockGapHalves = 3;
// Cutting deeper than this leaves the rest as one block: bounds the time on pages of
// thousands of scattered pieces.
constexpr int kMaxDepth = 48;

Rect BoundsOf(const std::vector<Rect>& boxes) {
  Rect all = boxes.front();
  for (const Rect& box : boxes) all = Union(all, box);
  return all;
}

// Whether two boxes stand on one row: they share half the height of the lower.
bool OnOneRow(const Rect& a, const Rect& b) {
  const std::int32_t overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return 2 * overlap >= std::min(a.height(), b.height());
}

// The gap that a tenth of the gaps between neighbours on a row exceed (`pieces` sorted by
// their left edges); neighbours further apart than the widest the design's sizes allow
// are not counted.
std::int32_t WideGap(const std::vector<Rect>& pieces, std::int32_t letter_height) {
  const std::int32_t reach = kMostWordGapHalves * letter_height / 2;
  std::vector<std::int32_t> gaps;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Rect& a = pieces[i];
    std::int32_t nearest = reach + 1;
    for (std::size_t j = i + 1; j < pieces.size() && pieces[j].left <= a.right + reach; ++j) {
      if (pieces[j].left >= a.right && OnOneRow(a, pieces[j])) nearest = std::min(nearest, pieces[j].left - a.right);
    }
    if (nearest <= reach) gaps.push_back(nearest);
  }
  if (gaps.empty()) return 0;
  const std::size_t at = gaps.size() * kWideGapTenths / 10;
  return NthSmallest(std::move(gaps), at);
}

// Neighbours on a row form the line pieces (marks too: a full stop bridges the gap it
// widens before the next word). Pieces of nothing but marks (a dot over a short letter,
// with nothing beside it) join the line piece they sit on, or stay out.
std::vector<Rect> LinePieces(std::vector<Rect> pieces, std::int32_t letter_height) {
  std::sort(pieces.begin(), pieces.end(), [](const Rect& a, const Rect& b) { return a.left < b.left; });
  const std::int32_t word_gap = std::clamp(kWideGapHalves * WideGap(pieces, letter_height) / 2,
                                           kWordGapHalves * letter_height / 2, kMostWordGapHalves * letter_height / 2);
  std::vector<std::int32_t> parent(pieces.size());
  std::iota(parent.begin(), parent.end(), 0);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Rect& a = pieces[i];
    for (std::size_t j = i + 1; j < pieces.size() && pieces[j].left <= a.right + word_gap; ++j) {
      if (OnOneRow(a, pieces[j])) JoinSets(parent, static_cast<std::int32_t>(i), static_cast<std::int32_t>(j));
    }
  }
  struct Piece {
    Rect box;
    bool has_letter = false;
  };
  std::vector<Piece> found;
  std::vector<std::int32_t> piece_of(pieces.size(), -1);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Rect& box = pieces[i];
    const bool letter = 2 * box.height() >= letter_height || 2 * box.width() >= letter_height;
    std::int32_t& index = piece_of[static_cast<std::size_t>(FindRoot(parent, static_cast<std::int32_t>(i)))];
    if (index < 0) {
      index = static_cast<std::int32_t>(found.size());
      found.push_back({box, letter});
    } else {
      Piece& piece = found[static_cast<std::size_t>(index)];
      piece.box = Union(piece.box, box);
      piece.has_letter = piece.has_letter || letter;
    }
  }

  std::vector<Rect> lines, marks;
  for (const Piece& piece : found) (piece.has_letter ? lines : marks).push_back(piece.box);
  // Marks reach up to a letter height above a line (dots, accents) and half of one
  // below (commas).
  const std::size_t letter_lines = lines.size();
  for (const Rect& mark : marks) {
    const std::int32_t x2 = mark.left + mark.right, y2 = mark.top + mark.bottom;
    for (std::size_t k = 0; k < letter_lines; ++k) {
      const Rect& line = lines[k];
      if (x2 >= 2 * line.left && x2 <= 2 * line.right && y2 >= 2 * (line.top - letter_height) &&
          y2 <= 2 * line.bottom + letter_height) {
        lines[k] = Union(line, mark);
        break;
      }
    }
  }
  return lines;
}

// Free stretches of [from, to) at least `min_width` wide that none of the spans covers.
using Spans = std::vector<std::pair<std::int32_t, std::int32_t>>;

Spans FreeStretches(Spans covered, std::int32_t from, std::int32_t to, std::int32_t min_width) {
  std::sort(covered.begin(), covered.end());
  Spans free;
  std::int32_t reach = from;
  for (const auto& [start, end] : covered) {
    if (start - reach >= min_width) free.emplace_back(reach, start);
    reach = std::max(reach, end);
  }
  if (to - reach >= min_width) free.emplace_back(reach, to);
  return free;
}

Spans CommonStretches(const Spans& a, const Spans& b, std::int32_t min_width) {
  Spans common;
  for (const auto& [a0, a1] : a) {
    for (const auto& [b0, b1] : b) {
      const std::int32_t from = std::max(a0, b0), to = std::min(a1, b1);
      if (to - from >= min_width) common.emplace_back(from, to);
    }
  }
  return common;
}

// The boxes in bands that overlap in height, top to bottom: each box reaches below the
// top of the next one in its band.
std::vector<std::vector<Rect>> RowsOf(std::vector<Rect> lines) {
  std::sort(lines.begin(), lines.end(), [](const Rect& a, const Rect& b) { return a.top < b.top; });
  std::vector<std::vector<Rect>> bands;
  std::int32_t band_bottom = 0;
  for (const Rect& line : lines) {
    if (bands.empty() || line.top >= band_bottom) {
      bands.emplace_back();
      band_bottom = line.bottom;
    }
    bands.back().push_back(line);
    band_bottom = std::max(band_bottom, line.bottom);
  }
  return bands;
}

class BlockCutter {
 public:
  explicit BlockCutter(std::int32_t letter_height)
      : column_gap_(std::max(1, kColumnGapLetters * letter_height)),
        block_gap_(kBlockGapHalves * letter_height / 2) {}

  // Appends the blocks of `lines` in reading order: split at column gaps where there are
  // any, else into groups of rows, each cut again in turn.
  void cut(std::vector<Rect> lines, int depth, std::vector<Rect>& blocks) {
    if (lines.empty()) return;
    const Rect all = BoundsOf(lines);
    if (depth >= kMaxDepth) {
      blocks.push_back(all);
      return;
    }
    // One row of line pieces is one line, however wide its gaps: a monospaced face's
    // spaces after commas are wider than a letter height, and a single row gives no
    // evidence of columns.
    const std::vector<std::vector<Rect>> bands = RowsOf(lines);
    if (bands.size() == 1) {
      blocks.push_back(all);
      return;
    }
    std::vector<std::vector<Rect>> columns = column_parts(lines, all);
    if (!columns.empty()) {
      for (std::vector<Rect>& column : columns) cut(std::move(column), depth + 1, blocks);
      return;
    }
    std::vector<std::vector<Rect>> groups = row_groups(bands, all);
    if (groups.size() == 1) {
      blocks.push_back(all);
      return;
    }
    cut_groups(std::move(groups), depth, blocks);
  }

 private:
  // The lines of `all` on either side of each gap that runs through every row of it, left
  // to right; none when no gap does.
  std::vector<std::vector<Rect>> column_parts(const std::vector<Rect>& lines, const Rect& all) const {
    Spans columns;
    for (const Rect& line : lines) columns.emplace_back(line.left, line.right);
    const Spans column_gaps = FreeStretches(columns, all.left, all.right, column_gap_);
    if (column_gaps.empty()) return {};
    std::vector<std::vector<Rect>> parts(column_gaps.size() + 1);
    for (const Rect& line : lines) {
      std::size_t part = 0;
      while (part < column_gaps.size() && line.left >= column_gaps[part].second) ++part;
      parts[part].push_back(line);
    }
    return parts;
  }

  // The bands of lines that overlap in height, grouped while they share a column gap (with
  // the free margin beside a column that has not begun or has ended), so that a heading
  // across the columns stands alone and lines of side-by-side columns stay together
  // whether or not their rows line up.
  std::vector<std::vector<Rect>> row_groups(const std::vector<std::vector<Rect>>& bands, const Rect& all) const {
    std::vector<std::vector<Rect>> groups;
    Spans shared;
    Rect previous{};
    for (const std::vector<Rect>& band : bands) {
      Spans covered;
      for (const Rect& line : band) covered.emplace_back(line.left, line.right);
      const Spans gaps = FreeStretches(covered, all.left, all.right, column_gap_);
      const Rect here = BoundsOf(band);
      bool join = false;
      if (!groups.empty() && here.top - previous.bottom <= block_gap_) {
        const Spans common = CommonStretches(shared, gaps, column_gap_);
        if (!shared.empty() && !common.empty()) {
          join = true;
          shared = common;
        } else if (shared.empty() && gaps.empty()) {
          join = true;
        }
      }
      if (!join) {
        groups.emplace_back();
        shared = gaps;
      }
      groups.back().insert(groups.back().end(), band.begin(), band.end());
      previous = here;
    }
    return groups;
  }

  // Cuts each group in turn. Neighbouring groups that each became one block and sit close
  // together are one block too (a paragraph's short last line, its indented first):
  // nothing else lies in the rows between them.
  void cut_groups(std::vector<std::vector<Rect>> groups, int depth, std::vector<Rect>& blocks) {
    std::size_t last_single = blocks.size();  // index of the previous one-block group
    bool previous_single = false;
    for (std::vector<Rect>& group : groups) {
      const std::size_t before = blocks.size();
      cut(std::move(group), depth + 1, blocks);
      const bool single = blocks.size() == before + 1;
      if (single && previous_single && blocks.back().top - blocks[last_single].bottom <= block_gap_) {
        blocks[last_single] = Union(blocks[last_single], blocks.back());
        blocks.pop_back();
      } else if (single) {
        last_single = blocks.size() - 1;
      }
      previous_single = single;
    }
  }

  std::int32_t column_gap_;
  std::int32_t block_gap_;
};

}  // namespace

std::vector<Rect> FindTextBlocks(const std::vector<Rect>& pieces, std::int32_t letter_height) {
  std::vector<Rect> blocks;
  if (pieces.empty() || letter_height <= 0) return blocks;
  BlockCutter(letter_height).cut(LinePieces(pieces, letter_height), 0, blocks);
  return blocks;
}

}  // namespace lexavo
