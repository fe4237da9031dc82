/*
 * Builds one fixed scan request and passes it to the caller's ScanSource, for a single page or for
 * the feeder. Saving to a file runs the single-page scan first and writes only when that
 * succeeded.
 */
#include "io/scan_command.h"

#include <stdexcept>

#include "io/page_image.h"

namespace lexavo {

ScanRequest CommandLineScanRequest(const QString& device) {
  ScanRequest request;
  request.hide_ui = true;
  request.resolution = 300;
  request.bit_depth = 1;
  request.device = device;
  return request;
}

QString ScanFailureText(const ScanResult& result) {
  // A cancel gets this fixed sentence whatever result.error holds; other outcomes pass the error
  // through unchanged.
  return result.status == ScanResult::Status::Cancelled ? QStringLiteral("The scan was cancelled.") : result.error;
}

ScanResult ScanPageForCommandLine(const ScanSource& source, const QString& device,
                                  const ScanProgressCallback& progress) {
  return source.acquire_page(CommandLineScanRequest(device), progress);
}

ScanResult ScanFeederForCommandLine(const ScanSource& source, const QString& device, const ScanPageCallback& on_page) {
  return source.acquire_feeder_pages(CommandLineScanRequest(device), on_page);
}

bool ScanPageToFile(const ScanSource& source, const QString& device, const QString& path, QString* error) {
  const ScanResult result = ScanPageForCommandLine(source, device);
  if (!result.ok()) {
    *error = ScanFailureText(result);
    return false;
  }
  // A std::exception thrown while saving ends here as `error` and false; other exception types
  // would reach the caller.
  try {
    SavePageImage(result.page, path);
  } catch (const std::exception& e) {
    *error = QString::fromUtf8(e.what());
    return false;
  }
  return true;
}

}  // namespace lexavo
