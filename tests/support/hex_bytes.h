// Byte strings in tests, shown as "05 00 80" so a failing comparison reads like a dump.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lexavo {

using Bytes = std::vector<std::uint8_t>;

inline std::string Hex(const Bytes& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ' ';
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

}  // namespace lexavo
