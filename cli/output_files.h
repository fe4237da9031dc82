// Where lexavo-cli puts what it makes: standard output, or a file written atomically.
#pragma once

#include <string>
#include <string_view>

namespace lexavo::cli {

// Writes all of `bytes` to standard output. Raises std::runtime_error when it cannot.
void WriteStandardOutput(std::string_view bytes);

// Reads all of standard input, binary-safe.
std::string ReadStandardInput();

// Reads a whole file. Raises std::runtime_error naming the file and the fault.
std::string ReadWholeFile(const std::string& path);

// Replaces `path` with `bytes`: a temporary file beside it, flushed, renamed over it; on
// any fault the old file stays as it was. Raises std::runtime_error naming the file.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace lexavo::cli
