// Scanner acquisition: "Source...", "Aquire Page" and "Rapid OCR". The page is scanned on
// a thread of its own (ScanJob) while the window shows progress and a Cancel button; the
// commands go on from where the page arrives. The page goes straight into the page image:
// the clipboard is never touched.
#include <QImage>
#include <QInputDialog>
#include <QProgressBar>
#include <QStatusBar>
#include <QStringList>
#include <QTabWidget>
#include <QToolButton>

#include "main_window.h"
#include "image_box.h"
#include "scan_dialog.h"
#include "source_listing.h"

namespace lexavo {
namespace {

// What the engine reads best: bi-level pages at 300 dots per inch.
constexpr int kScanResolution = 300;
constexpr int kScanBitDepth = 1;

std::optional<QString> ChooseSource(QWidget* parent, const std::vector<ScanDevice>& devices, const QString& current) {
  QStringList labels;
  int current_index = 0;
  for (const ScanDevice& device : devices) {
    if (device.name == current) current_index = static_cast<int>(labels.size());
    labels << device.Label();
  }
  bool ok = false;
  const QString label = QInputDialog::getItem(parent, QObject::tr("Source"), QObject::tr("Scan from:"), labels,
                                              current_index, false, &ok);
  const auto chosen = labels.indexOf(label);
  if (!ok || chosen < 0) return std::nullopt;
  return devices[static_cast<std::size_t>(chosen)].name;
}

// The share of the page that has arrived, in per cent; nothing while its size is unknown.
std::optional<int> PercentDone(const ScanProgress& progress) {
  if (progress.bytes_expected <= 0) return std::nullopt;
  const int frames = std::max(1, progress.frames);
  const double of_frame =
      static_cast<double>(std::min(progress.bytes, progress.bytes_expected)) / static_cast<double>(progress.bytes_expected);
  return static_cast<int>(100.0 * (std::max(0, progress.frame - 1) + of_frame) / frames);
}

// Deletes `object` once the event loop is back, or with `owner`, whichever comes first:
// for an object whose own signal or call is running.
template <typename Object>
void DeleteLater(std::unique_ptr<Object> object, QObject* owner) {
  object->setParent(owner);
  object.release()->deleteLater();
}

}  // namespace

void MainWindow::CreateAcquisition() {
  RunScanDialog = [this](const std::vector<ScanDevice>& devices, const ScanRequest& defaults) {
    return lexavo::RunScanDialog(this, devices, defaults);
  };
  RunSourceDialog = [this](const std::vector<ScanDevice>& devices, const QString& current) {
    return ChooseSource(this, devices, current);
  };
  ProgressScan = new QProgressBar(StatusBar);
  ProgressScan->setObjectName(QStringLiteral("ProgressScan"));
  ProgressScan->setMaximumWidth(160);
  ProgressScan->hide();
  BtnScanCancel = new QToolButton(StatusBar);
  BtnScanCancel->setObjectName(QStringLiteral("BtnScanCancel"));
  BtnScanCancel->setText(tr("Cancel"));
  BtnScanCancel->setToolTip(tr("Stop the scan; the page stays as it was"));
  BtnScanCancel->hide();
  StatusBar->addPermanentWidget(ProgressScan);
  StatusBar->addPermanentWidget(BtnScanCancel);
}

void MainWindow::BtnSelSrcClick() {
  if (scan_locked_) return;
  LockForScan();
  ListSourcesThen([this](const std::vector<ScanDevice>& devices) {
    const std::optional<QString> chosen = RunSourceDialog(devices, scan_source_.SelectedSource());
    if (!chosen) {
      StatusBar->clearMessage();
      return;
    }
    scan_source_.SelectSource(*chosen);
    StatusBar->showMessage(tr("Scanning from %1.").arg(*chosen));
  });
}

void MainWindow::BtnScanPageClick() {
  AcquirePage(false, kScanResolution, kScanBitDepth, [this] {
    BtnZToFit->setChecked(true);
    BtnZToFitClick();
  });
}

void MainWindow::BtnRapidClick() {
  // Rapid OCR ends in a recognition pass: not while one runs already.
  if (Scanner->busy()) return;
  AcquirePage(true, kScanResolution, kScanBitDepth, [this] {
    BtnZToFit->setChecked(true);
    BtnZToFitClick();
    PageControl->setCurrentWidget(TabSheetRecog);
    BtnEvalPageClick();
    PageControl->setCurrentWidget(TabSheetText);
    BtnSaveTextClick();
  });
}

void MainWindow::BtnScanCancelClick() {
  if (scan_job_) scan_job_->Cancel();  // the job ends as cancelled from the event loop
}

void MainWindow::AcquirePage(bool HideUI, int Resolution, int BitDepth, std::function<void()> then) {
  if (scan_locked_) return;
  ScanRequest request;
  request.hide_ui = HideUI;
  request.resolution = Resolution;
  request.bit_depth = BitDepth;
  LockForScan();
  if (HideUI) {
    StartScanJob(request, std::move(then));
    return;
  }
  // The scanner's dialog offers the devices found, so they are looked for first.
  ListSourcesThen([this, request, then = std::move(then)](const std::vector<ScanDevice>& devices) {
    ScanRequest defaults = request;
    defaults.device = scan_source_.SelectedSource();
    std::optional<ScanRequest> chosen = RunScanDialog(devices, defaults);
    if (!chosen) {
      StatusBar->clearMessage();
      return;
    }
    chosen->hide_ui = false;
    if (!chosen->device.isEmpty()) scan_source_.SelectSource(chosen->device);
    StartScanJob(*chosen, then);
  });
}

void MainWindow::ListSourcesThen(std::function<void(const std::vector<ScanDevice>& devices)> then) {
  StatusBar->showMessage(tr("Looking for scanners..."));
  source_listing_ = std::make_unique<SourceListing>(scan_source_, [this, then = std::move(then)](const SourceList& list) {
    DeleteLater(std::move(source_listing_), this);  // it is running this call
    Guard([&] {
      if (!list.ok) {
        StatusBar->showMessage(tr("Cannot ask for the scanners: %1").arg(list.error));
      } else if (list.devices.empty()) {
        StatusBar->showMessage(NoScannerMessage());
      } else {
        then(list.devices);
      }
    });
    // Unless a scan has started, the window is free again (also when `then` failed).
    if (!scan_job_) UnlockAfterScan();
  });
}

void MainWindow::StartScanJob(const ScanRequest& request, std::function<void()> then) {
  scan_job_ = scan_source_.NewJob(request);
  ScanJob* job = scan_job_.get();
  // Each ending hands the job to the event loop to delete: it is still emitting.
  auto end_job = [this] {
    ProgressScan->hide();
    BtnScanCancel->hide();
    DeleteLater(std::move(scan_job_), this);
    UnlockAfterScan();
  };
  connect(job, &ScanJob::progress, this, [this](const ScanProgress& progress) { ScanProgressed(progress); });
  connect(job, &ScanJob::finished, this, [this, end_job, then = std::move(then)](const QImage& page) {
    const ScanResult& result = scan_job_->Result();
    const QString done = result.applied.x_resolution > 0
                             ? tr("Page scanned from %1 at %2 dpi.").arg(result.device).arg(result.applied.x_resolution)
                             : tr("Page scanned from %1.").arg(result.device);
    const QImage scanned = page;
    end_job();
    Guard([&] {
      ImagePage->SetPicture(scanned);
      StatusBar->showMessage(done);
      then();
    });
  });
  connect(job, &ScanJob::failed, this, [this, end_job](const QString& message) {
    end_job();
    StatusBar->showMessage(tr("Scanning failed: %1").arg(message));
  });
  connect(job, &ScanJob::cancelled, this, [this, end_job] {
    end_job();
    StatusBar->showMessage(tr("Scanning cancelled."));
  });
  StatusBar->showMessage(tr("Scanning..."));
  ProgressScan->setRange(0, 0);  // busy until the size of the page is known
  ProgressScan->show();
  BtnScanCancel->show();
  job->Start();
}

void MainWindow::ScanProgressed(const ScanProgress& progress) {
  const std::optional<int> percent = PercentDone(progress);
  if (!percent) return;
  ProgressScan->setRange(0, 100);
  ProgressScan->setValue(*percent);
}

void MainWindow::LockForScan() {
  // One scan at a time, and no pass or other page while the scanner is in use.
  scan_locked_ = true;
  scan_locked_controls_.clear();
  for (QWidget* control : {static_cast<QWidget*>(BtnRapid), static_cast<QWidget*>(BtnScanPage),
                           static_cast<QWidget*>(BtnSelSrc), static_cast<QWidget*>(BtnLoadPage),
                           static_cast<QWidget*>(BtnEvalPage), static_cast<QWidget*>(BtnLearnPage)}) {
    scan_locked_controls_.emplace_back(control, control->isEnabled());
    control->setEnabled(false);
  }
}

void MainWindow::UnlockAfterScan() {
  for (const auto& [control, enabled] : scan_locked_controls_) control->setEnabled(enabled);
  scan_locked_controls_.clear();
  scan_locked_ = false;
}

void MainWindow::AbandonScan() {
  if (!scan_locked_) return;
  source_listing_.reset();
  if (scan_job_) {
    scan_job_->disconnect(this);
    scan_job_.reset();  // cancels, and waits a few seconds at most for its thread
    ProgressScan->hide();
    BtnScanCancel->hide();
    StatusBar->showMessage(tr("Scanning cancelled."));
  }
  UnlockAfterScan();
}

}  // namespace lexavo
