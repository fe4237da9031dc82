/*
 * Builds the dialog that asks for a scanner, a mode and a resolution, and turns the answers into a
 * request. The device and mode boxes carry the values themselves as item data, so the request is
 * read back from the data and does not depend on captions or their translation. The request is
 * read only after the dialog is accepted, while its controls still exist.
 */
#include "app/scan_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace lexavo {
namespace {

struct ModeChoice {
  const char* caption;
  int bit_depth;
};
// The engine reads black ink on white: line art first.
constexpr ModeChoice kModes[] = {{"Line art", 1}, {"Grey", 8}, {"Colour", 24}};

// The comparison is strict, so a tie keeps the earlier entry: a depth of 16 is 8 away from both 8
// and 24 and gives Grey.
int NearestMode(int bit_depth) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(std::size(kModes)); ++i) {
    if (std::abs(kModes[i].bit_depth - bit_depth) < std::abs(kModes[best].bit_depth - bit_depth)) best = i;
  }
  return best;
}

}  // namespace

ScanDialog::ScanDialog(const std::vector<ScanDevice>& devices, const ScanRequest& defaults, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("ScanDialog"));
  setWindowTitle(tr("Scan"));

  Device = new QComboBox(this);
  Device->setObjectName(QStringLiteral("Device"));
  for (const ScanDevice& device : devices) Device->addItem(device.label(), device.name);
  // findData returns -1 for a device that is not listed, and max turns that into the first entry.
  Device->setCurrentIndex(std::max(0, Device->findData(defaults.device)));

  Mode = new QComboBox(this);
  Mode->setObjectName(QStringLiteral("Mode"));
  for (const ModeChoice& mode : kModes) Mode->addItem(tr(mode.caption), mode.bit_depth);
  Mode->setCurrentIndex(NearestMode(defaults.bit_depth));

  // The device applies the nearest resolution it offers.
  Resolution = new QSpinBox(this);
  Resolution->setObjectName(QStringLiteral("Resolution"));
  // The range must be set before the value: a spin box starts with 0 to 99, which would cut a
  // default of 300 down to 99.
  Resolution->setRange(25, 2400);
  Resolution->setSingleStep(25);
  Resolution->setSuffix(tr(" dpi"));
  Resolution->setValue(defaults.resolution);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* scan = buttons->addButton(tr("Scan"), QDialogButtonBox::AcceptRole);
  scan->setDefault(true);
  // With no devices listed there is nothing to scan from, so only Cancel remains usable.
  scan->setEnabled(!devices.empty());
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout(this);
  form->addRow(tr("Device:"), Device);
  form->addRow(tr("Mode:"), Mode);
  form->addRow(tr("Resolution:"), Resolution);
  form->addRow(buttons);
}

ScanRequest ScanDialog::request() const {
  ScanRequest request;
  request.hide_ui = false;
  request.device = Device->currentData().toString();
  request.bit_depth = Mode->currentData().toInt();
  request.resolution = Resolution->value();
  return request;
}

std::optional<ScanRequest> RunScanDialog(QWidget* parent, const std::vector<ScanDevice>& devices,
                                         const ScanRequest& defaults) {
  ScanDialog dialog(devices, defaults, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.request();
}

}  // namespace lexavo
