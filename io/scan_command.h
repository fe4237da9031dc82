// The scanner side of lexavo-cli: `scan [--device NAME] -o FILE` and `scan --read`. The
// command line wires these to its arguments; they scan the way Rapid OCR does (300 dots per
// inch, 1 bit per pixel, no dialog) and block until the page is in.
#pragma once

#include <QImage>
#include <QString>

#include "io/scan_source.h"

namespace lexavo {

// The request of the command line: Rapid OCR's settings on `device` (empty: the first
// scanner SANE finds).
ScanRequest CommandLineScanRequest(const QString& device);

// The line to print for a scan that brought no page.
QString ScanFailureText(const ScanResult& result);

// Scans one page for `scan --read`; the caller reads the page (ImagePage of page_image.h).
// On failure the result's error is the line to print.
ScanResult ScanPageForCommandLine(const ScanSource& source, const QString& device,
                                  const ScanProgressCallback& progress = {});

// `scan --read --feeder`: the pages of the device's document feeder, each to `on_page` as
// it comes in, until the feeder is empty (see AcquireFeederPages). On failure the result's
// error is the line to print.
ScanResult ScanFeederForCommandLine(const ScanSource& source, const QString& device, const ScanPageCallback& on_page);

// `scan -o FILE`: scans one page and saves it (a Windows bitmap, or the format the name's
// extension asks for). False with `error` set when the scan or the save fails.
bool ScanPageToFile(const ScanSource& source, const QString& device, const QString& path, QString* error);

}  // namespace lexavo
