// The one place where lexavo-cli turns engine characters (Windows-1252 bytes) into the
// UTF-8 of text files and the terminal, and back.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace lexavo::cli {

// The lines as UTF-8 text, each ended by '\n'.
std::string Utf8Lines(const std::vector<std::string>& lines);

// One character of the engine as UTF-8.
std::string Utf8Char(unsigned char ch);

// The text as engine characters. Raises std::runtime_error, starting with `where`, for a
// character Windows-1252 lacks.
std::string Text1252Of(const QString& text, const std::string& where);

}  // namespace lexavo::cli
