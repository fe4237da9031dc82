// Scanner frames into one page image: the one place where the bytes a scanner sends are
// parsed. Every length comes from outside and is checked before it is used.
//
// The page it makes:
// - grey, 1 bit:  QImage::Format_Mono, colour table {white, black}, so that index 1 is black
//                 as in SANE's line art (a set bit is black) and in Qt's own bitmaps;
// - grey, 8 bits: Format_Grayscale8;  grey, 16 bits: Format_Grayscale16;
// - RGB or three single-colour frames (red, green, blue in any order), 1 or 8 bits:
//   Format_RGB888 (1 bit: a set bit is full intensity); 16 bits: Format_RGBX64.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

#include "io/page_bounds.h"
#include "io/scan_backend.h"

namespace lexavo {

class PageAssembler {
 public:
  // Bounds on what a scanner may announce or send for one frame.
  static constexpr int kMaxSide = kMaxPageSide;                 // pixels or lines
  static constexpr std::int64_t kMaxFrameBytes = std::int64_t{1} << 30;
  // The page image grows up to eight times its frame (1-bit colour), so it has a bound too.
  static constexpr std::int64_t kMaxPageBytes = lexavo::kMaxPageBytes;
  static constexpr int kMaxFrames = 8;

  // Checks the frame's layout against the bounds and against the frames before it.
  bool begin_frame(const FrameParameters& parameters, QString* error);
  // Takes bytes of the current frame; bytes past the announced lines are dropped. Fails
  // when a frame of unknown length grows past kMaxFrameBytes.
  bool append(const std::uint8_t* data, std::size_t size, QString* error);
  // Turns the frame's whole lines into the page (a partial last line is dropped).
  bool end_frame(QString* error);

  // True once the frame marked last has ended.
  bool complete() const { return complete_; }
  const QImage& page() const { return page_; }

  // Progress of the current frame. Expected bytes and lines are -1 when not known.
  std::int64_t frame_bytes_received() const { return received_; }
  std::int64_t frame_bytes_expected() const;
  int frame_lines_received() const;
  int frame_lines_expected() const { return in_frame_ ? parameters_.lines : -1; }
  int frame_index() const { return frames_ended_ + (in_frame_ ? 1 : 0); }
  // Frames the page is made of when known from the first frame (1, or 3 for single-colour frames).
  int frames_expected() const;

 private:
  bool end_gray_or_rgb(int rows, QString* error);
  bool end_channel(int rows, QString* error);

  FrameParameters parameters_;
  bool in_frame_ = false;
  bool complete_ = false;
  int frames_ended_ = 0;
  bool channel_page_ = false;  // the page is built from single-colour frames
  int channel_depth_ = 0;
  std::vector<std::uint8_t> bytes_;
  std::int64_t received_ = 0;
  QImage page_;
};

}  // namespace lexavo
