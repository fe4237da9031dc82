// lexavo-cli's standard streams and whole-file reading.
#pragma once

#include <QByteArray>
#include <string>
#include <string_view>

namespace lexavo::cli {

// Writes all of `bytes` to standard output. Raises std::runtime_error when it cannot.
void WriteStandardOutput(std::string_view bytes);

// Reads all of standard input, binary-safe.
std::string ReadStandardInput();

// Reads a whole file. Raises std::runtime_error naming the file and the fault.
QByteArray ReadWholeFile(const std::string& path);

}  // namespace lexavo::cli
