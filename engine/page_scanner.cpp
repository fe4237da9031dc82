#include "page_scanner.h"

#include <algorithm>
#include <cstring>

namespace lexavo {

namespace {

// A band of rows at least this many rows high is a text line (Bottom - Top > 6).
constexpr std::int32_t kMinLineRows = 7;
// A band of columns at least this wide is cut into a box (Right - Left > 1).
constexpr std::int32_t kMinBandColumns = 2;
// A trimmed box is valid when it is at least this wide and high (> 6).
constexpr std::int32_t kMinBoxSide = 7;

// Sets a flag for the lifetime of a scope and clears it on the way out, exceptions included.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

// Clears a flag on the way out of a scope, exceptions included.
class ClearOnExit {
 public:
  explicit ClearOnExit(bool& flag) : flag_(flag) {}
  ~ClearOnExit() { flag_ = false; }
  ClearOnExit(const ClearOnExit&) = delete;
  ClearOnExit& operator=(const ClearOnExit&) = delete;

 private:
  bool& flag_;
};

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
  InitGreyRaster(PageRaster, PatternSize);
  InitGreyRaster(GlyphRaster, PatternSize);
}

// --- Segmentation ----------------------------------------------------------------------

bool PageScanner::RowHoldsInk(std::int32_t row, std::int32_t left, std::int32_t right) const {
  if (row < 0 || row >= PageRaster.Height()) return false;
  left = std::max(left, 0);
  right = std::min(right, PageRaster.Width());
  if (left >= right) return false;
  return std::memchr(PageRaster.ScanLine(row) + left, kInk, static_cast<std::size_t>(right - left)) != nullptr;
}

void PageScanner::ComputeColumnInk(std::int32_t top, std::int32_t bottom, std::int32_t from,
                                           std::int32_t count, std::uint8_t* out) const {
  std::fill(out, out + count, 0xFF);
  top = std::max(top, 0);
  bottom = std::min(bottom, PageRaster.Height());
  for (std::int32_t y = top; y < bottom; ++y) MinInto(out, PageRaster.ScanLine(y) + from, count);
}

bool PageScanner::FindNextLine(std::int32_t& top, std::int32_t& bottom) {
  const std::int32_t height = PageRaster.Height();
  const std::int32_t width = PageRaster.Width();
  while (top < height && !RowHoldsInk(top, 0, width)) ++top;
  if (top >= height) return false;
  bottom = top + 1;
  while (bottom < height && RowHoldsInk(bottom, 0, width)) ++bottom;
  return true;
}

bool PageScanner::FindNextChar(std::int32_t top, std::int32_t bottom, std::int32_t& left,
                                       std::int32_t& right) {
  const std::int32_t width = PageRaster.Width();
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
    ComputeColumnInk(top, bottom, x0, count, ink);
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

bool PageScanner::TrimCharRect(Rect& box) {
  // Both searches succeed for every box the walk builds; for any other box an inkless
  // search leaves an empty height, which is rejected below.
  std::int32_t new_top = box.Top;
  while (new_top < box.Bottom && !RowHoldsInk(new_top, box.Left, box.Right)) ++new_top;
  std::int32_t new_bottom = box.Bottom;
  while (new_bottom > new_top && !RowHoldsInk(new_bottom - 1, box.Left, box.Right)) --new_bottom;

  const std::int32_t half = (new_bottom - new_top) / 2;
  const std::int32_t width = box.Right - box.Left;
  if (width < half) {
    const std::int32_t d = (half - width) / 2;
    box.Left -= d;
    box.Right += d;
  }
  box.Top = new_top;
  box.Bottom = new_bottom;
  return box.Right - box.Left >= kMinBoxSide && box.Bottom - box.Top >= kMinBoxSide;
}

void PageScanner::NormaliseGlyph(const Rect& box) {
  // Parts of a widened box outside PageRaster read as white.
  StretchCopy(GlyphRaster, GlyphRaster.ClipRect(), PageRaster, box);
}

// --- The page walk ---------------------------------------------------------------------

bool PageScanner::CopyPage(const PageSource& page) {
  try {
    return page.CopyInto(PageRaster);
  } catch (...) {
    // A failed copy ends the pass silently.
    return false;
  }
}

void PageScanner::ProcessPendingMessages() {
  if (OnProcessMessages) OnProcessMessages();
}

std::int32_t PageScanner::line_count() {
  if (!busy_) return 0;
  if (line_count_ < 0) {
    line_count_ = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    while (FindNextLine(top, bottom)) {
      if (bottom - top >= kMinLineRows) ++line_count_;
      top = bottom;
    }
  }
  return line_count_;
}

void PageScanner::WalkPage(std::int32_t start_column, Canvas* preview, const LineHook& line_start,
                                   const GlyphHook& glyph, const LineHook& line_end) {
  ClearOnExit forget_line(line_ink_valid_);
  stop_requested_ = false;
  line_count_ = -1;
  lines_done_ = 0;
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  while (FindNextLine(top, bottom)) {
    if (bottom - top >= kMinLineRows) {
      line_start();
      line_ink_.resize(static_cast<std::size_t>(PageRaster.Width()));
      ComputeColumnInk(top, bottom, 0, PageRaster.Width(), line_ink_.data());
      line_ink_top_ = top;
      line_ink_bottom_ = bottom;
      line_ink_valid_ = true;

      std::int32_t left = start_column;
      std::int32_t right = 0;
      while (FindNextChar(top, bottom, left, right)) {
        if (right - left >= kMinBandColumns) {
          Rect box{left, top, right, bottom};
          if (TrimCharRect(box)) {
            NormaliseGlyph(box);
            if (preview != nullptr) {
              preview->CopyRect(preview->ClipRect(), PageRaster, box);
              ProcessPendingMessages();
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

void PageScanner::ReadPage(const PageSource* page, std::int32_t start_column, Canvas* preview,
                                   LineSink* lines) {
  if (busy_ || page == nullptr || lines == nullptr) return;
  FlagScope running(busy_);

  lines->Clear();
  if (!CopyPage(*page)) return;

  std::string text;
  WalkPage(
      start_column, preview, [&] { text.clear(); },
      [&] {
        const Char1252 ch = Bank.Recognize(GlyphRaster);
        if (OnCharRead) OnCharRead(*this, ch);
        text.push_back(static_cast<char>(ch));
        return true;
      },
      [&] { lines->Append(text); });
}

void PageScanner::ShowPatterns(Char1252 ch, const std::function<void(const GreyRaster&)>& target,
                                       Canvas* canvas) {
  if (target) Bank.CopyPatternTo(ch, target);
  if (canvas != nullptr) Bank.DrawPatterns(ch, canvas);
}

void PageScanner::ClearBank() { Bank.Clear(); }

// --- Learning pass ---------------------------------------------------------------------

void PageScanner::LearnPage(const PageSource* page, std::int32_t start_column, bool formatted, bool slow,
                                    std::int32_t tolerance, Canvas* preview, Canvas* patterns) {
  if (busy_ || page == nullptr) return;
  FlagScope running(busy_);

  if (!CopyPage(*page)) return;

  // In formatted mode one variable for the whole pass: an answer carries on.
  Char1252 current = 'A';
  WalkPage(
      start_column, preview, [] {},
      [&] {
        if (!formatted) current = Bank.Recognize(GlyphRaster);
        bool skip = false;
        bool stop = false;
        if (OnLearnChar) OnLearnChar(*this, current, skip, stop);
        if (stop) return false;
        if (!skip) {
          Bank.Learn(current, GlyphRaster, slow, tolerance);
          if (patterns != nullptr) {
            Bank.DrawPatterns(current, patterns);
            ProcessPendingMessages();
          }
        }
        return true;
      },
      [&] {
        if (formatted) current = static_cast<Char1252>(current + 1);  // 255 wraps to 0
      });
}

}  // namespace lexavo
