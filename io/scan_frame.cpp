/*
 * Turns the raw bytes of a scanner's frames into one QImage. begin_frame checks the announced
 * layout and stores it, append gathers bytes in bytes_, and end_frame converts the whole lines: a
 * grey or RGB frame becomes the page by itself, while single-colour frames each fill one channel
 * of a page they share. in_frame_ enforces the order begin, append, end for every frame, and
 * complete_ refuses further frames once the one marked last has ended. The conversions index their
 * buffers without checks of their own, so they rely on the limits tested in begin_frame and
 * end_frame.
 */
#include "io/scan_frame.h"

#include <QColor>
#include <QCoreApplication>
#include <algorithm>
#include <cstring>

namespace lexavo {
namespace {

// Samples per pixel in the incoming bytes, not in the page: a single-colour frame counts 1
// although its page holds three.
int Channels(FrameFormat format) { return format == FrameFormat::Rgb ? 3 : 1; }

bool IsChannel(FrameFormat format) {
  return format == FrameFormat::Red || format == FrameFormat::Green || format == FrameFormat::Blue;
}

// Anything but Red and Green gives 2, so callers must have tested IsChannel first.
int ChannelIndex(FrameFormat format) {
  switch (format) {
    case FrameFormat::Red: return 0;
    case FrameFormat::Green: return 1;
    default: return 2;
  }
}

// Bytes one line needs at least: pixels x channels x depth bits, rounded up to whole bytes.
std::int64_t MinimumBytesPerLine(const FrameParameters& p) {
  // Ten RGB pixels at 1 bit give (10 * 3 * 1 + 7) / 8 = 4 bytes. The 64-bit first factor keeps the
  // product from overflowing int.
  return (std::int64_t{p.pixels_per_line} * Channels(p.format) * p.depth + 7) / 8;
}

// Bytes one line of the page image takes: 1-bit grey stays packed; grey widens to its depth;
// colour (one frame or three) becomes 3 bytes a pixel, or 8 at 16 bits a sample.
std::int64_t PageBytesPerLine(const FrameParameters& p) {
  const std::int64_t width = p.pixels_per_line;
  if (p.format == FrameFormat::Gray) return p.depth == 1 ? (width + 7) / 8 : width * (p.depth / 8);
  return p.depth == 16 ? width * 8 : width * 3;
}

QString Tr(const char* text) { return QCoreApplication::translate("PageAssembler", text); }

bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// Copies instead of casting the pointer, because a line may start at an odd address when
// bytes_per_line is odd.
std::uint16_t Sample16(const std::uint8_t* at) {
  std::uint16_t value;
  std::memcpy(&value, at, sizeof value);  // SANE sends 16-bit samples in the host's byte order
  return value;
}

// The leftmost pixel is the highest bit: index 10 reads byte 1 and shifts it right by 5.
bool Bit(const std::uint8_t* line, std::int64_t index) {
  return (line[index / 8] >> (7 - index % 8)) & 1;
}

}  // namespace

std::int64_t PageAssembler::frame_bytes_expected() const {
  if (!in_frame_ || parameters_.lines < 0) return -1;
  return std::int64_t{parameters_.bytes_per_line} * parameters_.lines;
}

int PageAssembler::frame_lines_received() const {
  if (!in_frame_ || parameters_.bytes_per_line <= 0) return 0;
  return static_cast<int>(received_ / parameters_.bytes_per_line);
}

// channel_page_ is set only when the first colour frame ends, so during that frame its format has
// to tell.
int PageAssembler::frames_expected() const {
  if (channel_page_ || (in_frame_ && IsChannel(parameters_.format))) return 3;
  return 1;
}

// Nothing is stored until every check has passed, so a refused frame leaves the assembler as it
// was.
bool PageAssembler::begin_frame(const FrameParameters& p, QString* error) {
  if (in_frame_) return Fail(error, Tr("The scanner started a frame before ending the last one."));
  if (complete_) return Fail(error, Tr("The scanner sent a frame after the last one."));
  if (frames_ended_ >= kMaxFrames) return Fail(error, Tr("The scanner sent too many frames for one page."));
  if (p.format == FrameFormat::Other) {
    return Fail(error, Tr("The scanner sends frames of a kind this program cannot read (SANE frame format %1).")
                           .arg(p.raw_format));
  }
  if (p.depth != 1 && p.depth != 8 && p.depth != 16) {
    return Fail(error, Tr("The scanner sends %1 bits per sample; only 1, 8 and 16 are understood.").arg(p.depth));
  }
  if (p.pixels_per_line <= 0 || p.pixels_per_line > kMaxSide) {
    return Fail(error, Tr("The scanner announces %1 pixels per line.").arg(p.pixels_per_line));
  }
  // -1 means the length is unknown; the size limits are then applied in append and end_frame.
  if (p.lines == 0 || p.lines < -1 || p.lines > kMaxSide) {
    return Fail(error, Tr("The scanner announces %1 lines.").arg(p.lines));
  }
  const std::int64_t minimum = MinimumBytesPerLine(p);
  // Lines may be padded, but within a limit. The lower bound keeps the conversions from reading
  // past the end of a line.
  if (p.bytes_per_line < minimum || p.bytes_per_line > minimum + kMaxSide) {
    return Fail(error, Tr("The scanner announces %1 bytes per line for %2 pixels.")
                           .arg(p.bytes_per_line)
                           .arg(p.pixels_per_line));
  }
  if (p.lines > 0 && (std::int64_t{p.bytes_per_line} * p.lines > kMaxFrameBytes ||
                      PageBytesPerLine(p) * p.lines > kMaxPageBytes)) {
    return Fail(error, Tr("The scanner announces a page too large to hold."));
  }
  if (IsChannel(p.format)) {
    if (frames_ended_ > 0 && !channel_page_) {
      return Fail(error, Tr("The scanner mixes a colour frame into a finished page."));
    }
    if (channel_page_ && p.depth != channel_depth_) {
      return Fail(error, Tr("The scanner changes the bit depth between colour frames."));
    }
    // end_channel writes into the existing rows, so a wider frame would run past them.
    if (channel_page_ && p.pixels_per_line != page_.width()) {
      return Fail(error, Tr("The scanner changes the line width between colour frames."));
    }
  } else if (channel_page_) {
    return Fail(error, Tr("The scanner mixes a grey or RGB frame into a page of colour frames."));
  }
  parameters_ = p;
  in_frame_ = true;
  bytes_.clear();
  received_ = 0;
  return true;
}

bool PageAssembler::append(const std::uint8_t* data, std::size_t size, QString* error) {
  if (!in_frame_) return Fail(error, Tr("The scanner sent data outside a frame."));
  if (size == 0) return true;
  // With 10 lines of 100 bytes announced and 950 received, room is 50: of an 80-byte chunk 50 are
  // kept and 30 dropped.
  std::int64_t room = kMaxFrameBytes - received_;
  if (parameters_.lines > 0) room = frame_bytes_expected() - received_;
  const std::int64_t taken = std::min<std::int64_t>(room, static_cast<std::int64_t>(size));
  if (taken < static_cast<std::int64_t>(size) && parameters_.lines < 0) {
    return Fail(error, Tr("The scanner sends a page too large to hold."));
  }
  // Surplus data after a full frame counts as success, so the caller can read on to the end of the
  // frame.
  if (taken <= 0) return true;
  bytes_.insert(bytes_.end(), data, data + taken);
  received_ += taken;
  return true;
}

bool PageAssembler::end_frame(QString* error) {
  if (!in_frame_) return Fail(error, Tr("The scanner ended a frame it had not started."));
  // Cleared before the checks below, so the frame is over even when they fail.
  in_frame_ = false;
  std::int64_t rows = received_ / parameters_.bytes_per_line;
  if (parameters_.lines > 0) rows = std::min<std::int64_t>(rows, parameters_.lines);
  // For a frame of unknown length this is the first test of its line count and page size.
  if (rows > kMaxSide || PageBytesPerLine(parameters_) * rows > kMaxPageBytes) {
    return Fail(error, Tr("The scanner sent more lines than a page can hold."));
  }
  if (rows <= 0) return Fail(error, Tr("The scanner sent no image data."));
  const bool ok = IsChannel(parameters_.format) ? end_channel(static_cast<int>(rows), error)
                                                 : end_gray_or_rgb(static_cast<int>(rows), error);
  bytes_.clear();
  bytes_.shrink_to_fit();
  if (!ok) return false;
  ++frames_ended_;
  if (parameters_.last_frame) complete_ = true;
  return true;
}

// Builds the page in a local image and replaces page_ only at the end, so a failed allocation
// leaves the former page in place.
bool PageAssembler::end_gray_or_rgb(int rows, QString* error) {
  const FrameParameters& p = parameters_;
  const int width = p.pixels_per_line;
  QImage::Format format = QImage::Format_Grayscale8;
  if (p.format == FrameFormat::Gray) {
    format = p.depth == 1 ? QImage::Format_Mono : p.depth == 8 ? QImage::Format_Grayscale8 : QImage::Format_Grayscale16;
  } else {
    format = p.depth == 16 ? QImage::Format_RGBX64 : QImage::Format_RGB888;
  }
  QImage image(width, rows, format);
  if (image.isNull()) return Fail(error, Tr("There is not enough memory for the scanned page."));
  if (format == QImage::Format_Mono) image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  // The scanner's padding is left out, since it could be longer than the image's row.
  const std::int64_t copied = MinimumBytesPerLine(p);
  for (int y = 0; y < rows; ++y) {
    const std::uint8_t* in = bytes_.data() + std::int64_t{y} * p.bytes_per_line;
    uchar* out = image.scanLine(y);
    if (p.format == FrameFormat::Gray || p.depth == 8) {
      std::memcpy(out, in, static_cast<std::size_t>(copied));
    } else if (p.depth == 16) {  // RGB, 16 bits a sample
      auto* pixels = reinterpret_cast<QRgba64*>(out);
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* at = in + std::int64_t{x} * 6;
        pixels[x] = QRgba64::fromRgba64(Sample16(at), Sample16(at + 2), Sample16(at + 4), 0xffff);
      }
    } else {  // RGB, 1 bit a sample: three bits a pixel
      for (int x = 0; x < width; ++x) {
        // Samples run on across byte borders: green of pixel 2 is bit 2 * 3 + 1 = 7, the last of
        // the first byte.
        for (int c = 0; c < 3; ++c) out[x * 3 + c] = Bit(in, std::int64_t{x} * 3 + c) ? 255 : 0;
      }
    }
  }
  page_ = std::move(image);
  return true;
}

