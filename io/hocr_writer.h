// hOCR: the read text as XHTML with the box of each page, block (ocr_carea), line and word
// (ocrx_word), as other OCR tools write and read it.
#pragma once

#include <QString>
#include <vector>

#include "engine/reading/page_reading.h"

namespace lexavo {

struct HocrPage {
  QString image_name;  // the page file, for the page's "image" property
  PageReading reading;
};

// Writes the pages into one file atomically; raises std::runtime_error naming the file
// when it cannot.
void SaveHocr(const std::vector<HocrPage>& pages, const QString& path);

}  // namespace lexavo
