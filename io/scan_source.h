// The scanner layer: the operations the window and lexavo-cli use to bring a page in from
// a scanner, over SANE. They mirror the classic TWAIN acquisition calls, and map like this
// (ScanSession, one per acquisition: the source manager is loaded and unloaded around
// every acquire_page):
//
//   TWAIN_LoadSourceManager,
//   TWAIN_OpenSourceManager         load_source_manager()        sane_init
//   TWAIN_OpenDefaultSource         open_source(name)            sane_get_devices, sane_open of the chosen device,
//                                                                else the first listed
//   TWAIN_SetHideUI                 set_hide_ui(hide)            recorded only: SANE devices have no dialog;
//                                                                the window shows its own when the UI is not hidden
//   TWAIN_SetCurrentUnits(0)        set_current_units(0)         inches: SANE resolutions are in dots per inch
//                                                                already
//   TWAIN_SetCurrentX/YResolution   set_current_x/y_resolution   "x-resolution"/"y-resolution", else
//                                                                "resolution"; the nearest value the device offers
//                                                                (range, word list, integer or fixed point)
//   TWAIN_SetBitDepth(1)            set_bit_depth(bits)          "mode" Lineart (or the nearest: Gray) and
//                                                                "depth" 1 (or the nearest)
//   TWAIN_AcquireToClipboard        acquire()                    sane_start, sane_get_parameters, sane_read for
//                                                                every frame: the page goes straight into a QImage,
//                                                                the clipboard is never touched
//   TWAIN_CloseSource               close_source()               sane_cancel, sane_close (after the acquisition:
//                                                                SANE settings belong to the open device)
//   TWAIN_CloseSourceManager,
//   TWAIN_UnloadSourceManager       unload_source_manager()      sane_exit
//   TWAIN_SelectImageSource         ScanSource::list_sources()   the window shows the list; the choice is
//                                   and select_source()          remembered in the ScanSource while the program runs
//
// acquire_page() runs that sequence and blocks (for lexavo-cli); ScanJob runs it on a thread
// of its own and reports through signals (for the window).
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "io/scan_backend.h"

namespace lexavo {

// What the user is told when SANE finds no device.
QString NoScannerMessage();

// What the callers ask for: resolution, bit depth, whether to hide a dialog, and a device.
struct ScanRequest {
  bool hide_ui = false;   // true: no scan dialog (Rapid OCR); false: the window shows one first
  int resolution = 300;   // dots per inch, both directions
  int bit_depth = 1;      // bits per pixel: 1 line art, 8 grey, 24 colour
  QString device;         // the SANE device name; empty: the chosen source, else the first found
};

struct ScanProgress {
  int frame = 1;                    // 1, or 1 to 3 for scanners that send one colour at a time
  int frames = 1;
  std::int64_t bytes = 0;           // of this frame
  std::int64_t bytes_expected = -1; // -1: not known (a hand scanner does not know its length)
  int lines = 0;
  int lines_expected = -1;
};

// Called on the thread that scans.
using ScanProgressCallback = std::function<void(const ScanProgress&)>;

struct ScanResult {
  // NoDocuments: the document feeder was empty (error says so).
  enum class Status { Scanned, Cancelled, Failed, NoDocuments };
  Status status = Status::Failed;
  QImage page;              // Scanned only (see scan_frame.h for its format)
  QString error;            // Failed only: one line for the status bar
  QString device;           // the device that was opened
  AppliedSettings applied;  // what the device was set to
  bool ok() const { return status == Status::Scanned; }
};

// One use of the source manager: the operations of the TWAIN table (see above). Not
// copyable; everything it opened is closed and unloaded when it is destroyed. All calls but
// Cancel() belong to one thread.
class ScanSession {
 public:
  explicit ScanSession(std::unique_ptr<ScanBackend> backend);
  ~ScanSession();
  ScanSession(const ScanSession&) = delete;
  ScanSession& operator=(const ScanSession&) = delete;

  bool load_source_manager();
  // Opens `device`, or when empty the first device the library lists. With no device at
  // all it fails with a clear last_error().
  bool open_source(const QString& device = {});
  void set_hide_ui(bool hide) { hide_ui_ = hide; }
  bool hide_ui() const { return hide_ui_; }
  // 0 (inches) is the only unit; others are refused and change nothing.
  bool set_current_units(int unit) { return unit == 0; }
  double set_current_x_resolution(double dpi);  // the resolution applied; 0: no such option
  double set_current_y_resolution(double dpi);
  int set_bit_depth(int bits);                  // the bits per pixel applied; 0: unknown
  // Scans from the device's document feeder from now on; false, with last_error() naming
  // the device, when it has none.
  bool use_document_feeder();
  ScanResult acquire(const ScanProgressCallback& progress = {});
  void close_source();
  void unload_source_manager();

