// scanner_ acquisition: "Source...", "Aquire Page" and "Rapid OCR". The page is scanned on
// a thread of its own (ScanJob) while the window shows progress and a Cancel button; the
// commands go on from where the page arrives. The page goes straight into the page image:
// the clipboard is never touched.
#include <QImage>
#include <QInputDialog>
#include <QProgressBar>
#include <QStatusBar>
#include <QStringList>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

#include "app/image_box.h"
#include "app/main_window.h"
#include "app/scan_dialog.h"
#include "app/source_listing.h"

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
    labels << device.label();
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
  const double of_frame = static_cast<double>(std::min(progress.bytes, progress.bytes_expected)) /
                          static_cast<double>(progress.bytes_expected);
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

void MainWindow::create_acquisition() {
  run_scan_dialog = [this](const std::vector<ScanDevice>& devices, const ScanRequest& defaults) {
    return lexavo::RunScanDialog(this, devices, defaults);
  };
  run_source_dialog = [this](const std::vector<ScanDevice>& devices, const QString& current) {
    return ChooseSource(this, devices, current);
  };
  ui_.scan_progress = new QProgressBar(ui_.status_bar);
  ui_.scan_progress->setObjectName(QStringLiteral("scanProgress"));
  ui_.scan_progress->setMaximumWidth(160);
  ui_.scan_progress->hide();
  ui_.scan_cancel_button = new QToolButton(ui_.status_bar);
  ui_.scan_cancel_button->setObjectName(QStringLiteral("scanCancelButton"));
  ui_.scan_cancel_button->setText(tr("Cancel"));
  ui_.scan_cancel_button->setToolTip(tr("Stop the scan; the page stays as it was"));
  ui_.scan_cancel_button->hide();
  ui_.status_bar->addPermanentWidget(ui_.scan_progress);
  ui_.status_bar->addPermanentWidget(ui_.scan_cancel_button);
}

void MainWindow::choose_source() {
  if (scan_lock_.locked()) return;
  lock_for_scan();
  list_sources_then([this](const std::vector<ScanDevice>& devices) {
    const std::optional<QString> chosen = run_source_dialog(devices, scan_source_.selected_source());
    if (!chosen) {
      ui_.status_bar->clearMessage();
      return;
    }
    scan_source_.select_source(*chosen);
    ui_.status_bar->showMessage(tr("Scanning from %1.").arg(*chosen));
  });
}

void MainWindow::acquire_page() {
  scan_page(false, [this] {
    ui_.zoom_fit_button->setChecked(true);
    zoom_to_fit();
  });
}

void MainWindow::rapid_ocr() {
  // Rapid OCR ends in a recognition pass: not while one runs already.
  if (scanner_->busy()) return;
  // Nothing could be read: no scan for nothing.
  if (scanner_->bank().size() == 0) {
    report(empty_bank_text());
    return;
  }
  if (!text_may_be_replaced()) return;
  scan_page(true, [this] {
    ui_.zoom_fit_button->setChecked(true);
    zoom_to_fit();
    ui_.sheets->setCurrentWidget(ui_.recognize_sheet);
    recognize_page();
    ui_.sheets->setCurrentWidget(ui_.text_sheet);
    // A page that reads as nothing has no text to save: saving it would only empty a file.
    if (ui_.text_edit->toPlainText().trimmed().isEmpty()) {
      report(tr("Rapid OCR: no text was read on the scanned page, so nothing was saved."));
      return;
    }
    save_text_as();
  });
}

void MainWindow::cancel_scan() {
  if (scan_job_) scan_job_->cancel();  // the job ends as cancelled from the event loop
}

void MainWindow::scan_page(bool hide_ui, std::function<void()> then) {
  if (scan_lock_.locked()) return;
  ScanRequest request;
  request.hide_ui = hide_ui;
  request.resolution = kScanResolution;
  request.bit_depth = kScanBitDepth;
  lock_for_scan();
  if (hide_ui) {
    start_scan_job(request, std::move(then));
    return;
  }
  // The scanner's dialog offers the devices found: those found before when the source
  // chosen is among them (looking again takes seconds; Source... looks anew), else the
  // devices are looked for first.
  auto show_dialog = [this, request, then = std::move(then)](const std::vector<ScanDevice>& devices) {
    ScanRequest defaults = request;
    defaults.device = scan_source_.selected_source();
    std::optional<ScanRequest> chosen = run_scan_dialog(devices, defaults);
    if (!chosen) {
      ui_.status_bar->clearMessage();
      return;
    }
    chosen->hide_ui = false;
    if (!chosen->device.isEmpty()) scan_source_.select_source(chosen->device);
    start_scan_job(*chosen, then);
  };
  const QString selected = scan_source_.selected_source();
  const bool known = !selected.isEmpty() && std::any_of(known_sources_.begin(), known_sources_.end(),
                                                        [&](const ScanDevice& device) { return device.name == selected; });
  if (!known) {
    list_sources_then(std::move(show_dialog));
    return;
  }
  try {
    show_dialog(known_sources_);
  } catch (...) {
    if (!scan_job_) scan_lock_.release();
    throw;
  }
  // Unless a scan has started, the window is free again.
  if (!scan_job_) scan_lock_.release();
}

