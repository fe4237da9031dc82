#include "engine/bank/block_compressor.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lexavo {

namespace {

constexpr int kMaxDistance = 4095;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 18;
constexpr int kMinRun = 16;
constexpr int kMaxRun = 4095;

std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// How many of the bytes whose difference word is `x` (non-zero) agree, in memory order.
int AgreeingBytes(std::uint64_t x) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::countr_zero(x) / 8;
  } else {
    return std::countl_zero(x) / 8;
  }
}

// The number of equal bytes starting at `p`, at most `limit` (1 or more).
inline int RunLength(const std::uint8_t* p, int limit) {
  int n = 1;
#ifdef __SSE2__
  const __m128i repeated16 = _mm_set1_epi8(static_cast<char>(p[0]));
  while (n + 16 <= limit) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
    const unsigned differ = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, repeated16))) & 0xFFFFu;
    if (differ != 0) return n + std::countr_zero(differ);
    n += 16;
  }
#endif
  const std::uint64_t repeated = 0x0101010101010101ull * p[0];
  while (n + 8 <= limit) {
    const std::uint64_t x = Load64(p + n) ^ repeated;
    if (x != 0) return n + AgreeingBytes(x);
    n += 8;
  }
  while (n < limit && p[n] == p[0]) ++n;
  return n;
}

