/*
 * Runs scans from loading the scanner library to handing out pages. AcquirePage and
 * AcquireFeederPages prepare a ScanSession, let acquire pass the backend's reads to a
 * PageAssembler, then close the device and unload the library, blocking throughout. ScanJob does
 * the same on its own thread and sends progress and the result back as queued calls on the job's
 * thread. The two sides share a block whose mutex guards the owner pointer, so nothing is posted
 * to a job that is gone. A session's cancel flag is never reset, so a cancelled session cannot
 * scan again.
 */
#include "io/scan_source.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "io/sane_backend.h"
#include "io/scan_frame.h"

namespace lexavo {
namespace {

QString Tr(const char* text) { return QCoreApplication::translate("ScanSource", text); }

// Bytes asked for in one read. acquire reports progress after each read that brought data, so this
// also sets how fine the progress is.
constexpr std::size_t kReadBuffer = 64 * 1024;

ScanResult Cancelled() {
  ScanResult result;
  result.status = ScanResult::Status::Cancelled;
  return result;
}

}  // namespace

QString NoScannerMessage() {
  return Tr("No scanner found. Connect one, or check SANE's setup (\"scanimage -L\" lists what SANE finds).");
}

std::unique_ptr<ScanBackend> MakeSaneBackend() { return std::make_unique<SaneBackend>(); }

// Empty parts leave extra spaces in the joined text, which simplified() removes: an empty vendor,
// "M1" and "flatbed" give "M1 flatbed". The two-argument arg() fills both places at once, so a
// percent sign in the name is not taken for a placeholder.
QString ScanDevice::label() const {
  const QString details = QStringList{vendor, model, type}.join(u' ').simplified();
  return details.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, details);
}

// --- ScanSession ------------------------------------------------------------------------

ScanSession::ScanSession(std::unique_ptr<ScanBackend> backend) : backend_(std::move(backend)) {}

ScanSession::~ScanSession() {
  close_source();
  unload_source_manager();
}

// A second call succeeds without asking the backend; after a failure loaded_ stays false and the
// load can be tried again.
bool ScanSession::load_source_manager() {
  if (loaded_) return true;
  error_.clear();
  loaded_ = backend_->load(&error_);
  return loaded_;
}

bool ScanSession::list_sources(std::vector<ScanDevice>* devices) {
  devices->clear();
  if (!loaded_) {
    error_ = Tr("The scanner library is not loaded.");
    return false;
  }
  return backend_->devices(devices, &error_);
}

// The former device is closed first, so it stays closed even when the new one cannot be opened.
// device_ changes only on success and keeps its value after close_source.
bool ScanSession::open_source(const QString& device) {
  close_source();
  error_.clear();
  if (!loaded_) {
    error_ = Tr("The scanner library is not loaded.");
    return false;
  }
  QString name = device;
  if (name.isEmpty()) {
    std::vector<ScanDevice> devices;
    if (!list_sources(&devices)) return false;
    // An empty list is a success for list_sources but a failure here, where a device is needed.
    if (devices.empty()) {
      error_ = NoScannerMessage();
      return false;
    }
    name = devices.front().name;
  }
  if (!backend_->open(name, &error_)) return false;
  open_ = true;
  device_ = name;
  return true;
}

// Like the two setters below, returns 0 without asking the backend when no device is open.
double ScanSession::set_current_x_resolution(double dpi) { return open_ ? backend_->set_x_resolution(dpi) : 0; }

double ScanSession::set_current_y_resolution(double dpi) { return open_ ? backend_->set_y_resolution(dpi) : 0; }

int ScanSession::set_bit_depth(int bits) { return open_ ? backend_->set_bits_per_pixel(bits) : 0; }

bool ScanSession::use_document_feeder() {
  if (open_ && backend_->use_document_feeder()) return true;
  error_ = Tr("The scanner \"%1\" has no document feeder.").arg(device_);
  return false;
}

// The way out for every early end of acquire. It stops the scan in the backend, then lets a
// requested cancel win over the error, since a read broken off by the cancel may itself report
// one. The device and applied settings already in `result` are kept on failure.
ScanResult ScanSession::fail(ScanResult result, const QString& error) {
  backend_->end_scan();
  if (cancelled_) return Cancelled();
  error_ = error.isEmpty() ? Tr("The scan failed.") : error;
  result.status = ScanResult::Status::Failed;
  result.error = error_;
  result.page = QImage();
  return result;
}

