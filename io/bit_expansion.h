// 1-bit rows expanded into grey rows: each bit becomes the grey of its palette entry. A
// vector form writes 32 pixels a store where the CPU has one; the plain form writes
// eight per table lookup. Both give the same bytes.
#pragma once

#include <array>
#include <cstdint>

namespace lexavo {

class BitExpansion {
 public:
  // `grey_of_0` and `grey_of_1` are the greys of the two palette entries; `msb_first`
  // says that the leftmost pixel of a byte is its top bit.
  BitExpansion(std::uint8_t grey_of_0, std::uint8_t grey_of_1, bool msb_first);

  // Writes `width` pixels to `out` from the (width + 7) / 8 bytes at `in`.
  void expand(const std::uint8_t* in, std::uint8_t* out, std::int32_t width) const;
  void expand_plain(const std::uint8_t* in, std::uint8_t* out, std::int32_t width) const;

 private:
  std::uint8_t grey_of_0_;
  std::uint8_t grey_of_1_;
  bool msb_first_;
  std::array<std::array<std::uint8_t, 8>, 256> eight_of_{};
};

}  // namespace lexavo
