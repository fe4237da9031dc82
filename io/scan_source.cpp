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

QString ScanDevice::Label() const {
  const QString details = QStringList{vendor, model, type}.join(u' ').simplified();
  return details.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, details);
}

// --- ScanSession ------------------------------------------------------------------------

ScanSession::ScanSession(std::unique_ptr<ScanBackend> backend) : backend_(std::move(backend)) {}

ScanSession::~ScanSession() {
  CloseSource();
  UnloadSourceManager();
}

bool ScanSession::LoadSourceManager() {
  if (loaded_) return true;
  error_.clear();
  loaded_ = backend_->Load(&error_);
  return loaded_;
}

bool ScanSession::ListSources(std::vector<ScanDevice>* devices) {
  devices->clear();
  if (!loaded_) {
    error_ = Tr("The scanner library is not loaded.");
    return false;
  }
  return backend_->Devices(devices, &error_);
}

bool ScanSession::OpenSource(const QString& device) {
  CloseSource();
  error_.clear();
  if (!loaded_) {
    error_ = Tr("The scanner library is not loaded.");
    return false;
  }
  QString name = device;
  if (name.isEmpty()) {
    std::vector<ScanDevice> devices;
    if (!ListSources(&devices)) return false;
    if (devices.empty()) {
      error_ = NoScannerMessage();
      return false;
    }
    name = devices.front().name;
  }
  if (!backend_->Open(name, &error_)) return false;
  open_ = true;
  device_ = name;
  return true;
}

double ScanSession::SetCurrentXResolution(double dpi) { return open_ ? backend_->SetXResolution(dpi) : 0; }

double ScanSession::SetCurrentYResolution(double dpi) { return open_ ? backend_->SetYResolution(dpi) : 0; }

int ScanSession::SetBitDepth(int bits) { return open_ ? backend_->SetBitsPerPixel(bits) : 0; }

ScanResult ScanSession::Fail(ScanResult result, const QString& error) {
  backend_->EndScan();
  if (cancelled_) return Cancelled();
  error_ = error.isEmpty() ? Tr("The scan failed.") : error;
  result.status = ScanResult::Status::Failed;
  result.error = error_;
  result.page = QImage();
  return result;
}

ScanResult ScanSession::Acquire(const ScanProgressCallback& progress) {
  ScanResult result;
  result.device = device_;
  if (!open_) return Fail(result, Tr("No scanner is open."));
  result.applied = backend_->Applied();

  PageAssembler assembler;
  std::vector<std::uint8_t> buffer(kReadBuffer);
  ScanProgress report;
  auto tell = [&] {
    if (!progress) return;
    report.frame = assembler.FrameIndex();
    report.frames = std::max(assembler.FramesExpected(), report.frame);
    report.bytes = assembler.FrameBytesReceived();
    report.bytes_expected = assembler.FrameBytesExpected();
    report.lines = assembler.FrameLinesReceived();
    report.lines_expected = assembler.FrameLinesExpected();
    progress(report);
  };

  while (!assembler.Complete()) {
    if (cancelled_) return Fail(result, {});
    FrameParameters parameters;
    QString error;
    ScanStep step = backend_->Start(&parameters, &error);
    if (step == ScanStep::Cancelled) return Fail(result, {});
    if (step != ScanStep::Ok) return Fail(result, error);
    if (!assembler.BeginFrame(parameters, &error)) return Fail(result, error);
    tell();
    for (;;) {
      std::size_t length = 0;
      step = backend_->Read(buffer.data(), buffer.size(), &length, &error);
      if (step == ScanStep::EndOfFrame) break;
      if (step == ScanStep::Cancelled) return Fail(result, {});
      if (step != ScanStep::Ok) return Fail(result, error);
      if (length > buffer.size()) return Fail(result, Tr("The scanner sent more than was asked for."));
      if (length == 0) continue;
      if (!assembler.Append(buffer.data(), length, &error)) return Fail(result, error);
      tell();
    }
    if (!assembler.EndFrame(&error)) return Fail(result, error);
  }
  backend_->EndScan();
  // A cancel that came while the last bytes arrived still counts: the caller asked for no page.
  if (cancelled_) return Cancelled();
  result.status = ScanResult::Status::Scanned;
  result.page = assembler.Page();
  return result;
}

void ScanSession::CloseSource() {
  if (!open_) return;
  backend_->Close();
  open_ = false;
}

void ScanSession::UnloadSourceManager() {
  CloseSource();
  if (!loaded_) return;
  backend_->Unload();
  loaded_ = false;
}

void ScanSession::Cancel() {
  cancelled_ = true;
  backend_->Cancel();
}

