// The scanner's own small dialog, shown by "Aquire Page" before it scans: the device, the
// mode and the resolution, with Scan and Cancel. SANE devices bring no dialog of their own.
#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "io/scan_source.h"

class QComboBox;
class QSpinBox;

namespace lexavo {

class ScanDialog : public QDialog {
  Q_OBJECT
 public:
  // `defaults` preselects the device (else the first listed), the mode nearest its bit
  // depth and its resolution.
  ScanDialog(const std::vector<ScanDevice>& devices, const ScanRequest& defaults, QWidget* parent = nullptr);

  // What the dialog shows now, as a request with the scanner's dialog already shown.
  ScanRequest request() const;

  QComboBox* Device = nullptr;
  QComboBox* Mode = nullptr;
  QSpinBox* Resolution = nullptr;
};

// Runs the dialog; no request when the user cancels.
std::optional<ScanRequest> RunScanDialog(QWidget* parent, const std::vector<ScanDevice>& devices,
                                         const ScanRequest& defaults);

}  // namespace lexavo