// Each round of the outer loop is one frame, so a page sent one colour at a time takes three. The
// assembler is local: every call starts a new page, which lets the feeder run call this
// repeatedly.
ScanResult ScanSession::acquire(const ScanProgressCallback& progress) {
  ScanResult result;
  result.device = device_;
  if (!open_) return fail(result, Tr("No scanner is open."));
  result.applied = backend_->applied();

  PageAssembler assembler;
  std::vector<std::uint8_t> buffer(kReadBuffer);
  ScanProgress report;
  auto tell = [&] {
    if (!progress) return;
    report.frame = assembler.frame_index();
    // A page expected to have one frame that reaches its second reports 2 of 2, never 2 of 1.
    report.frames = std::max(assembler.frames_expected(), report.frame);
    report.bytes = assembler.frame_bytes_received();
    report.bytes_expected = assembler.frame_bytes_expected();
    report.lines = assembler.frame_lines_received();
    report.lines_expected = assembler.frame_lines_expected();
    progress(report);
  };

  while (!assembler.complete()) {
    if (cancelled_) return fail(result, {});
    FrameParameters parameters;
    QString error;
    ScanStep step = backend_->start(&parameters, &error);
    if (step == ScanStep::Cancelled) return fail(result, {});
    if (step == ScanStep::NoDocuments) {
      result = fail(result, Tr("No document in the feeder."));
      // fail() may have returned Cancelled, which must not be turned into an empty feeder.
      if (result.status == ScanResult::Status::Failed) result.status = ScanResult::Status::NoDocuments;
      return result;
    }
    if (step != ScanStep::Ok) return fail(result, error);
    if (!assembler.begin_frame(parameters, &error)) return fail(result, error);
    tell();
    for (;;) {
      std::size_t length = 0;
      step = backend_->read(buffer.data(), buffer.size(), &length, &error);
      if (step == ScanStep::EndOfFrame) break;
      if (step == ScanStep::Cancelled) return fail(result, {});
      if (step != ScanStep::Ok) return fail(result, error);
      // The length comes from the backend; a larger one would make append read past the buffer.
      if (length > buffer.size()) return fail(result, Tr("The scanner sent more than was asked for."));
      // An empty read does not end the frame; only EndOfFrame does.
      if (length == 0) continue;
      if (!assembler.append(buffer.data(), length, &error)) return fail(result, error);
      tell();
    }
    if (!assembler.end_frame(&error)) return fail(result, error);
  }
  backend_->end_scan();
  // A cancel that came while the last bytes arrived still counts: the caller asked for no page.
  if (cancelled_) return Cancelled();
  result.status = ScanResult::Status::Scanned;
  result.page = assembler.page();
  return result;
}

void ScanSession::close_source() {
  if (!open_) return;
  backend_->close();
  open_ = false;
}

// The device is closed before its library is unloaded. Both steps do nothing when already done, so
// the destructor can repeat them after AcquirePage.
void ScanSession::unload_source_manager() {
  close_source();
  if (!loaded_) return;
  backend_->unload();
  loaded_ = false;
}

void ScanSession::cancel() {
  // Set before the backend is told, so that a read returning because of the cancel finds the flag
  // already true in fail().
  cancelled_ = true;
  backend_->cancel();
}

namespace {

// Ends a run that could not get as far as scanning: cancelled, or failed with the session's error.
ScanResult GiveUp(ScanSession& session) {
  ScanResult result;
  if (session.cancel_requested()) {
    result.status = ScanResult::Status::Cancelled;
  } else {
    result.status = ScanResult::Status::Failed;
    result.error = session.last_error();
  }
  // Also closes the device, which is still open when the run stopped for want of a document
  // feeder. The error text was copied before this.
  session.unload_source_manager();
  return result;
}

// Loads, opens and applies the request's settings; false when loading or opening fails.
bool Prepare(ScanSession& session, const ScanRequest& request) {
  // The flag is tested before each step because loading and opening can take a while.
  if (session.cancel_requested() || !session.load_source_manager()) return false;
  if (session.cancel_requested() || !session.open_source(request.device)) return false;
  session.set_hide_ui(request.hide_ui);
  session.set_current_units(0);
  // The values returned by these setters are ignored: a device without the option, or with only a
  // near value, still scans, and the result's applied settings tell what was used.
  session.set_current_x_resolution(request.resolution);
  session.set_current_y_resolution(request.resolution);
  session.set_bit_depth(request.bit_depth);
  return true;
}

}  // namespace

