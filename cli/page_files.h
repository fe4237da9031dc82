// Page files named on the command line: images, TIFF and PDF documents.
#pragma once

#include <QString>
#include <string>

#include "io/page_image.h"

namespace lexavo::cli {

// A command-line file name as Qt's.
QString FileName(const std::string& path);

// Opens a page file; raises std::runtime_error naming it, as PageFile does.
PageFile OpenPageFile(const std::string& path);

// How progress and messages name one page: the file, with the page's number when the file
// holds several ("scan.pdf page 2").
std::string PageLabel(const std::string& path, int index, int count);

}  // namespace lexavo::cli
