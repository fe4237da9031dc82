#include "engine/scanner/page_scanner.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "engine/base/flag_scope.h"
#include "engine/raster/inked_rows.h"

namespace lexavo {

namespace {

// A band of columns at least this wide is cut into a box (right - left > 1).
constexpr std::int32_t kMinBandColumns = 2;
// A trimmed box is valid when it is at least this wide and high (> 6).
constexpr std::int32_t kMinBoxSide = 7;

// acc[x] = min(acc[x], row[x]) for x in [0, n). Fixed blocks of 16 let the compiler use
// vector instructions at -O2 without runtime alias checks.
void MinInto(std::uint8_t* __restrict acc, const std::uint8_t* __restrict row, std::int32_t n) {
  constexpr std::int32_t kBlock = 16;
  std::int32_t x = 0;
  for (; x + kBlock <= n; x += kBlock)
    for (std::int32_t k = 0; k < kBlock; ++k) acc[x + k] = std::min(acc[x + k], row[x + k]);
  for (; x < n; ++x) acc[x] = std::min(acc[x], row[x]);
}

}  // namespace

PageScanner::PageScanner() {
  InitGreyRaster(page_raster_, kPatternSize);
  InitGreyRaster(glyph_raster_, kPatternSize);
}

// --- Segmentation ----------------------------------------------------------------------

void PageScanner::compute_column_ink(std::int32_t top, std::int32_t bottom, std::int32_t from,
                                           std::int32_t count, std::uint8_t* out) const {
  std::fill(out, out + count, 0xFF);
  top = std::max(top, 0);
  bottom = std::min(bottom, page_raster_.height());
  for (std::int32_t y = top; y < bottom; ++y) MinInto(out, page_raster_.scan_line(y) + from, count);
}

bool PageScanner::find_next_line(std::int32_t& top, std::int32_t& bottom) {
  const std::int32_t height = page_raster_.height();
  const std::optional<RowBand> band = NextInkedBand(page_raster_, top, height, 0, page_raster_.width());
  if (!band) {
    top = std::max(top, height);
    return false;
  }
  top = band->top;
  bottom = band->bottom;
  return true;
}

bool PageScanner::find_next_char(std::int32_t top, std::int32_t bottom, std::int32_t& left,
                                       std::int32_t& right) {
  const std::int32_t width = page_raster_.width();
  if (left >= width) return false;
  // Columns left of 0 hold no ink.
  const std::int32_t from = std::max(left, 0);

  if (line_ink_valid_ && top == line_ink_top_ && bottom == line_ink_bottom_ &&
      line_ink_.size() == static_cast<std::size_t>(width)) {
    // Inside the walk: the line's column ink is already known.
    const std::uint8_t* ink = line_ink_.data();
    const void* found = from < width ? std::memchr(ink + from, kInk, static_cast<std::size_t>(width - from)) : nullptr;
    if (found == nullptr) {
      left = width;
      return false;
    }
    left = static_cast<std::int32_t>(static_cast<const std::uint8_t*>(found) - ink);
    right = left + 1;
    while (right < width && ink[right] == kInk) ++right;
    return true;
  }

  // Any other call: the column ink of chunks of columns from `from` on, each computed row
  // by row, until the band has ended.
  constexpr std::int32_t kChunk = 64;
  std::uint8_t ink[kChunk];
  bool in_band = false;
  for (std::int32_t x0 = from; x0 < width; x0 += kChunk) {
    const std::int32_t count = std::min(kChunk, width - x0);
    compute_column_ink(top, bottom, x0, count, ink);
    for (std::int32_t k = 0; k < count; ++k) {
      if (!in_band) {
        if (ink[k] == kInk) {
          in_band = true;
          left = x0 + k;
        }
      } else if (ink[k] != kInk) {
        right = x0 + k;
        return true;
      }
    }
  }
  if (in_band) {
    right = width;
    return true;
  }
  left = width;
  return false;
}

bool PageScanner::trim_char_rect(Rect& box) {
  // Both searches succeed for every box the walk builds; for any other box an inkless
  // search leaves an empty height, which is rejected below.
  std::int32_t new_top = box.top;
  while (new_top < box.bottom && !RowHoldsInk(page_raster_, new_top, box.left, box.right)) ++new_top;
  std::int32_t new_bottom = box.bottom;
  while (new_bottom > new_top && !RowHoldsInk(page_raster_, new_bottom - 1, box.left, box.right)) --new_bottom;

  const std::int32_t half = (new_bottom - new_top) / 2;
  const std::int32_t width = box.right - box.left;
  if (width < half) {
    const std::int32_t d = (half - width) / 2;
    box.left -= d;
    box.right += d;
  }
  box.top = new_top;
  box.bottom = new_bottom;
  return box.right - box.left >= kMinBoxSide && box.bottom - box.top >= kMinBoxSide;
}

void PageScanner::normalise_glyph(const Rect& box) {
  // Parts of a widened box outside page_raster read as white.
  StretchCopy(glyph_raster_, glyph_raster_.clip_rect(), page_raster_, box);
}

// --- The page walk ---------------------------------------------------------------------

bool PageScanner::copy_page(const PageSource& page) {
  try {
    return page.copy_into(page_raster_);
  } catch (const std::bad_alloc&) {
    throw;  // out of memory is the caller's to report, not a page that cannot be taken
  } catch (const std::exception&) {
    // A page that cannot be taken ends the pass silently.
    return false;
  }
}

void PageScanner::process_pending_messages() {
  if (on_process_messages) on_process_messages();
}

std::int32_t PageScanner::line_count() {
  if (!busy_) return 0;
  if (line_count_ < 0) {
    line_count_ = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    while (find_next_line(top, bottom)) {
      if (bottom - top >= kMinLineRows) ++line_count_;
      top = bottom;
    }
  }
  return line_count_;
}

void PageScanner::walk_page(std::int32_t start_column, Canvas* preview, const LineHook& line_start,
                                   const GlyphHook& glyph, const LineHook& line_end) {
  ClearOnExit forget_line(line_ink_valid_);
  stop_requested_ = false;
  line_count_ = -1;
  lines_done_ = 0;
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  while (find_next_line(top, bottom)) {
    if (bottom - top >= kMinLineRows) {
      line_start();
      line_ink_.resize(static_cast<std::size_t>(page_raster_.width()));
      compute_column_ink(top, bottom, 0, page_raster_.width(), line_ink_.data());
      line_ink_top_ = top;
      line_ink_bottom_ = bottom;
      line_ink_valid_ = true;

      std::int32_t left = start_column;
      std::int32_t right = 0;
      while (find_next_char(top, bottom, left, right)) {
        if (right - left >= kMinBandColumns) {
          Rect box{left, top, right, bottom};
          if (trim_char_rect(box)) {
            glyph_box_ = box;
            glyph_line_ = {0, top, page_raster_.width(), bottom};
            normalise_glyph(box);
            if (preview != nullptr) {
              preview->copy_rect(preview->clip_rect(), page_raster_, box);
              process_pending_messages();
            }
            if (!glyph()) return;
            if (stop_requested_) {
              line_end();
              return;
            }
          }
        }
        left = right;
      }
      line_ink_valid_ = false;
      line_end();
      ++lines_done_;
    }
    top = bottom;
  }
}

// --- Recognition pass ------------------------------------------------------------------

void PageScanner::read_page(const PageSource* page, Canvas* preview, LineSink* lines, std::int32_t start_column) {
  if (busy_ || page == nullptr || lines == nullptr) return;
  FlagScope running(busy_);

  lines->clear();
  if (!copy_page(*page)) return;
  // Shipped banks are alternatives here too, chosen as text reading chooses them.
  PatternBank* bank = &bank_;
  if (chooses_shipped_bank()) {
    const PageLayout layout = AnalyseLayout(page_raster_);
    bank = &bank_for_page(SegmentPage(layout.page, layout.blocks));
  }

  std::string text;
  walk_page(
      start_column, preview, [&] { text.clear(); },
      [&] {
        const Char1252 ch = bank->recognize(glyph_raster_);
        if (on_char_read) on_char_read(ch);
        text.push_back(static_cast<char>(ch));
        return true;
      },
      [&] { lines->append(text); });
}

void PageScanner::show_patterns(Char1252 ch, const std::function<void(const GreyRaster&)>& target,
                                       Canvas* canvas) {
  if (target) bank_.copy_pattern_to(ch, target);
  if (canvas != nullptr) bank_.draw_patterns(ch, canvas);
}

void PageScanner::clear_bank() {
  bank_.clear();
  shipped_parts_.clear();
}

// --- Learning pass ---------------------------------------------------------------------

void PageScanner::learn_page(const PageSource* page, const LearnOptions& options, Canvas* preview,
                             Canvas* patterns) {
  if (busy_ || page == nullptr) return;
  FlagScope running(busy_);

  if (!copy_page(*page)) return;

  // In formatted mode one variable for the whole pass: an answer carries on.
  Char1252 current = 'A';
  walk_page(
      options.start_column, preview, [] {},
      [&] {
        if (!options.formatted) current = bank_.recognize(glyph_raster_);
        bool skip = false;
        bool stop = false;
        if (on_learn_char) on_learn_char(current, skip, stop);
        if (stop) return false;
        if (!skip) {
          bank_.learn(current, glyph_raster_, options.slow, options.tolerance);
          if (patterns != nullptr) {
            bank_.draw_patterns(current, patterns);
            process_pending_messages();
          }
        }
        return true;
      },
      [&] {
        if (options.formatted) current = static_cast<Char1252>(current + 1);  // 255 wraps to 0
      });
}

}  // namespace lexavo
