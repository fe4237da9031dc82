// The block compressor of bank files: LZRW1/KH, one hash probe per position, 12-bit
// distances, 4-bit lengths, 16 flags per control word and 4-byte run items. The encoder's
// choices fix the exact bytes of a bank file; the decoder is checked and never reads or
// writes outside a buffer, whatever it is given.
#pragma once

#include <cstdint>

#include "memory_stream.h"

namespace lexavo {

class BlockCompressor {
 public:
  // Bytes of source per block (the last block of a stream holds the rest).
  static constexpr int kBlockSize = 4096;
  // Size of each of the two buffers: the largest frame, and the most a frame may expand to.
  static constexpr int kBufferSize = 8193;
  // Flag bytes that begin a block.
  static constexpr std::uint8_t kCompressed = 0x40;
  static constexpr std::uint8_t kStored = 0x80;

  // Compresses the `len` bytes at `src` (0 to kBufferSize - 1) into `dst`, which needs room
  // for len + 6 bytes; returns the block's length, flag included (at most len + 1), or -1
  // for a length outside that range.
  int compress_block(const std::uint8_t* src, std::uint8_t* dst, int len);
  // Expands the `len`-byte block at `src` into `dst`, which holds `dst_size` bytes; returns
  // the number of bytes produced, or -1 when the block is malformed: empty, a control word
  // or an item cut off by the block's end, a copy reaching before the block's output, or
  // an expansion past `dst_size`. Bytes of `dst` past the result may be overwritten (the
  // expander copies in whole words where it has room).
  int decompress_block(const std::uint8_t* src, std::uint8_t* dst, int len, int dst_size);
  // The match finder of compress_block at position `pos` of a block of length `len`: probes
  // the one position the table holds for the hash of the next 3 bytes and records `pos`.
  bool find_match(const std::uint8_t* src, int pos, int len, std::uint16_t& match_len, int& match_pos);

  // Reads `source` from its position to its end and writes frames (a 16-bit little-endian
  // length and a block) at `dest`'s position. Returns the bytes written, or -1.
  std::int64_t compress_stream(ByteStream& source, ByteStream& dest);
  // Reads frames from `source`'s position to its end and writes the expanded bytes at
  // `dest`'s position. Returns the bytes written, or -1 when a frame is malformed (a length
  // above kBufferSize, a final frame with one byte of its length, a malformed block); the
  // bytes of the frames before it stay in `dest`. A frame cut short by the end of `source`
  // is expanded from the bytes that are there.
  std::int64_t decompress_stream(ByteStream& source, ByteStream& dest);

 private:
  // For each hash, the last position of this block at which find_match ran; -1 for none.
  std::int16_t hash_table_[4096];
  std::uint8_t input_[kBufferSize];
  std::uint8_t output_[kBufferSize];
};

}  // namespace lexavo
