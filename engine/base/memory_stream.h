// The engine's seekable byte streams: what the block compressor reads and writes and what
// the bank file is built in. Only position, size, read and write are used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lexavo {

class ByteStream {
 public:
  virtual ~ByteStream() = default;

  virtual std::int64_t position() const = 0;
  // A position past the end is allowed: reading there gives nothing, writing fills the gap with 0.
  virtual void set_position(std::int64_t position) = 0;
  virtual std::int64_t size() const = 0;
  // Reads up to `count` bytes at the position and moves past them; returns how many were read.
  virtual std::size_t read(void* buffer, std::size_t count) = 0;
  // Writes all `count` bytes at the position and moves past them, or raises.
  virtual void write(const void* buffer, std::size_t count) = 0;

  // Reads exactly `count` bytes or raises std::runtime_error("Stream read error").
  void read_buffer(void* buffer, std::size_t count);
};

// A stream over bytes in memory. Growing reserves a quarter more than is needed, so a stream
// filled by many small writes ends within about 25% of its size without quadratic copying.
class MemoryStream : public ByteStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::int64_t position() const override { return position_; }
  void set_position(std::int64_t position) override;
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  std::size_t read(void* buffer, std::size_t count) override;
  void write(const void* buffer, std::size_t count) override;

  // Empties the stream and gives its memory back.
  void clear();
  // Makes room for `capacity` bytes in total, so writing up to that size allocates no more.
  void reserve(std::size_t capacity) { bytes_.reserve(capacity); }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
};

}  // namespace lexavo