ScanResult AcquirePage(ScanSession& session, const ScanRequest& request, const ScanProgressCallback& progress) {
  ScanResult result;
  auto give_up = [&] {
    if (session.CancelRequested()) {
      result.status = ScanResult::Status::Cancelled;
    } else {
      result.status = ScanResult::Status::Failed;
      result.error = session.LastError();
    }
    session.UnloadSourceManager();
    return result;
  };
  if (session.CancelRequested() || !session.LoadSourceManager()) return give_up();
  if (session.CancelRequested() || !session.OpenSource(request.device)) return give_up();
  session.SetHideUI(request.hide_ui);
  session.SetCurrentUnits(0);
  session.SetCurrentXResolution(request.resolution);
  session.SetCurrentYResolution(request.resolution);
  session.SetBitDepth(request.bit_depth);
  result = session.Acquire(progress);
  session.CloseSource();
  session.UnloadSourceManager();
  return result;
}

// --- ScanSource -------------------------------------------------------------------------

bool ScanSource::ListSources(std::vector<ScanDevice>* devices, QString* error) const {
  devices->clear();
  ScanSession session(factory_());
  if (!session.LoadSourceManager() || !session.ListSources(devices)) {
    *error = session.LastError();
    return false;
  }
  return true;
}

std::unique_ptr<ScanSession> ScanSource::NewSession() const { return std::make_unique<ScanSession>(factory_()); }

ScanRequest ScanSource::WithSelectedSource(ScanRequest request) const {
  if (request.device.isEmpty()) request.device = selected_;
  return request;
}

ScanResult ScanSource::AcquirePage(const ScanRequest& request, const ScanProgressCallback& progress) const {
  ScanSession session(factory_());
  return lexavo::AcquirePage(session, WithSelectedSource(request), progress);
}

std::unique_ptr<ScanJob> ScanSource::NewJob(const ScanRequest& request) const {
  return std::make_unique<ScanJob>(NewSession(), WithSelectedSource(request));
}

// --- ScanJob ----------------------------------------------------------------------------

namespace {
constexpr auto kThreadEndWait = std::chrono::seconds(5);
}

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
  void Post(Call call) {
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
  if (!shared_->thread.joinable()) return;
  shared_->session->Cancel();
  std::unique_lock lock(shared_->mutex);
  if (shared_->done_changed.wait_for(lock, kThreadEndWait, [&] { return shared_->done; })) {
    lock.unlock();
    shared_->thread.join();
  } else {
    shared_->thread.detach();  // it keeps `shared_` alive for as long as it runs
  }
}

void ScanJob::Start() {
  if (running_ || ended_ || shared_->thread.joinable()) return;
  running_ = true;
  shared_->thread = std::thread([shared = shared_] {
    ScanResult result = AcquirePage(*shared->session, shared->request, [&shared](const ScanProgress& report) {
      {
        std::lock_guard lock(shared->mutex);
        shared->latest_progress = report;
        // The window takes the latest report when it gets to it: one event at a time.
        if (shared->progress_pending) return;
        shared->progress_pending = true;
      }
      shared->Post([](ScanJob* job) { job->DeliverProgress(); });
    });
    shared->Post([result = std::move(result)](ScanJob* job) mutable { job->Deliver(std::move(result)); });
    std::lock_guard lock(shared->mutex);
    shared->done = true;
    shared->done_changed.notify_all();
  });
}

void ScanJob::Cancel() {
  if (!running_ || cancel_requested_) return;
  cancel_requested_ = true;
  shared_->session->Cancel();
  // Ends the job from the event loop, not inside this call (a slot may delete the job).
  QMetaObject::invokeMethod(
      this, [this] { Deliver(ScanResult{ScanResult::Status::Cancelled, {}, {}, {}, {}}); }, Qt::QueuedConnection);
}

void ScanJob::DeliverProgress() {
  ScanProgress report;
  {
    std::lock_guard lock(shared_->mutex);
    report = shared_->latest_progress;
    shared_->progress_pending = false;
  }
  if (running_) emit progress(report);
}

void ScanJob::Deliver(ScanResult result) {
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
    if (shared_->done) {
      lock.unlock();
      if (shared_->thread.joinable()) shared_->thread.join();
    }
  }
  result_ = std::move(result);
  switch (result_.status) {
    case ScanResult::Status::Scanned: emit finished(result_.page); break;
    case ScanResult::Status::Failed: emit failed(result_.error); break;
    case ScanResult::Status::Cancelled: emit cancelled(); break;
  }
}

}  // namespace lexavo
