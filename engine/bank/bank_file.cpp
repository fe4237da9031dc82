// The bank file (.OCR): the bank stream below, compressed by BlockCompressor into frames
// (block_compressor.h lays out their bytes). Saving replaces the file atomically; loading
// checks the whole file before it appends the first pattern.
//
//   Bank stream
//   | bytes    | field                                                                   |
//   |----------|-------------------------------------------------------------------------|
//   | 4        | N, the pattern count, signed 32-bit LITTLE-endian; 0 or less: none      |
//   | N * 4117 | N pattern records in the bank's order; a count above the complete       |
//   |          | records held makes the file corrupt; bytes after them are not read      |
//
//   Pattern record (pattern size 64; 21 + size * size bytes, the record holds no size)
//   | offset | bytes | field                                                             |
//   |--------|-------|-------------------------------------------------------------------|
//   | 0      | 1     | character code, one Windows-1252 byte                             |
//   | 1      | 20    | the five zone entries, each signed 32-bit LITTLE-endian           |
//   | 21     | 4096  | raster: 64 rows of 64 grey bytes (0 = ink), top row first,        |
//   |        |       | each row from its leftmost pixel                                  |
//   Whether a pattern is new is not stored: every loaded pattern counts as new. The fifth
//   zone entry (offset 17) is kept but nothing computes or compares it, so shipped banks
//   keep there the number of the family a pattern belongs to (kPartZone in
//   bank/bank_parts.h); it is 0 in a bank without families.
//
// The working streams and the compressor are locals of each operation: they hold nothing
// between operations, the bank stays small and const-correct, and an error part-way frees
// them without any cleanup code.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/bank/block_compressor.h"
#include "engine/bank/pattern.h"
#include "engine/bank/pattern_bank.h"
#include "engine/base/atomic_file.h"
#include "engine/base/memory_stream.h"