// The number of leading bytes that agree between `a` and `b`, at most `limit`.
inline int CommonLength(const std::uint8_t* a, const std::uint8_t* b, int limit) {
  int n = 0;
  while (n + 8 <= limit) {
    const std::uint64_t x = Load64(a + n) ^ Load64(b + n);
    if (x != 0) return n + AgreeingBytes(x);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

void Store16(std::uint8_t* p, unsigned value) {
  p[0] = static_cast<std::uint8_t>(value >> 8);
  p[1] = static_cast<std::uint8_t>(value);
}

// Writes `count` (16 or more) copies of `value` at `to`, where `room` bytes may be written.
inline void FillRun(std::uint8_t* to, std::uint8_t value, int count, int room) {
  if (count <= 64 && room >= 64) {
    // Most runs of a bank are short: a fixed 64 bytes of words, the excess overwritten later
    // or beyond the result.
    const std::uint64_t word = 0x0101010101010101ull * value;
    for (int k = 0; k < 64; k += 8) std::memcpy(to + k, &word, 8);
  } else {
    std::memset(to, value, static_cast<std::size_t>(count));
  }
}

// Copies `count` (3 to 18) bytes from `distance` bytes back, one byte at a time in effect, so
// that a distance below the count repeats the latest bytes; `room` bytes may be written.
inline void CopyMatch(std::uint8_t* to, int distance, int count, int room) {
  const std::uint8_t* from = to - distance;
  if (room < 24) {
    for (int i = 0; i < count; ++i) to[i] = from[i];
    return;
  }
  // Up to 24 bytes are written in words; what lands past the copy is overwritten later or
  // lies beyond the result.
  int step = distance;
  if (distance < 8) {
    // The first 8 bytes one at a time; from there on the copy repeats with the period
    // `distance`, so it may read from the smallest multiple of it that is 8 or more back:
    // far enough for words to read only bytes already written.
    for (int i = 0; i < 8; ++i) to[i] = from[i];
    static constexpr int kWordStep[8] = {0, 8, 8, 9, 8, 10, 12, 14};
    step = kWordStep[distance];
  } else {
    std::memcpy(to, from, 8);
  }
  std::memcpy(to + 8, to + 8 - step, 8);
  if (count > 16) std::memcpy(to + 16, to + 16 - step, 8);
}

// Expands one item at `in`, `code` telling a copy or run from a literal. Returns false when
// the item is malformed. kCheckInput = false when the caller knows the item lies inside the
// block.
template <bool kCheckInput>
inline bool ExpandItem(bool code, const std::uint8_t* src, int len, int& in, std::uint8_t* dst, int dst_size,
                       int& out) {
  if (!code) {
    if (out >= dst_size) return false;
    dst[out++] = src[in++];
    return true;
  }
  if (kCheckInput && len - in < 2) return false;
  const int distance = src[in] * 16 + (src[in + 1] >> 4);
  if (distance == 0) {
    if (kCheckInput && len - in < 4) return false;
    const int count = (src[in + 1] << 8 | src[in + 2]) + kMinRun;
    if (count > dst_size - out) return false;
    FillRun(dst + out, src[in + 3], count, dst_size - out);
    out += count;
    in += 4;
  } else {
    const int count = (src[in + 1] & 15) + kMinMatch;
    if (distance > out || count > dst_size - out) return false;
    CopyMatch(dst + out, distance, count, dst_size - out);
    out += count;
    in += 2;
  }
  return true;
}

// find_match over the table `table`; inlined into compress_block.
inline bool ProbeMatch(std::int16_t* table, const std::uint8_t* src, int pos, int len, int& match_len,
                       int& match_pos) {
  // Within 3 bytes of the end no match of 3 can exist, and no later lookup follows in this
  // block, so leaving the table as it is there changes no output.
  if (len - pos < kMinMatch) return false;
  const unsigned h = ((static_cast<unsigned>(src[pos]) << 4 ^ src[pos + 1]) << 4) ^ src[pos + 2];
  const unsigned index = ((h * 40543u) >> 4) & 4095u;
  const int candidate = table[index];
  table[index] = static_cast<std::int16_t>(pos);
  if (candidate == -1 || pos - candidate > kMaxDistance) return false;
  match_len = CommonLength(src + pos, src + candidate, std::min(kMaxMatch, len - pos));
  match_pos = candidate;
  return match_len >= kMinMatch;
}

}  // namespace

bool BlockCompressor::find_match(const std::uint8_t* src, int pos, int len, std::uint16_t& match_len,
                              int& match_pos) {
  int length = 0;
  const bool found = ProbeMatch(hash_table_, src, pos, len, length, match_pos);
  match_len = static_cast<std::uint16_t>(length);
  return found;
}

int BlockCompressor::compress_block(const std::uint8_t* src, std::uint8_t* dst, int len) {
  if (len < 0 || len > kBufferSize - 1) return -1;
  std::memset(hash_table_, 0xFF, sizeof hash_table_);
  dst[0] = kCompressed;
  int control_pos = 1;
  int out = 3;
  int in = 0;
  int items = 0;
  unsigned control = 0;  // only its low 16 bits are stored
  while (in < len && out <= len) {
    if (items == 16) {
      Store16(dst + control_pos, control);
      control_pos = out;
      out += 2;
      items = 0;
    }
    const int run = RunLength(src + in, std::min(kMaxRun, len - in));
    if (run >= kMinRun) {
      dst[out] = 0;
      Store16(dst + out + 1, static_cast<unsigned>(run - kMinRun));
      dst[out + 3] = src[in];
      out += 4;
      in += run;
      control = control << 1 | 1;
    } else {
      int match_len;
      int match_pos;
      if (ProbeMatch(hash_table_, src, in, len, match_len, match_pos)) {
        Store16(dst + out, static_cast<unsigned>((in - match_pos) << 4) + (match_len - kMinMatch));
        out += 2;
        in += match_len;
        control = control << 1 | 1;
      } else {
        dst[out++] = src[in++];
        control <<= 1;
      }
    }
    ++items;
  }
  Store16(dst + control_pos, items == 0 ? 0 : control << (16 - items));
  if (out > len) {
    dst[0] = kStored;
    if (len > 0) std::memcpy(dst + 1, src, static_cast<std::size_t>(len));
    return len + 1;
  }
  return out;
}

int BlockCompressor::decompress_block(const std::uint8_t* src, std::uint8_t* dst, int len, int dst_size) {
  if (len < 1) return -1;
  if (src[0] == kStored) {
    if (len - 1 > dst_size) return -1;
    std::memcpy(dst, src + 1, static_cast<std::size_t>(len - 1));
    return len - 1;
  }
  if (len < 3) return -1;
  unsigned control = static_cast<unsigned>(src[1]) << 8 | src[2];
  int flags = 16;
  int in = 3;
  int out = 0;
  while (in < len) {
    if (flags == 0) {
      // A control word is followed by at least one item.
      if (len - in < 3) return -1;
      control = static_cast<unsigned>(src[in]) << 8 | src[in + 1];
      in += 2;
      flags = 16;
    }
    if (len - in >= 4 * flags) {
      // The group's remaining items lie inside the block whatever they are (4 bytes at
      // most each), and each starts before its end: only the output needs checking.
      for (; flags > 0; --flags, control <<= 1) {
        if (!ExpandItem<false>(control & 0x8000u, src, len, in, dst, dst_size, out)) return -1;
      }
    } else {
      if (!ExpandItem<true>(control & 0x8000u, src, len, in, dst, dst_size, out)) return -1;
      control <<= 1;
      --flags;
    }
  }
  return out;
}

std::int64_t BlockCompressor::compress_stream(ByteStream& source, ByteStream& dest) {
  const std::int64_t start = dest.position();
  while (source.position() < source.size()) {
    const auto read = static_cast<int>(source.read(input_, kBlockSize));
    if (read == 0) break;
    const int block = compress_block(input_, output_, read);
    if (block < 0) return -1;
    const std::uint8_t length[2] = {static_cast<std::uint8_t>(block), static_cast<std::uint8_t>(block >> 8)};
    dest.write(length, 2);
    dest.write(output_, static_cast<std::size_t>(block));
  }
  return dest.position() - start;
}

std::int64_t BlockCompressor::decompress_stream(ByteStream& source, ByteStream& dest) {
  const std::int64_t start = dest.position();
  while (source.position() < source.size()) {
    std::uint8_t length[2];
    if (source.read(length, 2) != 2) return -1;
    const int frame = length[0] | length[1] << 8;
    if (frame > kBufferSize) return -1;
    const auto read = static_cast<int>(source.read(input_, static_cast<std::size_t>(frame)));
    const int expanded = decompress_block(input_, output_, read, kBufferSize);
    if (expanded < 0) return -1;
    dest.write(output_, static_cast<std::size_t>(expanded));
  }
  return dest.position() - start;
}

}  // namespace lexavo
