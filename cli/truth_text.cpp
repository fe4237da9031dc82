#include "cli/truth_text.h"

#include <algorithm>

#include "cli/output_files.h"
#include "cli/text_encoding.h"
#include "io/text_file.h"

namespace lexavo::cli {

TruthText::TruthText(const std::string& path) : path_(path) {
  // Read as the text view opens plain text: UTF-8, or else Windows-1252.
  QStringList lines = DecodePlainText(ReadWholeFile(path)).split(u'\n');
  if (lines.size() > 0 && lines.back().isEmpty()) lines.removeLast();  // the last line's end
  for (const QString& line : lines) {
    lines_.push_back(Text1252Of(line, path + ": line " + std::to_string(lines_.size() + 1)));
  }
}

std::vector<std::string> TruthText::remaining() const {
  return {lines_.begin() + static_cast<std::ptrdiff_t>(std::min(next_line_, lines_.size())), lines_.end()};
}

void TruthText::take(std::size_t count) { next_line_ = std::min(next_line_ + count, lines_.size()); }

}  // namespace lexavo::cli