void MainWindow::list_sources_then(std::function<void(const std::vector<ScanDevice>& devices)> then) {
  ui_.status_bar->showMessage(tr("Looking for scanners..."));
  source_listing_ =
      std::make_unique<SourceListing>(scan_source_, [this, then = std::move(then)](const SourceList& list) {
        DeleteLater(std::move(source_listing_), this);  // it is running this call
        guarded([&] {
          if (!list.ok) {
            ui_.status_bar->showMessage(tr("Cannot ask for the scanners: %1").arg(list.error));
          } else if (list.devices.empty()) {
            ui_.status_bar->showMessage(NoScannerMessage());
          } else {
            known_sources_ = list.devices;
            then(list.devices);
          }
        }, tr("Scan"));
        // Unless a scan has started, the window is free again (also when `then` failed).
        if (!scan_job_) scan_lock_.release();
      });
}

void MainWindow::start_scan_job(const ScanRequest& request, std::function<void()> then) {
  scan_job_ = scan_source_.new_job(request);
  ScanJob* job = scan_job_.get();
  // Each ending hands the job to the event loop to delete: it is still emitting.
  auto end_job = [this] {
    ui_.scan_progress->hide();
    ui_.scan_cancel_button->hide();
    DeleteLater(std::move(scan_job_), this);
    scan_lock_.release();
  };
  connect(job, &ScanJob::progress, this, [this](const ScanProgress& progress) { show_scan_progress(progress); });
  connect(job, &ScanJob::finished, this, [this, end_job, then = std::move(then)](const QImage& page) {
    const ScanResult& result = scan_job_->result();
    const QString done = result.applied.x_resolution > 0
                             ? tr("Page scanned from %1 at %2 dpi.").arg(result.device).arg(result.applied.x_resolution)
                             : tr("Page scanned from %1.").arg(result.device);
    const QImage scanned = page;
    end_job();
    guarded([&] {
      ui_.page_image->set_picture(scanned);
      close_page_file();
      ui_.status_bar->showMessage(done);
      then();
    }, tr("Scan"));
  });
  connect(job, &ScanJob::failed, this, [this, end_job](const QString& message) {
    end_job();
    ui_.status_bar->showMessage(tr("Scanning failed: %1").arg(message));
  });
  connect(job, &ScanJob::cancelled, this, [this, end_job] {
    end_job();
    ui_.status_bar->showMessage(tr("Scanning cancelled."));
  });
  ui_.status_bar->showMessage(tr("Scanning..."));
  ui_.scan_progress->setRange(0, 0);  // busy until the size of the page is known
  ui_.scan_progress->show();
  ui_.scan_cancel_button->show();
  job->start();
}

void MainWindow::show_scan_progress(const ScanProgress& progress) {
  const std::optional<int> percent = PercentDone(progress);
  if (!percent) return;
  ui_.scan_progress->setRange(0, 100);
  ui_.scan_progress->setValue(*percent);
}

void MainWindow::lock_for_scan() {
  // One scan at a time, and no pass or other page while the scanner is in use.
  scan_lock_.lock({ui_.rapid_ocr_button, ui_.acquire_page_button, ui_.source_button, ui_.load_page_button,
                   ui_.recognize_button, ui_.begin_learning_button});
}

void MainWindow::abandon_scan() {
  if (!scan_lock_.locked()) return;
  source_listing_.reset();
  if (scan_job_) {
    scan_job_->disconnect(this);
    scan_job_.reset();  // cancels, and waits a few seconds at most for its thread
    ui_.scan_progress->hide();
    ui_.scan_cancel_button->hide();
    ui_.status_bar->showMessage(tr("Scanning cancelled."));
  }
  scan_lock_.release();
}

}  // namespace lexavo
