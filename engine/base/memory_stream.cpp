/*
 * Keeps a seekable stream in a byte vector, with one position shared by reads and writes. Seeking
 * leaves the size alone; a gap is made only when a write lands past the end.
 */
#include "engine/base/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace lexavo {

void ByteStream::read_buffer(void* buffer, std::size_t count) {
  if (read(buffer, count) != count) throw std::runtime_error("Stream read error");
}

void MemoryStream::set_position(std::int64_t position) {
  if (position < 0) throw std::invalid_argument("negative stream position");
  position_ = position;
}

std::size_t MemoryStream::read(void* buffer, std::size_t count) {
  const auto size = static_cast<std::int64_t>(bytes_.size());
  // Must precede the subtraction below, which would turn negative past the end and wrap to a huge
  // count.
  if (position_ >= size || count == 0) return 0;
  const std::size_t n = std::min(count, static_cast<std::size_t>(size - position_));
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += static_cast<std::int64_t>(n);
  return n;
}

void MemoryStream::write(const void* buffer, std::size_t count) {
  if (count == 0) return;
  const auto start = static_cast<std::size_t>(position_);
  const std::size_t end = start + count;
  if (end > bytes_.size()) {
    const std::size_t capacity = bytes_.capacity();
    // A full 100000-byte buffer grows to 125000; below 16384 the step is 4096.
    if (end > capacity) bytes_.reserve(std::max(end, capacity + std::max<std::size_t>(capacity / 4, 4096)));
    bytes_.resize(end);
  }
  std::memcpy(bytes_.data() + start, buffer, count);
  position_ = static_cast<std::int64_t>(end);
}

void MemoryStream::clear() {
  // The swap frees the memory, which the vector's own clear() would keep.
  std::vector<std::uint8_t>().swap(bytes_);
  position_ = 0;
}

}  // namespace lexavo
