/*
 * Scores a reading by decoding both texts to code points, normalising their spacing and counting
 * the edits between them. CharacterAccuracy drives this: it calls NormalisedText on each side,
 * which decodes through DecodeUtf8, and passes the results to EditDistance. Working on code points
 * makes a wrong multi-byte letter cost one edit, not several.
 */
#include "tools/text_accuracy.h"

#include <algorithm>
#include <vector>

namespace lexavo::accuracy {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the well-formed sequence at `text[i]`, or 0.
std::size_t SequenceLength(std::string_view text, std::size_t i, char32_t& code_point) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  char32_t value;
  char32_t smallest;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
  // isn't read past it.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values beyond Unicode are not well-formed.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  code_point = value;
  return length;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t code_point = kReplacement;
    const std::size_t length = SequenceLength(text, i, code_point);
    decoded.push_back(length ? code_point : kReplacement);
    // A failed sequence advances one byte only, so decoding resumes at the very next byte: a
    // truncated E2 82 gives two U+FFFD.
    i += length ? length : 1;
  }
  return decoded;
}

std::u32string NormalisedText(std::string_view utf8) {
  std::u32string text;
  std::u32string line;
  // The LF goes in before a line, and only between non-empty ones, so the result has none at its
  // start or end: "A \t B\r\n\r\nC" becomes "A B\nC".
  const auto end_line = [&] {
    while (!line.empty() && line.back() == U' ') line.pop_back();
    if (line.empty()) return;
    if (!text.empty()) text.push_back(U'\n');
    text += line;
    line.clear();
  };
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c == U'\n') {
      end_line();
    } else if (c == U'\r') {
      continue;
    } else if (c == U' ' || c == U'\t') {
      if (!line.empty() && line.back() != U' ') line.push_back(U' ');
    } else {
      line.push_back(c);
    }
  }
  // The last line may have no LF to end it.
  end_line();
  return text;
}

std::size_t EditDistance(std::u32string_view a, std::u32string_view b) {
  // One row of the table at a time: row[j] is the distance of a's prefix to b's first j.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // Here row[j] still belongs to the previous row, row[j - 1] already to this one, and
      // diagonal keeps the previous row's j - 1 value. For "AB" and "AC" the rows run 0 1 2, 1 0
      // 1, 2 1 1, giving 1.
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

double CharacterAccuracy(std::string_view truth_utf8, std::string_view reading_utf8) {
  const std::u32string truth = NormalisedText(truth_utf8);
  const std::u32string reading = NormalisedText(reading_utf8);
  if (truth.empty()) return reading.empty() ? 100.0 : 0.0;
  const double errors = static_cast<double>(EditDistance(truth, reading));
  // Extra characters can push the errors past the truth's length: "A" read as "BCD" costs 3 edits,
  // which would give -200 without the clamp.
  return std::max(0.0, 100.0 * (1.0 - errors / static_cast<double>(truth.size())));
}

}  // namespace lexavo::accuracy
