// The scanner backend over SANE (Scanner Access Now Easy), the scanner interface of Linux.
//
// SANE keeps one global state per process: sane_init may be in force only once at a time,
// so Load() waits a while (5 seconds unless told otherwise) while another SaneBackend of the
// process has SANE loaded, then gives up with "The scanner is busy with another scan." SANE reads
// SANE_CONFIG_DIR once per process (libsane caches the folder list), but reads dll.conf
// in that folder again at every sane_init.
//
// Cancel() may come from any thread and never calls into SANE itself: it sets a flag and
// signals a wake-up descriptor of its own. When the device offers a select descriptor, the
// reading thread waits on both and wakes at once; otherwise it notices the cancel when its
// blocking sane_read returns (devices send data in small pieces, so that is soon). Either
// way sane_cancel runs on the reading thread.
#pragma once

#include <atomic>
#include <chrono>

#include "io/scan_backend.h"

namespace lexavo {

class SaneBackend : public ScanBackend {
 public:
  // Long enough for a cancelled scan to release SANE on its own thread.
  static constexpr std::chrono::milliseconds kWaitForSane{5000};

  // `wait_for_sane`: how long Load() waits for another SaneBackend to release SANE.
  explicit SaneBackend(std::chrono::milliseconds wait_for_sane = kWaitForSane);
  ~SaneBackend() override;
  SaneBackend(const SaneBackend&) = delete;
  SaneBackend& operator=(const SaneBackend&) = delete;

  bool load(QString* error) override;
  void unload() override;
  bool devices(std::vector<ScanDevice>* devices, QString* error) override;
  bool open(const QString& device, QString* error) override;
  void close() override;
  double set_x_resolution(double dpi) override;
  double set_y_resolution(double dpi) override;
  int set_bits_per_pixel(int bits) override;
  AppliedSettings applied() const override;
  bool use_document_feeder() override;
  ScanStep start(FrameParameters* parameters, QString* error) override;
  ScanStep read(std::uint8_t* buffer, std::size_t capacity, std::size_t* length, QString* error) override;
  void end_scan() override;
  void cancel() override;

 private:
  bool wait_for_data(QString* error);
  void wait_after_empty_read();

  const std::chrono::milliseconds wait_for_sane_;
  bool loaded_ = false;
  // All but cancelled_ and wake_fd_ belong to the thread that scans.
  void* handle_ = nullptr;  // SANE_Handle
  bool scanning_ = false;     // between sane_start and EndScan
  int select_fd_ = -1;        // the device's select descriptor for the current frame, or -1
  std::atomic<bool> cancelled_{false};
  int wake_fd_ = -1;          // eventfd that Cancel() signals
  int empty_reads_ = 0;
  bool at_end_of_frame_ = false;  // the last read() met the end of the frame
};

}  // namespace lexavo
