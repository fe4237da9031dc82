#include "page_files.h"

#include <QFile>

namespace lexavo::cli {

QString FileName(const std::string& path) { return QFile::decodeName(path.c_str()); }

ImagePage LoadPage(const std::string& path) { return ImagePage(LoadPageImage(FileName(path))); }

}  // namespace lexavo::cli