// Closes and unloads explicitly, whatever the outcome, so the library is released on return even
// if the caller keeps the session.
ScanResult AcquirePage(ScanSession& session, const ScanRequest& request, const ScanProgressCallback& progress) {
  if (!Prepare(session, request)) return GiveUp(session);
  ScanResult result = session.acquire(progress);
  session.close_source();
  session.unload_source_manager();
  return result;
}

ScanResult AcquireFeederPages(ScanSession& session, const ScanRequest& request, const ScanPageCallback& on_page,
                              const ScanProgressCallback& progress) {
  if (!Prepare(session, request) || !session.use_document_feeder()) return GiveUp(session);
  ScanResult result;
  for (int pages = 0;; ++pages) {
    result = session.acquire(progress);
    if (!result.ok()) {
      // The feeder running empty is how a run ends, once it brought a page.
      if (result.status == ScanResult::Status::NoDocuments && pages > 0) {
        result.status = ScanResult::Status::Scanned;
        result.error.clear();
      }
      break;
    }
    on_page(result.page);
  }
  result.page = QImage();
  session.close_source();
  session.unload_source_manager();
  return result;
}

// --- ScanSource -------------------------------------------------------------------------

bool ScanSource::list_sources(std::vector<ScanDevice>* devices, QString* error) const {
  devices->clear();
  // A session just for this query; its destructor unloads the library on both ways out.
  ScanSession session(factory_());
  if (!session.load_source_manager() || !session.list_sources(devices)) {
    *error = session.last_error();
    return false;
  }
  return true;
}

std::unique_ptr<ScanSession> ScanSource::new_session() const { return std::make_unique<ScanSession>(factory_()); }

// A device named in the request wins over the selected one. If both are empty, open_source takes
// the first listed.
ScanRequest ScanSource::with_selected_source(ScanRequest request) const {
  if (request.device.isEmpty()) request.device = selected_;
  return request;
}

ScanResult ScanSource::acquire_feeder_pages(const ScanRequest& request, const ScanPageCallback& on_page,
                                            const ScanProgressCallback& progress) const {
  ScanSession session(factory_());
  return AcquireFeederPages(session, with_selected_source(request), on_page, progress);
}

ScanResult ScanSource::acquire_page(const ScanRequest& request, const ScanProgressCallback& progress) const {
  ScanSession session(factory_());
  return lexavo::AcquirePage(session, with_selected_source(request), progress);
}

// The selected device is copied into the request now, so a later select_source does not affect
// this job.
std::unique_ptr<ScanJob> ScanSource::new_job(const ScanRequest& request) const {
  return std::make_unique<ScanJob>(new_session(), with_selected_source(request));
}

// --- ScanJob ----------------------------------------------------------------------------

namespace {
// The longest that destroying a job waits for its thread before detaching it.
constexpr auto kThreadEndWait = std::chrono::seconds(5);
}

// Held through a shared_ptr by the job and by its thread. session and request are set before the
// thread starts and are then the thread's to use, apart from session->cancel(), which any thread
// may call.
struct ScanJob::Shared {
  std::unique_ptr<ScanSession> session;
  ScanRequest request;
  std::thread thread;

  std::mutex mutex;                 // guards everything below
  ScanJob* owner = nullptr;         // null once the job is gone: post nothing more
  ScanProgress latest_progress;
  bool progress_pending = false;
  bool done = false;
  std::condition_variable done_changed;

  // Runs `call(owner)` on the owner's thread, if there still is an owner then.
  template <typename Call>
  void post(Call call) {
    // Held while posting too: the job's destructor takes this mutex to clear owner, so the job
    // cannot vanish between the test and the call.
    std::lock_guard lock(mutex);
    if (owner == nullptr) return;
    QMetaObject::invokeMethod(
        owner, [job = owner, call = std::move(call)]() mutable { call(job); }, Qt::QueuedConnection);
  }
};

