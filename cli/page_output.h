// Where read pages go: text to standard output, or one output file in the form its name
// (or --format) asks for: plain text, rich text, searchable PDF or hOCR.
#pragma once

#include <QImage>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/reading/page_reading.h"
#include "io/hocr_writer.h"
#include "io/searchable_pdf.h"

namespace lexavo::cli {

enum class OutputFormat { kText, kRichText, kPdf, kHocr };

// By the name's extension, in any case: .pdf searchable PDF, .hocr, .html or .htm hOCR;
// otherwise as the window's Save As: .txt plain text, anything else rich text.
OutputFormat OutputFormatFor(const std::string& path);
// "txt", "rtf", "pdf" or "hocr"; raises UsageError for any other word.
OutputFormat ParseOutputFormat(const std::string& word);
// The extension a file of the format gets: "txt", "rtf", "pdf", "hocr".
std::string ExtensionOf(OutputFormat format);

class PageOutput {
 public:
  // To standard output as UTF-8 text, page by page as each is read, when `path` is empty.
  // A file is written whole at finish() (the PDF in a temporary file until then), so that
  // a failed run leaves the file as it was.
  explicit PageOutput(std::optional<std::string> path);
  ~PageOutput();

  // Whether add_page needs the page's image (a searchable PDF does).
  bool needs_images() const;
  // `page_file` names the page's file in hOCR.
  void add_page(const PageReading& reading, const QImage& image, const std::string& page_file);
  void finish();

 private:
  std::optional<std::string> path_;
  OutputFormat format_ = OutputFormat::kText;
  std::vector<std::string> lines_;
  std::vector<HocrPage> hocr_pages_;
  std::unique_ptr<SearchablePdfWriter> pdf_;
};

}  // namespace lexavo::cli
