/*
 * Walks the bytes once with a single cursor, pos_, and turns them into TokenHandler calls in input
 * order. parse() takes one byte at a time and passes a backslash on to backslash(), which chooses
 * between hex_escape(), control_word() and a one-character symbol. Each of them leaves pos_ just
 * past what it consumed, so the main loop resumes there. Nesting is not counted here: the
 * handler's close_group() decides when the root has closed.
 */
#include "io/rtf_parser.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace lexavo::rtf {
namespace {

constexpr int kMaxWordLetters = 32;
constexpr int kMaxParameterDigits = 10;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char h) {
  if (h >= '0' && h <= '9') return h - '0';
  if (h >= 'a' && h <= 'f') return h - 'a' + 10;
  if (h >= 'A' && h <= 'F') return h - 'A' + 10;
  return -1;
}

class Parser {
 public:
  Parser(const QByteArray& rtf, TokenHandler& handler)
      : data_(rtf.constData()), size_(static_cast<std::size_t>(rtf.size())), handler_(handler) {}

  void parse();

 private:
  void backslash();
  void hex_escape();
  void control_word();

  const char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  TokenHandler& handler_;
};

void Parser::parse() {
  // Skip a byte order mark and white space up to the root group.
  while (pos_ < size_ && data_[pos_] != '{') ++pos_;
  while (pos_ < size_) {
    const char c = data_[pos_++];
    switch (c) {
      case '{':
        handler_.open_group();
        break;
      case '}':
        // A false here ends the parse without end_of_input(), and bytes after the root group are
        // not read.
        if (!handler_.close_group()) return;
        break;
      case '\\':
        backslash();
        break;
      case '\r':
      case '\n':
        break;
      default:
        handler_.text_byte(c);
        break;
    }
  }
  handler_.end_of_input();
}

void Parser::backslash() {
  // A lone backslash as the last byte is dropped, and parse() then reports the end of input.
  if (pos_ >= size_) return;
  const char c = data_[pos_];
  if (IsLetter(c)) {
    control_word();
    return;
  }
  ++pos_;
  switch (c) {
    case '\'':
      hex_escape();
      return;
    case '\\':
    case '{':
    case '}':
      handler_.text_byte(c);
      return;
    default:
      handler_.control_symbol(c);
      return;
  }
}

void Parser::hex_escape() {
  const int high = pos_ < size_ ? HexValue(data_[pos_]) : -1;
  const int low = pos_ + 1 < size_ ? HexValue(data_[pos_ + 1]) : -1;
  // Without two digits, only a valid first digit is consumed. In \'} the brace stays for parse(),
  // so the group still closes.
  if (high < 0 || low < 0) {
    if (high >= 0) ++pos_;  // one hex digit: best effort, drop it
    handler_.control_symbol('\'');
    return;
  }
  pos_ += 2;
  handler_.hex_byte(static_cast<std::uint8_t>(high * 16 + low));
}

void Parser::control_word() {
  const std::size_t start = pos_;
  while (pos_ < size_ && IsLetter(data_[pos_])) {
    // Tested before the step, so 32 letters pass and a 33rd throws.
    if (pos_ - start >= static_cast<std::size_t>(kMaxWordLetters)) {
      throw std::runtime_error("rich text has a control word longer than " +
                               std::to_string(kMaxWordLetters) + " letters at byte " + std::to_string(start));
    }
    ++pos_;
  }
  const std::string_view word(data_ + start, pos_ - start);
  bool has_param = false;
  bool negative = false;
  std::int64_t value = 0;
  // A minus belongs to the parameter only before a digit; otherwise it stays in the input as text.
  if (pos_ + 1 < size_ && data_[pos_] == '-' && IsDigit(data_[pos_ + 1])) {
    negative = true;
    ++pos_;
  }
  const std::size_t digits_start = pos_;
  while (pos_ < size_ && IsDigit(data_[pos_])) {
    if (pos_ - digits_start >= static_cast<std::size_t>(kMaxParameterDigits)) {
      throw std::runtime_error("rich text has a parameter longer than " +
                               std::to_string(kMaxParameterDigits) + " digits at byte " + std::to_string(start));
    }
    value = value * 10 + (data_[pos_] - '0');
    has_param = true;
    ++pos_;
  }
  if (negative) value = -value;
  // Ten digits fit easily in 64 bits; 9999999999 becomes INT32_MAX here.
  const int param = static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
  if (pos_ < size_ && data_[pos_] == ' ') ++pos_;  // the delimiting space belongs to the word
  if (word == "bin") {
    // Binary data, skipped whatever the destination.
    handler_.binary_data();
    const std::size_t length = has_param && param > 0 ? static_cast<std::size_t>(param) : 0;
    // A length past the end is cut to the bytes left, so pos_ never exceeds size_.
    pos_ += std::min(length, size_ - pos_);
    return;
  }
  handler_.control_word(word, has_param, param);
}

}  // namespace

void Parse(const QByteArray& rtf, TokenHandler& handler) { Parser(rtf, handler).parse(); }

}  // namespace lexavo::rtf
