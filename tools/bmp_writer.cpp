/*
 * Builds the complete bitmap in memory, then hands it to WriteFileAtomically in one call. Headers,
 * palette and rows are appended to one byte vector in file order, so the order of the Put calls is
 * the file layout. The numbers go through helpers that emit the low byte first whatever the host's
 * byte order.
 */
#include "tools/bmp_writer.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/base/atomic_file.h"

namespace lexavo {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPaletteSize = 2 * 4;
// 300 / 0.0254 is 11811.02, cut to a whole number.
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
  // Rounds the row up to whole 32-bit words: 37 pixels give 68 / 32 = 2 words, 8 bytes.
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

  // The test sees y before the decrement, so the body runs from height - 1 down to 0 although y is
  // unsigned.
  for (std::uint32_t y = height; y-- > 0;) {
    const std::uint8_t* row = raster.scan_line(static_cast<std::int32_t>(y));
    const std::size_t start = out.size();
    // The zero fill already makes every pixel ink and clears the padding, so the loop below sets
    // paper bits only. The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1.
    out.resize(start + stride, 0);
    std::uint8_t* bits = out.data() + start;
    for (std::uint32_t x = 0; x < width; ++x)
      if (row[x] != kInk) bits[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
  }
  return out;
}

}  // namespace

void WriteBmp1(const GreyRaster& raster, const std::string& path) {
  // Must come before encoding, where the casts to unsigned would turn a negative size into a huge
  // one.
  if (raster.width() <= 0 || raster.height() <= 0) {
    throw std::runtime_error("Cannot write file " + path + ": the image is empty");
  }
  WriteFileAtomically(path, EncodeBmp1(raster));
}

}  // namespace lexavo