namespace lexavo {

namespace {

constexpr std::size_t kZoneBytes = 20;

void PutInt32(std::uint8_t* p, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t GetInt32(const std::uint8_t* p) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

std::runtime_error BankFault(const std::string& name, const std::string& what) {
  return std::runtime_error("Bank file " + name + " " + what);
}

// Whether the stream, from its position on, starts as the bank files this program writes:
// a first frame of 1 to 4097 bytes (a block of at most 4096 bytes, kept compressed only
// when no longer) whose block begins with a compressed or stored flag. Leaves the position.
bool StartsLikeABank(ByteStream& source) {
  const std::int64_t start = source.position();
  std::uint8_t head[3] = {};
  const std::size_t got = source.read(head, sizeof head);
  source.set_position(start);
  const int length = head[0] | head[1] << 8;
  return got == sizeof head && length >= 1 && length <= BlockCompressor::kBlockSize + 1 &&
         (head[2] == BlockCompressor::kCompressed || head[2] == BlockCompressor::kStored);
}

std::string ErrorText(int error) { return std::strerror(error); }

// The whole file in memory; raises "Cannot open file %s: why" when it cannot be opened.
MemoryStream ReadWholeFile(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("Cannot open file " + name + ": " + ErrorText(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = errno;
    ::close(fd);
    const std::string why = S_ISDIR(st.st_mode) ? ErrorText(EISDIR) : st.st_mode != 0 ? "not a regular file" : ErrorText(error);
    throw std::runtime_error("Cannot open file " + name + ": " + why);
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      throw std::runtime_error("Cannot read file " + name + ": " + ErrorText(error));
    }
    if (n == 0) break;  // the file shrank meanwhile; what is there is checked like any file
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return MemoryStream(std::move(bytes));
}

// Where a bank stream expands to: its pattern count, then its records made into patterns
// as the frames arrive, so that the expanded stream (megabytes for a big bank) is never
// held whole. Bytes past the promised patterns are only counted. Written at its end only,
// as decompression writes.
class PatternRecords : public ByteStream {
 public:
  explicit PatternRecords(std::int32_t pattern_size)
      : pattern_size_(pattern_size), record_(static_cast<std::size_t>(Pattern::record_size(pattern_size))) {}

  std::int64_t position() const override { return size_; }
  void set_position(std::int64_t) override { throw std::logic_error("pattern records are written in order"); }
  std::int64_t size() const override { return size_; }
  std::size_t read(void*, std::size_t) override { return 0; }
  void write(const void* buffer, std::size_t count) override {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    size_ += static_cast<std::int64_t>(count);
    while (count > 0) {
      const std::size_t head_left = sizeof head_ - head_filled_;
      if (head_left > 0) {
        const std::size_t n = std::min(count, head_left);
        std::memcpy(head_ + head_filled_, bytes, n);
        head_filled_ += n;
        bytes += n;
        count -= n;
        continue;
      }
      if (static_cast<std::int64_t>(patterns_.size()) >= this->count()) return;
      const std::size_t n = std::min(count, record_.size() - record_filled_);
      std::memcpy(record_.data() + record_filled_, bytes, n);
      record_filled_ += n;
      bytes += n;
      count -= n;
      if (record_filled_ == record_.size()) {
        auto pattern = std::make_shared<Pattern>(pattern_size_);
        pattern->load_from_record(record_.data());
        patterns_.push_back(std::move(pattern));
        record_filled_ = 0;
      }
    }
  }

  // The count the stream promises; 0 until its first four bytes have come.
  std::int32_t count() const { return head_filled_ == sizeof head_ ? GetInt32(head_) : 0; }
  std::vector<std::shared_ptr<Pattern>>& patterns() { return patterns_; }

 private:
  std::int32_t pattern_size_;
  std::int64_t size_ = 0;
  std::uint8_t head_[4] = {};
  std::size_t head_filled_ = 0;
  std::vector<std::uint8_t> record_;
  std::size_t record_filled_ = 0;
  std::vector<std::shared_ptr<Pattern>> patterns_;
};

}  // namespace

// --- Pattern records ---------------------------------------------------------------------

void Pattern::save_to_stream(ByteStream& stream) const {
  stream.write(&char_code, 1);
  std::uint8_t zone_bytes[kZoneBytes];
  for (std::size_t i = 0; i < zones.size(); ++i) PutInt32(zone_bytes + 4 * i, zones[i]);
  stream.write(zone_bytes, sizeof zone_bytes);
  for (std::int32_t y = 0; y < raster.height(); ++y) {
    stream.write(raster.scan_line(y), static_cast<std::size_t>(raster.width()));
  }
}

void Pattern::load_from_stream(ByteStream& stream) {
  std::vector<std::uint8_t> record(static_cast<std::size_t>(record_size(raster.width())));
  stream.read_buffer(record.data(), record.size());
  load_from_record(record.data());
}

void Pattern::load_from_record(const std::uint8_t* record) {
  char_code = record[0];
  for (std::size_t i = 0; i < zones.size(); ++i) zones[i] = GetInt32(record + 1 + 4 * i);
  const std::uint8_t* row = record + 1 + kZoneBytes;
  for (std::int32_t y = 0; y < raster.height(); ++y, row += raster.width())
    std::memcpy(raster.scan_line(y), row, static_cast<std::size_t>(raster.width()));
}

// --- The bank ----------------------------------------------------------------------------

void PatternBank::save_to_compressed_stream(ByteStream& dest) const {
  MemoryStream bank;
  bank.reserve(static_cast<std::size_t>(4 + Pattern::record_size(pattern_size_) * size()));
  std::uint8_t count[4];
  PutInt32(count, size());
  bank.write(count, sizeof count);
  for (const auto& pattern : patterns_) pattern->save_to_stream(bank);
  bank.set_position(0);
  const auto compressor = std::make_unique<BlockCompressor>();
  if (compressor->compress_stream(bank, dest) < 0) throw std::logic_error("bank stream could not be compressed");
}

void PatternBank::load_from_compressed_stream(ByteStream& source, const std::string& name) {
  if (source.position() >= source.size()) throw BankFault(name, "is empty");
  PatternRecords records(pattern_size_);
  {
    const auto compressor = std::make_unique<BlockCompressor>();
    const bool starts_as_bank = StartsLikeABank(source);
    if (compressor->decompress_stream(source, records) < 0) {
      // A file whose very first frame is not one this program writes is some other kind
      // of file, not a damaged bank.
      if (!starts_as_bank) throw BankFault(name, "is not a Lexavo bank");
      throw BankFault(name, "is corrupt: its compressed data is malformed");
    }
  }
  if (records.size() < 4) {
    throw BankFault(name, "is corrupt: it expands to " + std::to_string(records.size()) +
                              " bytes, too few to hold the pattern count");
  }
  const std::int32_t count = records.count();
  if (count <= 0) return;
  const std::int64_t held = (records.size() - 4) / Pattern::record_size(pattern_size_);
  if (count > held) {
    throw BankFault(name, "is truncated or corrupt: it promises " + std::to_string(count) +
                              " patterns but holds only " + std::to_string(held));
  }
  // Every record is there and read aside: append them all with nothing left to fail.
  std::vector<std::shared_ptr<Pattern>>& loaded = records.patterns();
  reserve(patterns_.size() + loaded.size());
  for (auto& pattern : loaded) append_reserved(std::move(pattern));
}

void PatternBank::save_to_file(const std::string& file_name) {
  MemoryStream image;
  save_to_compressed_stream(image);
  WriteFileAtomically(file_name, image.bytes());
}

void PatternBank::load_from_file(const std::string& file_name) {
  MemoryStream image = ReadWholeFile(file_name);
  load_from_compressed_stream(image, file_name);
}

}  // namespace lexavo
