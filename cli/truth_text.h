// The true text of pages for training: which character each glyph of a page is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform.h"

namespace lexavo::cli {

// The lines of a truth file, in engine characters with spaces and tabs removed (the page
// walk sees no spaces), consumed in order by the text lines of the pages.
class TruthText {
 public:
  // Reads the file (UTF-8, or else Windows-1252); raises std::runtime_error naming it and
  // the fault.
  explicit TruthText(const std::string& path);

  // A text line of a page whose glyph count differs from its truth line.
  struct Mismatch {
    std::size_t page_line;  // 1-based
    std::size_t glyphs;
    std::size_t truth_line;                 // 1-based; past the file's end when the file has no more lines
    std::optional<std::size_t> characters;  // absent when the file has no more lines
  };

  // The answer for each glyph of a page in walk order (std::nullopt: skip the glyph), given
  // the glyph count of each of its text lines: each text line takes the next truth line. A
  // line whose glyph count differs from its truth line is skipped whole and reported in
  // `mismatches`.
  std::vector<std::optional<Char1252>> AnswersFor(const std::vector<std::size_t>& glyphs_per_line,
                                                  std::vector<Mismatch>& mismatches);

  const std::string& Path() const { return path_; }
  std::size_t LineCount() const { return lines_.size(); }
  std::size_t LinesUsed() const { return next_line_; }

 private:
  std::string path_;
  std::vector<std::string> lines_;
  std::size_t next_line_ = 0;
};

}  // namespace lexavo::cli