  // The devices found (the source manager must be loaded).
  bool list_sources(std::vector<ScanDevice>* devices);

  // From any thread: ends a running or coming Acquire() as cancelled.
  void cancel();
  bool cancel_requested() const { return cancelled_; }

  const QString& last_error() const { return error_; }
  const QString& opened_device() const { return device_; }

 private:
  ScanResult fail(ScanResult result, const QString& error);

  std::unique_ptr<ScanBackend> backend_;
  std::atomic<bool> cancelled_{false};
  bool loaded_ = false;
  bool open_ = false;
  bool hide_ui_ = false;
  QString device_;
  QString error_;
};

// The whole acquisition on one session: load, open, settings, acquire, close,
// unload. Blocks; `progress` is called on the calling thread.
ScanResult AcquirePage(ScanSession& session, const ScanRequest& request, const ScanProgressCallback& progress = {});

// Called with each page a feeder delivers, on the thread that scans.
using ScanPageCallback = std::function<void(const QImage& page)>;

// As AcquirePage, but from the device's document feeder, page after page until the feeder
// is empty; each page goes to `on_page` as soon as it is in. Scanned (without a page) when
// the feeder ran empty after at least one page; NoDocuments when it had none at all; a
// failure or cancel on the way ends the run with that result, the pages before it given.
ScanResult AcquireFeederPages(ScanSession& session, const ScanRequest& request, const ScanPageCallback& on_page,
                              const ScanProgressCallback& progress = {});

using ScanBackendFactory = std::function<std::unique_ptr<ScanBackend>()>;
// The SANE backend.
std::unique_ptr<ScanBackend> MakeSaneBackend();

class ScanJob;

// The window's (or lexavo-cli's) scanner: the backend to use and the chosen source, which
// is kept while the program runs.
class ScanSource {
 public:
  explicit ScanSource(ScanBackendFactory factory = MakeSaneBackend) : factory_(std::move(factory)) {}

  // "Source...": the devices found now. False with `error` when the library cannot be asked;
  // an empty list is no error (the window says "No scanner found"). Blocks while SANE looks
  // for devices (quick for local ones; network backends can take seconds) and, while a scan
  // holds SANE, up to 5 seconds before failing as busy: the window disables "Source..."
  // while a scan runs.
  bool list_sources(std::vector<ScanDevice>* devices, QString* error) const;
  void select_source(const QString& device) { selected_ = device; }
  const QString& selected_source() const { return selected_; }

  // A session on a new backend.
  std::unique_ptr<ScanSession> new_session() const;
  // Blocks until the page is in (for lexavo-cli). An empty request.device means the
  // selected source.
  ScanResult acquire_page(const ScanRequest& request, const ScanProgressCallback& progress = {}) const;
  // Blocks while the feeder's pages come in (see AcquireFeederPages).
  ScanResult acquire_feeder_pages(const ScanRequest& request, const ScanPageCallback& on_page,
                                  const ScanProgressCallback& progress = {}) const;
  // An acquisition to run on a thread of its own: connect to its signals, then Start().
  // An empty request.device means the selected source.
  std::unique_ptr<ScanJob> new_job(const ScanRequest& request) const;

 private:
  ScanRequest with_selected_source(ScanRequest request) const;

  ScanBackendFactory factory_;
  QString selected_;
};

// One acquisition off the window's thread. Create it on the window's thread (its signals
// are emitted there), connect, then Start(). Exactly one of finished, failed and cancelled
// follows, on the window's thread.
//
// Cancel() ends the job with cancelled() as soon as the event loop runs, whatever the
// scanner does, and with no page even when the page was already complete; the thread stops
// the device and releases SANE on its own (a new scan meanwhile waits for SANE, see
// SaneBackend::Load). Destroying a running job cancels it and waits a few seconds for its thread;
// a thread that hangs in a backend is left to itself then, so that the window can close.
class ScanJob : public QObject {
  Q_OBJECT

 public:
  ScanJob(std::unique_ptr<ScanSession> session, ScanRequest request, QObject* parent = nullptr);
  ~ScanJob() override;

  void start();
  void cancel();
  // Between Start() and the signal that ends the job.
  bool running() const { return running_; }
  // After the job ended: the whole result (device, applied settings).
  const ScanResult& result() const { return result_; }

 signals:
  void progress(const lexavo::ScanProgress& progress);
  void finished(const QImage& page);
  void failed(const QString& message);
  void cancelled();

 private:
  struct Shared;  // what the thread and the job share; outlives a job whose thread hangs

  void deliver(ScanResult result);
  void deliver_progress();

  std::shared_ptr<Shared> shared_;
  ScanResult result_;
  bool running_ = false;
  bool cancel_requested_ = false;
  bool ended_ = false;
};

}  // namespace lexavo

Q_DECLARE_METATYPE(lexavo::ScanProgress)
