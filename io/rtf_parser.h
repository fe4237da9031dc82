// The syntax of rich text, and nothing of its meaning: groups in braces, control words
// with their optional signed parameter, control symbols, \'hh bytes, \binN data and text.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <string_view>

namespace lexavo::rtf {

// What the parser finds, in the order it finds it.
class TokenHandler {
 public:
  virtual ~TokenHandler() = default;
  virtual void open_group() = 0;
  // Returns false when the group that closed was the document's root: the parse ends there.
  virtual bool close_group() = 0;
  // A control word: its letters, and its parameter when it has one (clamped to an int).
  virtual void control_word(std::string_view word, bool has_param, int param) = 0;
  // A backslash and one character that is neither a letter nor one of \\ \{ \} \'hh (those
  // arrive as text and hex bytes). A \' without two hex digits arrives as '\''.
  virtual void control_symbol(char symbol) = 0;
  // A byte of text: one of the body's, or an escaped \, { or }. Line ends never arrive.
  virtual void text_byte(char byte) = 0;
  // The byte of a \'hh.
  virtual void hex_byte(std::uint8_t byte) = 0;
  // A \binN whose N bytes of data the parser has stepped over.
  virtual void binary_data() = 0;
  // The input ended inside the root group.
  virtual void end_of_input() = 0;
};

// Reads `rtf` from its first '{' to the close of that group, or to its end. Raises
// std::runtime_error on a control word longer than 32 letters or a parameter longer than
// 10 digits, and passes on what `handler` raises.
void Parse(const QByteArray& rtf, TokenHandler& handler);

}  // namespace lexavo::rtf
