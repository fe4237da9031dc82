// The true text of pages for training: which character each glyph of a page is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>


namespace lexavo::cli {

// The lines of a truth file in engine characters, consumed in order by the pages.
class TruthText {
 public:
  // Reads the file (UTF-8, or else Windows-1252); raises std::runtime_error naming it and
  // the fault.
  explicit TruthText(const std::string& path);

  // The lines not yet taken by a page, and taking the first `count` of them.
  std::vector<std::string> remaining() const;
  void take(std::size_t count);
  // The 1-based line number of the `index`-th remaining line.
  std::size_t line_number(std::size_t index) const { return next_line_ + index + 1; }

  const std::string& path() const { return path_; }
  std::size_t line_count() const { return lines_.size(); }
  std::size_t lines_used() const { return next_line_; }

 private:
  std::string path_;
  std::vector<std::string> lines_;
  std::size_t next_line_ = 0;
};

}  // namespace lexavo::cli
