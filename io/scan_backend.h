// The scanner behind a small interface: load the scanner library, list and open a device,
// set its options, start a frame, read it, cancel. SaneBackend (sane_backend.h) is the real
// one; tests may put a fake in its place. One backend object serves one acquisition.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace lexavo {

// A device as the scanner library names it. All strings come from outside the program and
// have been bounded and made printable by the backend.
struct ScanDevice {
  QString name;    // what Open() takes, e.g. "test:0"
  QString vendor;  // e.g. "Noname"
  QString model;   // e.g. "frontend-tester"
  QString type;    // e.g. "virtual device"
  // "test:0 (Noname frontend-tester virtual device)"
  QString label() const;
};

// How one frame's bytes are laid out (SANE's SANE_Parameters, in the program's types).
enum class FrameFormat { Gray, Rgb, Red, Green, Blue, Other };

struct FrameParameters {
  FrameFormat format = FrameFormat::Gray;
  int raw_format = 0;         // the library's own code, for messages about FrameFormat::Other
  bool last_frame = true;
  int bytes_per_line = 0;
  int pixels_per_line = 0;
  int lines = -1;             // -1: not known before the frame ends (hand scanners)
  int depth = 8;              // bits per sample: 1, 8 or 16
};

// What the backend applied when asked for a setting; 0 or an empty mode when the device
// has no such option.
struct AppliedSettings {
  double x_resolution = 0;  // dots per inch
  double y_resolution = 0;
  QString mode;             // the device's own name of the scan mode, e.g. "Lineart"
  int depth = 0;            // bits per sample
};

// The outcome of starting or reading a frame.
enum class ScanStep {
  Ok,         // started; or `length` bytes were read (possibly none, then read again)
  EndOfFrame, // the frame is complete (Read only)
  Cancelled,  // Cancel() was called, or the device reports the scan cancelled
  NoDocuments, // the document feeder is empty (Start only; `error` says so)
  Failed,     // `error` says why
};

class ScanBackend {
 public:
  virtual ~ScanBackend() = default;

  // The source manager: makes the library ready (sane_init) and releases it (sane_exit).
  // Load fails with `error` set when the library cannot start or is in use elsewhere.
  virtual bool load(QString* error) = 0;
  virtual void unload() = 0;

  // The devices the library finds; fails only when it cannot be asked.
  virtual bool devices(std::vector<ScanDevice>* devices, QString* error) = 0;

  // Opens the named device (the backend does not choose a default; ScanSession does).
  virtual bool open(const QString& device, QString* error) = 0;
  virtual void close() = 0;

  // Options of the open device. Each asks for the nearest value the device offers and
  // returns what it applied; 0 when the device has no such option.
  virtual double set_x_resolution(double dpi) = 0;
  virtual double set_y_resolution(double dpi) = 0;
  // Bits per pixel: 1 line art, 8 grey, 16 deep grey, 24 colour, 48 deep colour. Sets the
  // scan mode and the depth; returns the bits per pixel the device will deliver (0: no
  // such options, the device's own setting stands).
  virtual int set_bits_per_pixel(int bits) = 0;
  virtual AppliedSettings applied() const = 0;
  // Sets the scan source to the device's document feeder; false when it has none.
  virtual bool use_document_feeder() = 0;

  // Starts the next frame of the page and reports its layout.
  virtual ScanStep start(FrameParameters* parameters, QString* error) = 0;
  // Reads up to `capacity` bytes of the current frame into `buffer`. Waits without
  // spinning for the device; returns Cancelled soon after Cancel().
  virtual ScanStep read(std::uint8_t* buffer, std::size_t capacity, std::size_t* length,
                          QString* error) = 0;
  // Ends the scan of the current page (after the last frame, after a failure, after a
  // cancel), on the thread that reads.
  virtual void end_scan() = 0;
  // May be called from any thread at any time, also while read() waits, also before Open().
  // Makes the running or next read()/Start() return Cancelled.
  virtual void cancel() = 0;
};

}  // namespace lexavo
