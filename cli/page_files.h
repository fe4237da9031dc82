// Page image files as the engine's pages.
#pragma once

#include <string>

#include "page_image.h"

namespace lexavo::cli {

// Reads the page image at `path` (any format Qt reads). Raises std::runtime_error naming
// the file and the fault.
ImagePage LoadPage(const std::string& path);

// A command-line file name as Qt's.
QString FileName(const std::string& path);

}  // namespace lexavo::cli
