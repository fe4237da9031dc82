#include "truth_text.h"

#include <algorithm>

#include "output_files.h"
#include "text_encoding.h"
#include "text_file.h"

namespace lexavo::cli {

TruthText::TruthText(const std::string& path) : path_(path) {
  // Read as the text view opens plain text: UTF-8, or else Windows-1252.
  QStringList lines = DecodePlainText(ReadWholeFile(path)).split(u'\n');
  if (lines.size() > 0 && lines.back().isEmpty()) lines.removeLast();  // the last line's end
  for (const QString& line : lines) {
    std::string text = Text1252Of(line, path + ": line " + std::to_string(lines_.size() + 1));
    std::erase_if(text, [](char c) { return c == ' ' || c == '\t'; });
    lines_.push_back(std::move(text));
  }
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
