#include "tools/bmp_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace lexavo {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPaletteSize = 2 * 4;
constexpr std::int32_t kPixelsPerMetre = 11811;  // 300 dots per inch

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

std::vector<std::uint8_t> EncodeBmp1(const GreyRaster& raster) {
  const std::uint32_t width = static_cast<std::uint32_t>(raster.width());
  const std::uint32_t height = static_cast<std::uint32_t>(raster.height());
  const std::uint32_t stride = (width + 31) / 32 * 4;
  const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;
  const std::uint32_t image_size = stride * height;

  std::vector<std::uint8_t> out;
  out.reserve(offset + image_size);
  // BITMAPFILEHEADER
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + image_size);
  Put32(out, 0);  // two reserved words
  Put32(out, offset);
  // BITMAPINFOHEADER: positive height, rows bottom-up
  Put32(out, kInfoHeaderSize);
  Put32(out, width);
  Put32(out, height);
  Put16(out, 1);  // planes
  Put16(out, 1);  // bits per pixel
  Put32(out, 0);  // BI_RGB
  Put32(out, image_size);
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, 2);  // colours used
  Put32(out, 2);  // colours important
  // Palette, blue-green-red-reserved: 0 black, 1 white.
  Put32(out, 0x00000000);
  Put32(out, 0x00FFFFFF);

  for (std::uint32_t y = height; y-- > 0;) {
    const std::uint8_t* row = raster.scan_line(static_cast<std::int32_t>(y));
    const std::size_t start = out.size();
    out.resize(start + stride, 0);
    std::uint8_t* bits = out.data() + start;
    for (std::uint32_t x = 0; x < width; ++x)
      if (row[x] != kInk) bits[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
  }
  return out;
}

[[noreturn]] void Fail(const std::string& path, const std::string& what, int error) {
  std::string message = "cannot write " + path + ": " + what;
  if (error != 0) message += std::string(": ") + std::strerror(error);
  throw std::runtime_error(message);
}

}  // namespace

void WriteBmp1(const GreyRaster& raster, const std::string& path) {
  if (raster.width() <= 0 || raster.height() <= 0) Fail(path, "the image is empty", 0);
  const std::vector<std::uint8_t> bytes = EncodeBmp1(raster);

  // A fresh temporary file beside the target, so that the rename stays on one file system.
  std::string temporary;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0; ++attempt) {
    temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) Fail(path, "cannot create a temporary file beside it", errno);
  }

  const auto abandon = [&](const std::string& what) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    Fail(path, what, error);
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) abandon("write failed");
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) abandon("flush failed");
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) abandon("close failed");
  if (std::rename(temporary.c_str(), path.c_str()) != 0) abandon("rename failed");
}

}  // namespace lexavo