bool PageAssembler::end_channel(int rows, QString* error) {
  const FrameParameters& p = parameters_;
  const int width = p.pixels_per_line;
  if (!channel_page_) {
    page_ = QImage(width, rows, p.depth == 16 ? QImage::Format_RGBX64 : QImage::Format_RGB888);
    if (page_.isNull()) return Fail(error, Tr("There is not enough memory for the scanned page."));
    // A new QImage is uninitialised. Black zeroes the colours still to come and makes the fourth
    // word of RGBX64 opaque, which the loops below leave alone.
    page_.fill(Qt::black);
    channel_page_ = true;
    channel_depth_ = p.depth;
  } else if (rows < page_.height()) {
    page_ = page_.copy(0, 0, width, rows);  // keep the lines every colour has
  }
  const int channel = ChannelIndex(p.format);
  // After red with 100 lines and green with 98 the page has 98; blue with 100 then fills just
  // those.
  const int height = std::min(rows, page_.height());
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = bytes_.data() + std::int64_t{y} * p.bytes_per_line;
    uchar* out = page_.scanLine(y);
    if (p.depth == 16) {
      auto* pixels = reinterpret_cast<std::uint16_t*>(out);  // RGBX64: R, G, B, X as 16-bit words
      // Four words a pixel: green of pixel 2 goes to word 2 * 4 + 1 = 9.
      for (int x = 0; x < width; ++x) pixels[x * 4 + channel] = Sample16(in + std::int64_t{x} * 2);
    } else if (p.depth == 8) {
      for (int x = 0; x < width; ++x) out[x * 3 + channel] = in[x];
    } else {
      for (int x = 0; x < width; ++x) out[x * 3 + channel] = Bit(in, x) ? 255 : 0;
    }
  }
  return true;
}

}  // namespace lexavo
