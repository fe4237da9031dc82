// libFuzzer target of the scanner frame parser (io/scan_frame.cpp): what a scanner announces
// and sends, in any order, can fail but never read or write outside a buffer. A page that
// ends has the layout scan_frame.h promises, and a grey frame's bytes are its pixels.
//
// The input is a list of operations, each starting with one byte (its value modulo 4):
//   0 BeginFrame: format (byte, modulo 6: gray, RGB, red, green, blue, other), flags (byte:
//     bit 0 last frame, bit 1 raw numbers), depth (byte: 0, 1, 2 mean 1, 8, 16 bits, any
//     other is taken as it is); then with raw numbers pixels per line, bytes per line and
//     lines as 32-bit little-endian integers, else pixels per line (16-bit, 0 to 65535),
//     bytes per line as the least a line needs plus a signed byte, and lines (signed 16-bit).
//   1 Append: a length (16-bit little-endian) and as many bytes (fewer when the input ends).
//   2 EndFrame.
//   3 Asks for the progress figures.
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "io/scan_frame.h"

namespace {

using lexavo::FrameFormat;
using lexavo::FrameParameters;
using lexavo::PageAssembler;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint32_t unsigned_value(int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint32_t{byte()} << (8 * i);
    return value;
  }
  // Up to `wanted` bytes from the input.
  std::size_t take(std::size_t wanted, const std::uint8_t** bytes) {
    const std::size_t length = std::min(wanted, size_ - std::min(at_, size_));
    *bytes = data_ + at_;
    at_ += length;
    return length;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

FrameParameters ReadParameters(Input& in) {
  static constexpr FrameFormat kFormats[] = {FrameFormat::Gray, FrameFormat::Rgb,  FrameFormat::Red,
                                             FrameFormat::Green, FrameFormat::Blue, FrameFormat::Other};
  FrameParameters p;
  p.format = kFormats[in.byte() % 6];
  p.raw_format = 7;
  const std::uint8_t flags = in.byte();
  p.last_frame = flags & 1;
  const std::uint8_t depth = in.byte();
  p.depth = depth == 0 ? 1 : depth == 1 ? 8 : depth == 2 ? 16 : depth;
  if (flags & 2) {
    p.pixels_per_line = static_cast<std::int32_t>(in.unsigned_value(4));
    p.bytes_per_line = static_cast<std::int32_t>(in.unsigned_value(4));
    p.lines = static_cast<std::int32_t>(in.unsigned_value(4));
  } else {
    p.pixels_per_line = static_cast<int>(in.unsigned_value(2));
    const int channels = p.format == FrameFormat::Rgb ? 3 : 1;
    const std::int64_t least = (std::int64_t{p.pixels_per_line} * channels * p.depth + 7) / 8;
    p.bytes_per_line = static_cast<int>(least + static_cast<std::int8_t>(in.byte()));
    p.lines = static_cast<std::int16_t>(in.unsigned_value(2));
  }
  return p;
}

// The page of a single grey frame holds the frame's bytes, line by line.
void CheckGreyPage(const QImage& page, const FrameParameters& p, const std::vector<std::uint8_t>& sent) {
  for (int y = 0; y < page.height(); ++y) {
    const std::uint8_t* line = sent.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.bytes_per_line);
    if (p.depth == 1) {
      for (int x = 0; x < page.width(); ++x) {
        const int bit = (line[x / 8] >> (7 - x % 8)) & 1;
        if (page.pixelIndex(x, y) != bit) std::abort();
      }
    } else {
      const std::size_t length = static_cast<std::size_t>(page.width()) * static_cast<std::size_t>(p.depth / 8);
      if (std::memcmp(page.constScanLine(y), line, length) != 0) std::abort();
    }
  }
}

void CheckPageLayout(const QImage& page, const FrameParameters& frame) {
  if (page.isNull() || page.width() != frame.pixels_per_line) std::abort();
  const bool grey = frame.format == FrameFormat::Gray;
  QImage::Format expected = QImage::Format_RGB888;
  if (grey) {
    expected = frame.depth == 1 ? QImage::Format_Mono : frame.depth == 8 ? QImage::Format_Grayscale8
                                                                         : QImage::Format_Grayscale16;
  } else if (frame.depth == 16) {
    expected = QImage::Format_RGBX64;
  }
  if (page.format() != expected) std::abort();
  if (expected == QImage::Format_Mono && (page.color(0) != qRgb(255, 255, 255) || page.color(1) != qRgb(0, 0, 0))) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  PageAssembler assembler;
  FrameParameters current;
  FrameParameters page_frame;  // the frame whose layout the page has
  bool in_frame = false;
  bool colour_frame_ended = false;  // the page is made of single-colour frames
  std::vector<std::uint8_t> sent;  // what the current frame took, as the assembler keeps it
  QString error;
  while (!in.empty()) {
    switch (in.byte() % 4) {
      case 0: {
        const FrameParameters p = ReadParameters(in);
        error.clear();
        if (assembler.begin_frame(p, &error)) {
          if (in_frame) std::abort();  // a frame inside a frame
          current = p;
          if (!colour_frame_ended) page_frame = p;
          in_frame = true;
          sent.clear();
        } else if (error.isEmpty()) {
          std::abort();
        }
        break;
      }
      case 1: {
        const std::uint8_t* bytes = nullptr;
        const std::size_t length = in.take(in.unsigned_value(2), &bytes);
        const std::int64_t before = assembler.frame_bytes_received();
        error.clear();
        if (assembler.append(bytes, length, &error)) {
          const std::int64_t taken = assembler.frame_bytes_received() - before;
          if (taken < 0 || taken > static_cast<std::int64_t>(length)) std::abort();
          if (in_frame) sent.insert(sent.end(), bytes, bytes + taken);
        } else if (error.isEmpty()) {
          std::abort();
        }
        break;
      }
      case 2: {
        error.clear();
        if (assembler.end_frame(&error)) {
          if (!in_frame) std::abort();
          if (current.format != FrameFormat::Gray && current.format != FrameFormat::Rgb) colour_frame_ended = true;
          CheckPageLayout(assembler.page(), page_frame);
          if (current.format == FrameFormat::Gray) CheckGreyPage(assembler.page(), current, sent);
        } else if (error.isEmpty()) {
          std::abort();
        }
        in_frame = false;
        break;
      }
      default: {
        const std::int64_t expected = assembler.frame_bytes_expected();
        if (expected >= 0 && assembler.frame_bytes_received() > expected) std::abort();
        if (assembler.frame_lines_received() < 0 || assembler.frame_index() < 0) std::abort();
        if (assembler.frames_expected() != 1 && assembler.frames_expected() != 3) std::abort();
        break;
      }
    }
  }
  return 0;
}
