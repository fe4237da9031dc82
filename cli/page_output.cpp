/*
 * Takes read pages one by one and puts them out in one format. The constructor settles the format
 * from the name; add_page prints at once when there is no path, and otherwise gathers lines or
 * hOCR pages or feeds the PDF writer. finish() completes the file and has to be called after the
 * last page, as the destructor does not call it.
 */
#include "cli/page_output.h"

#include <QFileInfo>

#include "cli/arguments.h"
#include "cli/output_files.h"
#include "cli/page_files.h"
#include "cli/text_encoding.h"
#include "io/text_file.h"

namespace lexavo::cli {

OutputFormat OutputFormatFor(const std::string& path) {
  const QString suffix = QFileInfo(FileName(path)).suffix().toLower();
  if (suffix == QLatin1String("pdf")) return OutputFormat::kPdf;
  if (suffix == QLatin1String("hocr") || suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
    return OutputFormat::kHocr;
  }
  return SaveFormatFor(FileName(path)) == TextFileFormat::kPlain ? OutputFormat::kText : OutputFormat::kRichText;
}

OutputFormat ParseOutputFormat(const std::string& word) {
  for (const OutputFormat format : {OutputFormat::kText, OutputFormat::kRichText, OutputFormat::kPdf, OutputFormat::kHocr}) {
    // Compared with ExtensionOf, so the accepted words and the extensions cannot drift apart. Case
    // counts: "PDF" is refused.
    if (word == ExtensionOf(format)) return format;
  }
  throw UsageError("--format takes txt, rtf, pdf or hocr, not \"" + word + "\"");
}

std::string ExtensionOf(OutputFormat format) {
  switch (format) {
    case OutputFormat::kText: return "txt";
    case OutputFormat::kRichText: return "rtf";
    case OutputFormat::kPdf: return "pdf";
    case OutputFormat::kHocr: return "hocr";
  }
  return "txt";
}

PageOutput::PageOutput(std::optional<std::string> path) : path_(std::move(path)) {
  if (!path_) return;
  format_ = OutputFormatFor(*path_);
  // Made for PDF alone; add_page and finish() use pdf_ unchecked because they do so only under the
  // same format.
  if (format_ == OutputFormat::kPdf) pdf_ = std::make_unique<SearchablePdfWriter>(FileName(*path_));
}

PageOutput::~PageOutput() = default;

bool PageOutput::needs_images() const { return format_ == OutputFormat::kPdf; }

void PageOutput::add_page(const PageReading& reading, const QImage& image, const std::string& page_file) {
  if (!path_) {
    WriteStandardOutput(Utf8Lines(reading.lines()));
    return;
  }
  switch (format_) {
    case OutputFormat::kText:
    case OutputFormat::kRichText: {
      const std::vector<std::string> lines = reading.lines();
      // Lines of successive pages run on with no mark between pages.
      lines_.insert(lines_.end(), lines.begin(), lines.end());
      break;
    }
    case OutputFormat::kPdf:
      pdf_->add_page(image, reading);
      break;
    case OutputFormat::kHocr:
      hocr_pages_.push_back({FileName(page_file), reading});
      break;
  }
}

void PageOutput::finish() {
  // add_page has already printed and flushed the text, so nothing is left to write.
  if (!path_) return;
  switch (format_) {
    case OutputFormat::kText:
    case OutputFormat::kRichText:
      // A name without an extension gets ".RTF", as the window's Save As gives it.
      SaveRecognisedLines(lines_, WithDefaultExtension(FileName(*path_)));
      break;
    case OutputFormat::kPdf:
      pdf_->finish();
      break;
    case OutputFormat::kHocr:
      SaveHocr(hocr_pages_, FileName(*path_));
      break;
  }
}

}  // namespace lexavo::cli
