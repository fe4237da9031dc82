// A scanner backend for tests: plays a script of frames and records what it was asked.
#pragma once

#include <QString>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "io/scan_backend.h"

namespace lexavo::test_support {

struct FakeFrame {
  FrameParameters parameters;
  std::vector<std::uint8_t> bytes;
};

// Shared between the test and the backend the session owns.
struct FakeScript {
  // What the backend does.
  QString load_error;                   // non-empty: Load fails with it
  std::vector<ScanDevice> devices{{"fake:0", "Fake", "Flatbed", "flatbed scanner"},
                                  {"fake:1", "Fake", "Feeder", "sheetfed scanner"}};
  QString start_error;                  // non-empty: Start fails with it
  std::vector<FakeFrame> frames;
  std::size_t chunk = 1000;             // bytes per Read
  int hold_after_reads = -1;            // >= 0: after that many reads, wait until Cancel()
  bool hang = false;                    // with hold_after_reads: ignore Cancel(), wait for Release()
  double resolution_step = 1;           // the device's resolutions are multiples of this
  int bits_offered = 1;                 // what SetBitsPerPixel applies
  bool has_feeder = true;               // whether use_document_feeder succeeds
  int feeder_pages = 0;                 // once the feeder is used: Start says it is empty after these

  // What it was asked, in order: "Load", "Devices", "Open fake:0", "X 300", "Y 300",
  // "Bits 1", "Feeder", "Start", "Read", "EndScan", "Close", "Unload", "Cancel".
  std::vector<std::string> calls;
  std::mutex mutex;
  std::condition_variable changed;
  bool cancelled = false;
  int reads = 0;

  void log(std::string call) {
    std::lock_guard lock(mutex);
    calls.push_back(std::move(call));
    changed.notify_all();
  }
  bool called(const std::string& call) {
    std::lock_guard lock(mutex);
    for (const auto& c : calls) {
      if (c == call) return true;
    }
    return false;
  }
  bool released = false;

  // Waits until a Read is held (hold_after_reads).
  void wait_until_held() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return reads > hold_after_reads || cancelled; });
  }
  // Waits until `call` was made; false after `timeout_ms`.
  bool wait_for(const std::string& call, int timeout_ms = 10000) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
      return std::find(calls.begin(), calls.end(), call) != calls.end();
    });
  }
  // Lets a hanging Read go on.
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
};

class FakeScanBackend : public ScanBackend {
 public:
  explicit FakeScanBackend(std::shared_ptr<FakeScript> script) : script_(std::move(script)) {}

  bool load(QString* error) override {
    script_->log("Load");
    if (!script_->load_error.isEmpty()) {
      *error = script_->load_error;
      return false;
    }
    return true;
  }
  void unload() override { script_->log("Unload"); }
  bool devices(std::vector<ScanDevice>* devices, QString*) override {
    script_->log("Devices");
    *devices = script_->devices;
    return true;
  }
  bool open(const QString& device, QString* error) override {
    script_->log("Open " + device.toStdString());
    for (const auto& d : script_->devices) {
      if (d.name == device) return true;
    }
    *error = QStringLiteral("The scanner \"%1\" could not be opened: Invalid argument.").arg(device);
    return false;
  }
  void close() override { script_->log("Close"); }
  double set_x_resolution(double dpi) override {
    script_->log("X " + std::to_string(static_cast<int>(dpi)));
    return applied_.x_resolution = round(dpi);
  }
  double set_y_resolution(double dpi) override {
    script_->log("Y " + std::to_string(static_cast<int>(dpi)));
    return applied_.y_resolution = round(dpi);
  }
  int set_bits_per_pixel(int bits) override {
    script_->log("Bits " + std::to_string(bits));
    applied_.depth = script_->bits_offered;
    applied_.mode = script_->bits_offered == 1 ? QStringLiteral("Lineart") : QStringLiteral("Gray");
    return script_->bits_offered;
  }
  AppliedSettings applied() const override { return applied_; }
  bool use_document_feeder() override {
    script_->log("Feeder");
    feeding_ = script_->has_feeder;
    return feeding_;
  }

  ScanStep start(FrameParameters* parameters, QString* error) override {
    script_->log("Start");
    if (cancelled()) return ScanStep::Cancelled;
    if (!script_->start_error.isEmpty()) {
      *error = script_->start_error;
      return ScanStep::Failed;
    }
    if (feeding_ && fed_ >= script_->feeder_pages) {
      *error = QStringLiteral("Document feeder out of documents");
      return ScanStep::NoDocuments;
    }
    if (frame_ >= script_->frames.size()) {
      *error = QStringLiteral("no more frames");
      return ScanStep::Failed;
    }
    *parameters = script_->frames[frame_].parameters;
    if (parameters->last_frame) ++fed_;
    offset_ = 0;
    return ScanStep::Ok;
  }

  ScanStep read(std::uint8_t* buffer, std::size_t capacity, std::size_t* length, QString*) override {
    *length = 0;
    {
      std::unique_lock lock(script_->mutex);
      script_->calls.push_back("Read");
      const int read_number = script_->reads++;
      script_->changed.notify_all();
      if (script_->hold_after_reads >= 0 && read_number >= script_->hold_after_reads) {
        script_->changed.wait(lock, [&] { return script_->hang ? script_->released : script_->cancelled; });
      }
      if (script_->cancelled) return ScanStep::Cancelled;
    }
    const auto& bytes = script_->frames[frame_].bytes;
    if (offset_ >= bytes.size()) {
      ++frame_;
      return ScanStep::EndOfFrame;
    }
    const std::size_t n = std::min({capacity, script_->chunk, bytes.size() - offset_});
    std::memcpy(buffer, bytes.data() + offset_, n);
    offset_ += n;
    *length = n;
    return ScanStep::Ok;
  }

  void end_scan() override { script_->log("EndScan"); }

  void cancel() override {
    std::lock_guard lock(script_->mutex);
    script_->calls.push_back("Cancel");
    script_->cancelled = true;  // a hanging device takes no notice
    script_->changed.notify_all();
  }

 private:
  bool cancelled() {
    std::lock_guard lock(script_->mutex);
    return script_->cancelled;
  }
  double round(double dpi) const {
    return static_cast<int>(dpi / script_->resolution_step + 0.5) * script_->resolution_step;
  }

  std::shared_ptr<FakeScript> script_;
  AppliedSettings applied_;
  std::size_t frame_ = 0;
  std::size_t offset_ = 0;
  bool feeding_ = false;
  int fed_ = 0;  // pages started from the feeder
};

// A 1-bit grey frame of `width` x `height` pixels, all black (set bits) or all white.
inline FakeFrame MonoFrame(int width, int height, bool black, int lines = -2) {
  FakeFrame frame;
  frame.parameters.format = FrameFormat::Gray;
  frame.parameters.depth = 1;
  frame.parameters.pixels_per_line = width;
  frame.parameters.bytes_per_line = (width + 7) / 8;
  frame.parameters.lines = lines == -2 ? height : lines;
  frame.parameters.last_frame = true;
  frame.bytes.assign(static_cast<std::size_t>(frame.parameters.bytes_per_line) * height, black ? 0xff : 0x00);
  return frame;
}

}  // namespace lexavo::test_support
