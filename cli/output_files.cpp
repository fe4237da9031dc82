/*
 * Moves whole byte strings between the program and its standard streams or a file, turning
 * failures into std::runtime_error for Main to report.
 */
#include "cli/output_files.h"

#include <QFile>
#include <cstdio>
#include <stdexcept>

namespace lexavo::cli {

void WriteStandardOutput(std::string_view bytes) {
  // An empty view may hold no buffer at all, which fwrite must not be given.
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  // stdout is buffered, so a full disk may show only at the flush; its result is checked too.
  if (!written || std::fflush(stdout) != 0) {
    throw std::runtime_error("cannot write to standard output");
  }
}

std::string ReadStandardInput() {
  std::string bytes;
  char buffer[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, got);
  // fread returns 0 both at the end and on an error; ferror tells them apart.
  if (std::ferror(stdin)) throw std::runtime_error("cannot read standard input");
  return bytes;
}

QByteArray ReadWholeFile(const std::string& path) {
  QFile file(QFile::decodeName(path.c_str()));
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("Cannot open file " + path + ": " + file.errorString().toStdString());
  }
  const QByteArray bytes = file.readAll();
  // readAll returns what it got even after a fault, so the error state is asked separately.
  if (file.error() != QFileDevice::NoError) {
    throw std::runtime_error("Cannot read file " + path + ": " + file.errorString().toStdString());
  }
  return bytes;
}

}  // namespace lexavo::cli
