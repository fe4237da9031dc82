// The block compressor of bank files: LZRW1/KH, one hash probe per position, 12-bit
// distances, 4-bit lengths, 16 flags per control word and 4-byte run items. The encoder's
// choices fix the exact bytes of a bank file; the decoder is checked and never reads or
// writes outside a buffer, whatever it is given.
//
// Byte layout of a bank file (.OCR), outermost first. There is no header, magic number,
// version, checksum or end marker: the file is frames up to its last byte.
//
//   Frame
//   | bytes | field                                                                      |
//   |-------|----------------------------------------------------------------------------|
//   | 2     | L, the block's length, LITTLE-endian; the decoder refuses L > 8193         |
//   | L     | one block, holding 4096 bytes of input (the last block 1 to 4096)          |
//   An empty input is no frame at all. A last frame cut short is read as far as it goes;
//   a lone length byte at the end is malformed.
//
//   Block
//   | bytes | field                                                                      |
//   |-------|----------------------------------------------------------------------------|
//   | 1     | flag: 0x80 stored, 0x40 compressed (the decoder: any flag but 0x80)        |
//   | L - 1 | stored: the input, unchanged; compressed: groups up to the block's end     |
//
//   Group (of a compressed block)
//   | bytes | field                                                                      |
//   |-------|----------------------------------------------------------------------------|
//   | 2     | control word, BIG-endian: bits 15 down to 0 tell the group's items in      |
//   |       | order, 0 = literal, 1 = copy or run                                        |
//   | 1-64  | up to 16 items                                                             |
//   The first control word is always bytes 1-2; a later one is written only when a 17th
//   item follows, so a block never ends on a control word (the decoder refuses one that
//   does). Bits no item uses are 0. The compressed form is kept only when it is no longer
//   than the input.
//
//   Items (bits most significant first; multi-byte codes BIG-endian)
//   | item    | bytes | bits                                | output                     |
//   |---------|-------|-------------------------------------|----------------------------|
//   | literal | 1     | vvvvvvvv                            | the byte v                 |
//   | copy    | 2     | dddddddd ddddllll                   | l + 3 bytes (3-18) from d  |
//   |         |       |   d = 1-4095, never back past the   | bytes back, one at a time: |
//   |         |       |   block's first output byte         | d < length repeats them    |
//   | run     | 4     | 00000000 0000rrrr rrrrrrrr vvvvvvvv | r + 16 copies of v         |
//   A zero distance (first 12 bits) marks a run. The encoder writes r = 0-4079 (runs of
//   16-4095 bytes); every run of 16 or more equal bytes is a run item.
//
// The frames' expanded bytes, joined, are the bank stream, laid out at the top of
// bank_file.cpp.
//
// Example: the empty bank is the 7-byte file 05 00 | 80 00 00 00 00, one frame of 5 bytes
// holding a stored block of the count 0.
#pragma once

#include <cstdint>

#include "engine/base/memory_stream.h"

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
