// The one place where lexavo-cli turns engine characters (Windows-1252 bytes) into the
// UTF-8 of text files and the terminal, and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexavo::cli {

// The lines as UTF-8 text, each ended by '\n'.
std::string Utf8Lines(const std::vector<std::string>& lines);

// One character of the engine as UTF-8.
std::string Utf8Char(unsigned char ch);

// The lines of a UTF-8 text (a leading byte order mark dropped; LF or CR LF ends a line; a
// final line end ends the last line) as engine characters. Raises std::runtime_error
// naming `file_name` and the line for bytes that are not UTF-8 and for characters
// Windows-1252 lacks.
std::vector<std::string> Lines1252FromUtf8(std::string_view text, const std::string& file_name);

}  // namespace lexavo::cli