ScanJob::ScanJob(std::unique_ptr<ScanSession> session, ScanRequest request, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>()) {
  qRegisterMetaType<lexavo::ScanProgress>();
  shared_->session = std::move(session);
  shared_->request = std::move(request);
  shared_->owner = this;
}

ScanJob::~ScanJob() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->owner = nullptr;  // results posted already are dropped with this object
  }
  // Not joinable means never started, or already joined in deliver.
  if (!shared_->thread.joinable()) return;
  shared_->session->cancel();
  std::unique_lock lock(shared_->mutex);
  // The predicate also covers a thread that finished before the wait began.
  if (shared_->done_changed.wait_for(lock, kThreadEndWait, [&] { return shared_->done; })) {
    lock.unlock();
    shared_->thread.join();
  } else {
    shared_->thread.detach();  // it keeps `shared_` alive for as long as it runs
  }
}

void ScanJob::start() {
  // A job runs once; after it has ended, a new one is needed.
  if (running_ || ended_ || shared_->thread.joinable()) return;
  running_ = true;
  // Captures the shared block and not `this`, because the thread may outlive the job.
  shared_->thread = std::thread([shared = shared_] {
    ScanResult result = AcquirePage(*shared->session, shared->request, [&shared](const ScanProgress& report) {
      {
        std::lock_guard lock(shared->mutex);
        shared->latest_progress = report;
        // The window takes the latest report when it gets to it: one event at a time.
        if (shared->progress_pending) return;
        shared->progress_pending = true;
      }
      // post() locks the same mutex, which a thread cannot take twice, so the block above has to
      // end first.
      shared->post([](ScanJob* job) { job->deliver_progress(); });
    });
    shared->post([result = std::move(result)](ScanJob* job) mutable { job->deliver(std::move(result)); });
    // done is set after the result is posted, so deliver may run before it; the thread is then
    // joined by the destructor.
    std::lock_guard lock(shared->mutex);
    shared->done = true;
    shared->done_changed.notify_all();
  });
}

void ScanJob::cancel() {
  // Ignored before start, after the end and when repeated.
  if (!running_ || cancel_requested_) return;
  cancel_requested_ = true;
  shared_->session->cancel();
  // Ends the job from the event loop, not inside this call (a slot may delete the job).
  QMetaObject::invokeMethod(
      this, [this] { deliver(ScanResult{ScanResult::Status::Cancelled, {}, {}, {}, {}}); }, Qt::QueuedConnection);
}

void ScanJob::deliver_progress() {
  ScanProgress report;
  {
    std::lock_guard lock(shared_->mutex);
    report = shared_->latest_progress;
    // Cleared under the same lock that copies the report, so a later report posts a new event and
    // the last one is not lost.
    shared_->progress_pending = false;
  }
  // Emitted outside the lock, since a slot may delete the job and the destructor takes the mutex.
  // Reports still queued when the job has ended are dropped.
  if (running_) emit progress(report);
}

void ScanJob::deliver(ScanResult result) {
  if (ended_) return;  // the job ended by its cancel before the thread's result came, or after
  ended_ = true;
  running_ = false;
  if (cancel_requested_) {
    // Asked to stop: no page, even one that was complete before the cancel came.
    result.status = ScanResult::Status::Cancelled;
    result.page = QImage();
    result.error.clear();
  }
  {
    std::unique_lock lock(shared_->mutex);
    // Joins only a thread that has finished; waiting for one still stopping the device would block
    // the window.
    if (shared_->done) {
      lock.unlock();
      if (shared_->thread.joinable()) shared_->thread.join();
    }
  }
  // Stored before the signal, so a slot can already read result(). No member is used after the
  // emit, because a slot may delete the job.
  result_ = std::move(result);
  switch (result_.status) {
    case ScanResult::Status::Scanned: emit finished(result_.page); break;
    case ScanResult::Status::Failed:
    case ScanResult::Status::NoDocuments: emit failed(result_.error); break;
    case ScanResult::Status::Cancelled: emit cancelled(); break;
  }
}

}  // namespace lexavo
