#include "truth_text.h"

#include <algorithm>

#include "output_files.h"
#include "text_encoding.h"

namespace lexavo::cli {

TruthText::TruthText(const std::string& path) : path_(path), lines_(Lines1252FromUtf8(ReadWholeFile(path), path)) {
  for (std::string& line : lines_) std::erase_if(line, [](char c) { return c == ' ' || c == '\t'; });
}

std::vector<std::optional<Char1252>> TruthText::AnswersFor(const std::vector<std::size_t>& glyphs_per_line,
                                                           std::vector<Mismatch>& mismatches) {
  std::vector<std::optional<Char1252>> answers;
  for (std::size_t i = 0; i < glyphs_per_line.size(); ++i) {
    const std::size_t glyphs = glyphs_per_line[i];
    const std::size_t truth_line = next_line_++;
    if (truth_line < lines_.size() && lines_[truth_line].size() == glyphs) {
      for (const char c : lines_[truth_line]) answers.emplace_back(static_cast<Char1252>(c));
      continue;
    }
    Mismatch mismatch{i + 1, glyphs, truth_line + 1, std::nullopt};
    if (truth_line < lines_.size()) mismatch.characters = lines_[truth_line].size();
    mismatches.push_back(mismatch);
    answers.insert(answers.end(), glyphs, std::nullopt);
  }
  return answers;
}

}  // namespace lexavo::cli
