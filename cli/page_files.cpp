/*
 * Turns page file names from the command line into Qt names, opened page files and labels for
 * messages.
 */
#include "cli/page_files.h"

#include <QFile>

namespace lexavo::cli {

QString FileName(const std::string& path) { return QFile::decodeName(path.c_str()); }

PageFile OpenPageFile(const std::string& path) { return PageFile(FileName(path)); }

std::string PageLabel(const std::string& path, int index, int count) {
  // `index` counts from 0, the label from 1.
  return count > 1 ? path + " page " + std::to_string(index + 1) : path;
}

}  // namespace lexavo::cli
