/*
 * Tests the block coder and its framed stream form against worked bytes, against a plain second
 * implementation and against damaged input. A compressed block is a flag byte followed by groups
 * of up to 16 items, each group led by a big-endian control word whose bits, from the top, tell
 * literals (0) from copies and runs (1). A stored block is the flag 80 and the raw bytes. Streams
 * cut the source into blocks of 4096 bytes and put a little-endian length before each.
 * ReferenceCoder and ReferenceDecompress define the expected result for random input, so a change
 * to the format has to be made there as well as in the worked examples.
 */
#include "engine/bank/block_compressor.h"

#include <gtest/gtest.h>

#include "tests/support/hex_bytes.h"

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace lexavo {
namespace {


Bytes Repeat(const Bytes& part, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Both ends are included. The counter is an int because a byte counter would wrap at 255 and
// Range(0, 255) would not end.
Bytes Range(std::uint8_t first, std::uint8_t last) {
  Bytes out;
  for (int b = first; b <= last; ++b) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

// The compressor is 24 KB; keep it off the test's stack.
std::unique_ptr<BlockCompressor> NewCompressor() { return std::make_unique<BlockCompressor>(); }

// The output gets six spare bytes: an item may still start when the output is as long as the
// input, and it can add a control word (2) and a run item (4). The result is cut to the returned
// length.
Bytes CompressBlock(const Bytes& block) {
  auto fc = NewCompressor();
  Bytes out(block.size() + 6);
  const int n = fc->compress_block(block.data(), out.data(), static_cast<int>(block.size()));
  EXPECT_GE(n, 1);
  // A negative return has already failed the check above; clamping it keeps the conversion from
  // asking for an enormous size.
  out.resize(static_cast<std::size_t>(std::max(n, 0)));
  return out;
}

// The expansion of a block, or {-1} as the only element's stand-in via `ok`.
Bytes DecompressBlock(const Bytes& block, bool& ok) {
  auto fc = NewCompressor();
  // The block in a heap buffer of its exact size, so that ASan sees any read past its end.
  auto src = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(block.size(), 1));
  std::copy(block.begin(), block.end(), src.get());
  Bytes out(BlockCompressor::kBufferSize);
  const int n = fc->decompress_block(src.get(), out.data(), static_cast<int>(block.size()), BlockCompressor::kBufferSize);
  // A negative return means a malformed block. Zero is a valid length, so an empty result alone
  // does not tell failure from an empty expansion.
  ok = n >= 0;
  out.resize(ok ? static_cast<std::size_t>(n) : 0);
  return out;
}

// Keeps the return value beside the bytes written, because a failed expansion returns -1 and may
// still have written earlier frames.
struct StreamResult {
  std::int64_t returned;
  Bytes bytes;
};

StreamResult CompressStream(const Bytes& source) {
  auto fc = NewCompressor();
  MemoryStream in(source);
  MemoryStream out;
  const std::int64_t r = fc->compress_stream(in, out);
  return {r, out.bytes()};
}

StreamResult DecompressStream(const Bytes& source) {
  auto fc = NewCompressor();
  MemoryStream in(source);
  MemoryStream out;
  const std::int64_t r = fc->decompress_stream(in, out);
  return {r, out.bytes()};
}

// --- The coder's rules, written as plainly as they can be stated -----------------------------
// The optimised coder must give the same bytes for every input.

struct ReferenceCoder {
  // The latest position seen for each hash, or -1 for none. Blocks go up to 8192 bytes, so a
  // position fits 16 bits.
  std::int16_t table[4096];

  // Looks at one earlier position, the last one stored under the same hash, and does not search
  // further for a longer match. It reports success from three equal bytes on. match_pos and
  // match_len may be changed even when it returns false, so callers must go by the result.
  bool find_match(const Bytes& s, int pos, int len, int& match_len, int& match_pos) {
    const unsigned b0 = s[pos];
    // Bytes past the end count as zero in the hash, so the last two positions can be looked up
    // without reading outside the block.
    const unsigned b1 = pos + 1 < len ? s[pos + 1] : 0;
    const unsigned b2 = pos + 2 < len ? s[pos + 2] : 0;
    const unsigned h = ((b0 << 4) ^ b1) << 4 ^ b2;
    // Different byte triples can share an index. That costs at most a missed match, because the
    // bytes themselves are compared below.
    const unsigned index = ((h * 40543u) >> 4) & 4095u;
    const int e = table[index];
    bool found = false;
    // A copy has 12 bits for its distance, so 4095 is the farthest position it can reach back to.
    if (e != -1 && pos - e <= 4095) {
      match_pos = e;
      match_len = 0;
      while (match_len < 18 && pos + match_len < len && s[pos + match_len] == s[e + match_len]) ++match_len;
      found = match_len >= 3;
    }
    // Stored whether or not a match was found, and after the old entry was read, so later lookups
    // find the nearest of the probed positions.
    table[index] = static_cast<std::int16_t>(pos);
    return found;
  }

  Bytes compress_block(const Bytes& s) {
    const int len = static_cast<int>(s.size());
    // Each block starts from an empty table; positions of an earlier block would refer to bytes
    // the expander does not have.
    for (auto& entry : table) entry = -1;
    Bytes d(s.size() + 6);
    d[0] = 64;
    // Bytes 1 and 2 are reserved for the first control word, which is filled in once its items are
    // known, so items start at 3.
    int control_pos = 1, out = 3, in = 0, items = 0;
    std::uint16_t control = 0;
    // Stops as soon as the output is longer than the input, since the block will then be stored
    // and further items would be wasted.
    while (in < len && out <= len) {
      // A new control word is opened when a seventeenth item is about to be written, not right
      // after the sixteenth. A block of exactly 16 items therefore has no empty word at its end,
      // which the expander would refuse.
      if (items == 16) {
        d[control_pos] = control >> 8;
        d[control_pos + 1] = control & 255;
        control_pos = out;
        out += 2;
        items = 0;
      }
      int run = 1;
      while (run < 4095 && in + run < len && s[in + run] == s[in]) ++run;
      int match_len = 0, match_pos = 0;
      // A run is tried before a match and wins from 16 bytes on. Positions covered by a run are
      // not entered in the table, nor are those inside a copy.
      if (run >= 16) {
        // A run starts with a zero byte and a zero high nibble, which reads as copy distance 0 and
        // so cannot be mistaken for a copy. Twenty bytes 61 become 00 00 04 61, and the longest
        // run, 4095, stores 4079 as 0F EF.
        d[out] = 0;
        d[out + 1] = (run - 16) >> 8;
        d[out + 2] = (run - 16) & 255;
        d[out + 3] = s[in];
        out += 4;
        in += run;
        control = static_cast<std::uint16_t>(control * 2 + 1);
      } else if (find_match(s, in, len, match_len, match_pos)) {
        // The distance takes the upper 12 bits and length - 3 the lower 4, so 18 is the longest
        // copy. Distance 3 with length 12 gives 0x30 + 9 = 0x39.
        const int code = ((in - match_pos) << 4) + (match_len - 3);
        d[out] = code >> 8;
        d[out + 1] = code & 255;
        out += 2;
        in += match_len;
        control = static_cast<std::uint16_t>(control * 2 + 1);
      } else {
        d[out++] = s[in++];
        control = static_cast<std::uint16_t>(control * 2);
      }
      ++items;
    }
    // Moves the bits of an incomplete group to the top, where the expander starts reading: a
    // literal and a copy give binary 01, shifted by 14 to 0x4000. The item count is zero just when
    // the loop did not run, that is for fewer than three bytes.
    control = items == 0 ? 0 : static_cast<std::uint16_t>(control << (16 - items));
    d[control_pos] = control >> 8;
    d[control_pos + 1] = control & 255;
    // Storing needs a strictly longer output. Six bytes 61 pack into six bytes and stay
    // compressed, though storing would take seven.
    if (out > len) {
      d[0] = 128;
      std::copy(s.begin(), s.end(), d.begin() + 1);
      d.resize(s.size() + 1);
    } else {
      d.resize(static_cast<std::size_t>(out));
    }
    return d;
  }
};

// The format's expansion, one byte at a time, with the checks of the block routine: nullopt
// where the block is malformed.
std::optional<Bytes> ReferenceDecompress(const Bytes& b, std::size_t capacity) {
  const std::size_t n = b.size();
  // Without a flag byte there is no block. This differs from a lone 80, which is valid and expands
  // to nothing.
  if (n == 0) return std::nullopt;
  if (b[0] == 128) {
    if (n - 1 > capacity) return std::nullopt;
    return Bytes(b.begin() + 1, b.end());
  }
  if (n < 3) return std::nullopt;
  Bytes out;
  unsigned control = b[1] << 8 | b[2];
  int flags = 16;
  std::size_t in = 3;
  while (in < n) {
    if (flags == 0) {
      // A control word needs at least one item byte behind it, hence >= rather than >. The first
      // control word is exempt: three bytes with no item expand to nothing.
      if (in + 2 >= n) return std::nullopt;
      control = b[in] << 8 | b[in + 1];
      in += 2;
      flags = 16;
    }
    if ((control & 0x8000) == 0) {
      out.push_back(b[in++]);
    } else {
      if (in + 2 > n) return std::nullopt;
      // The 12-bit distance spans the first byte and the high nibble of the second: 01 0D gives 1
      // * 16 + 0 = 16, and the low nibble D means length 13 + 3 = 16.
      const std::size_t d = b[in] * 16u + (b[in + 1] >> 4);
      if (d == 0) {
        if (in + 4 > n) return std::nullopt;
        // Distance 0 leaves 12 bits for the length, so a run in the input can reach 4095 + 16 =
        // 4111 bytes, more than the compressor itself writes.
        const std::size_t r = (b[in + 1] << 8 | b[in + 2]) + 16u;
        for (std::size_t i = 0; i < r; ++i) out.push_back(b[in + 3]);
        in += 4;
      } else {
        if (d > out.size()) return std::nullopt;
        // The output grows with each byte, so the source moves along and may run into bytes this
        // copy has just written. With distance 1 the last byte is repeated, which is how 61 00 12
        // becomes six bytes 61.
        for (int i = 0; i < (b[in + 1] & 15) + 3; ++i) out.push_back(out[out.size() - d]);
        in += 2;
      }
    }
    // Checked after each item; the vector can grow past the capacity by one item before the block
    // is refused.
    if (out.size() > capacity) return std::nullopt;
    control <<= 1;
    --flags;
  }
  return out;
}

Bytes ReferenceCompress(const Bytes& block) {
  auto coder = std::make_unique<ReferenceCoder>();
  return coder->compress_block(block);
}

// --- Worked examples ----------------------------------------------------------------------

TEST(BlockCompressor, WorkedBlockExamples) {
  const Bytes abc = {0x61, 0x62, 0x63};
  const Bytes letters = Range(0x41, 0x50);
  struct Case {
    const char* what;
    Bytes input;
    Bytes output;
  };
  // In the abc example, three literals and a copy make the bits 0001, hence control word 10 00.
  // The two runs around the threshold show the switch: 15 bytes take a literal and a copy, 0x10 +
  // (14 - 3) = 0x1B, while 16 take a run item with length 0.
  const Case cases[] = {
      {"abc: stored", abc, {0x80, 0x61, 0x62, 0x63}},
      {"six 61: compressed form as long as the block stands", Bytes(6, 0x61), {0x40, 0x40, 0x00, 0x61, 0x00, 0x12}},
      {"abc five times", Repeat(abc, 5), {0x40, 0x10, 0x00, 0x61, 0x62, 0x63, 0x00, 0x39}},
      {"twenty 61: one run item", Bytes(20, 0x61), {0x40, 0x80, 0x00, 0x00, 0x00, 0x04, 0x61}},
      {"41..50 twice: second control word",
       Repeat(letters, 2),
       Concat({{0x40, 0x00, 0x00}, letters, {0x80, 0x00, 0x01, 0x0D}})},
      {"4096 equal bytes: run of 4095 then a literal", Bytes(4096, 0x5A),
       {0x40, 0x80, 0x00, 0x00, 0x0F, 0xEF, 0x5A, 0x5A}},
      {"15-byte run: literal and copy of 14", Bytes(15, 0x61), {0x40, 0x40, 0x00, 0x61, 0x00, 0x1B}},
      {"16-byte run: run item", Bytes(16, 0x61), {0x40, 0x80, 0x00, 0x00, 0x00, 0x00, 0x61}},
      {"empty block: stored flag only", {}, {0x80}},
      {"one byte", {0x78}, {0x80, 0x78}},
      {"three equal bytes: stored", Bytes(3, 0x61), {0x80, 0x61, 0x61, 0x61}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(CompressBlock(c.input)), Hex(c.output)) << c.what;
    // The reference coder is held to the same worked bytes, so a mistake shared with the real
    // coder cannot pass unseen in these cases.
    EXPECT_EQ(Hex(ReferenceCompress(c.input)), Hex(c.output)) << c.what << " (reference coder)";
    bool ok = false;
    EXPECT_EQ(DecompressBlock(c.output, ok), c.input) << c.what;
    EXPECT_TRUE(ok) << c.what;
  }
}

TEST(BlockCompressor, WorkedStreamExamples) {
  struct Case {
    const char* what;
    Bytes input;
    Bytes output;
  };
  // In the last case 5000 bytes split into 4096 and 904. The first block is a run of 4095 and a
  // literal, since a run stops one short of a full block; the second is one run with 904 - 16 =
  // 888 = 0x378.
  const Case cases[] = {
      {"empty source: no frames", {}, {}},
      {"single byte 78", {0x78}, {0x02, 0x00, 0x80, 0x78}},
      {"5000 bytes FE: two frames", Bytes(5000, 0xFE),
       {0x08, 0x00, 0x40, 0x80, 0x00, 0x00, 0x0F, 0xEF, 0xFE, 0xFE,  //
        0x07, 0x00, 0x40, 0x80, 0x00, 0x00, 0x03, 0x78, 0xFE}},
  };
  for (const Case& c : cases) {
    const StreamResult packed = CompressStream(c.input);
    EXPECT_EQ(Hex(packed.bytes), Hex(c.output)) << c.what;
    EXPECT_EQ(packed.returned, static_cast<std::int64_t>(c.output.size())) << c.what;
    const StreamResult unpacked = DecompressStream(c.output);
    EXPECT_EQ(unpacked.bytes, c.input) << c.what;
    EXPECT_EQ(unpacked.returned, static_cast<std::int64_t>(c.input.size())) << c.what;
  }
}

// 16 distinct literals fill the first group exactly: no second control word.
TEST(BlockCompressor, SixteenItemsKeepOneControlWordAndTheSeventeenthStartsAnother) {
  const Bytes sixteen = Range(0x41, 0x50);
  // After 16 literals the first copy takes the maximum of 18 bytes at distance 16, overlapping its
  // own output. The second takes the 14 bytes left over, so the second group has two copies and
  // its control word is C0 00.
  Bytes out = CompressBlock(Concat({sixteen, sixteen, sixteen}));
  // Sixteen literals, control word, then copies.
  ASSERT_GE(out.size(), 19u + 2);
  EXPECT_EQ(out[1], 0x00);
  EXPECT_EQ(out[2], 0x00);
  EXPECT_EQ(Bytes(out.begin() + 3, out.begin() + 19), sixteen);
  EXPECT_EQ(out[19], 0xC0);  // the second group's control word: two copies
  EXPECT_EQ(out[20], 0x00);

  // A block of exactly 16 items ends with its 16th item and carries a single control word:
  // 17 distinct bytes would be 17 items, so use 15 literals and one run.
  const Bytes items16 = Concat({Range(0x41, 0x4F), Bytes(20, 0x7A)});
  // The sixteenth item is the run, so the lowest bit of the control word is set, and the block
  // ends right after it.
  const Bytes expect16 = Concat({{0x40, 0x00, 0x01}, Range(0x41, 0x4F), {0x00, 0x00, 0x04, 0x7A}});
  EXPECT_EQ(Hex(CompressBlock(items16)), Hex(expect16));
}

TEST(BlockCompressor, StoredBlockOfLengthOneExpandsToNothing) {
  bool ok = false;
  EXPECT_TRUE(DecompressBlock({0x80}, ok).empty());
  EXPECT_TRUE(ok);
  EXPECT_EQ(DecompressStream({0x01, 0x00, 0x80}).returned, 0);
}

TEST(BlockCompressor, AnyFlagOtherThanStoredIsCompressed) {
  bool ok = false;
  // The same items as the worked example of six bytes 61, with flag 00 in place of 40.
  EXPECT_EQ(DecompressBlock({0x00, 0x40, 0x00, 0x61, 0x00, 0x12}, ok), Bytes(6, 0x61));
  EXPECT_TRUE(ok);
  EXPECT_EQ(DecompressBlock({0xFF, 0x00, 0x00}, ok), Bytes{});
  EXPECT_TRUE(ok);
}

TEST(BlockCompressor, CompressStreamWritesAtDestPositionAndReadsFromSourcePosition) {
  auto fc = NewCompressor();
  // The first two bytes must be skipped, and the two already in the output kept. The returned 4
  // counts the frame's own bytes, not the size of the output stream.
  MemoryStream in(Bytes{0x11, 0x22, 0x78});
  in.set_position(2);
  MemoryStream out(Bytes{0xAA, 0xBB});
  out.set_position(2);
  EXPECT_EQ(fc->compress_stream(in, out), 4);
  EXPECT_EQ(Hex(out.bytes()), "AA BB 02 00 80 78");
  out.set_position(2);
  MemoryStream back(Bytes{0x99});
  back.set_position(1);
  EXPECT_EQ(fc->decompress_stream(out, back), 1);
  EXPECT_EQ(Hex(back.bytes()), "99 78");
}

// --- Round trips and agreement with the reference coder ------------------------------------

Bytes RandomBytes(std::mt19937& rng, std::size_t length, int alphabet, int run_chance) {
  // Mixes single symbols, long runs and repeats of earlier stretches, so that literals, run items
  // and copies all have a chance to appear.
  Bytes out;
  std::uniform_int_distribution<int> symbol(0, alphabet - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> run_length(1, 5000);
  while (out.size() < length) {
    // Spreads the symbols over the byte range: an alphabet of 3 gives 0, 85 and 170, and an
    // alphabet of 1 gives zeros alone.
    const auto b = static_cast<std::uint8_t>(symbol(rng) * (256 / alphabet));
    if (percent(rng) < run_chance) {
      out.insert(out.end(), static_cast<std::size_t>(run_length(rng)), b);
    } else if (percent(rng) < 30 && out.size() > 20) {
      // Repeat an earlier stretch, near or far.
      std::uniform_int_distribution<std::size_t> back(1, std::min<std::size_t>(out.size(), 6000));
      const std::size_t from = out.size() - back(rng);
      // Limited to what lies between the starting point and the end, so the loop below reads bytes
      // that existed before it began.
      const std::size_t n = std::min<std::size_t>(1 + rng() % 40, out.size() - from);
      for (std::size_t i = 0; i < n; ++i) out.push_back(out[from + i]);
    } else {
      out.push_back(b);
    }
  }
  // The last run or repeat may overshoot the wanted length and is cut here.
  out.resize(length);
  return out;
}

TEST(BlockCompressor, BlocksAgreeWithTheReferenceCoderAndRoundTrip) {
  std::mt19937 rng(12345);
  // The lengths lie around the places where the coder changes its behaviour: the shortest match,
  // the run threshold of 16, the longest copy of 18, a second control word and the full block of
  // 4096.
  const std::size_t lengths[] = {0, 1, 2, 3, 4, 5, 15, 16, 17, 18, 19, 31, 32, 33, 100, 1000, 4095, 4096};
  for (int alphabet : {1, 2, 3, 16, 256}) {
    for (int run_chance : {0, 2, 20}) {
      for (std::size_t length : lengths) {
        for (int round = 0; round < 3; ++round) {
          const Bytes block = RandomBytes(rng, length, alphabet, run_chance);
          const Bytes packed = CompressBlock(block);
          ASSERT_EQ(packed, ReferenceCompress(block)) << "alphabet " << alphabet << " length " << length;
          // Storing costs one flag byte, which bounds the size of any block, however badly it
          // compresses.
          ASSERT_LE(packed.size(), block.size() + 1);
          bool ok = false;
          ASSERT_EQ(DecompressBlock(packed, ok), block) << "alphabet " << alphabet << " length " << length;
          ASSERT_TRUE(ok);
        }
      }
    }
  }
}

TEST(BlockCompressor, StreamsOfAnyLengthRoundTrip) {
  std::mt19937 rng(777);
  // Lengths just below, at and just above multiples of 4096 check that a last frame is neither
  // lost nor added empty.
  const std::size_t lengths[] = {0, 1, 2, 4095, 4096, 4097, 8191, 8192, 8193, 12288, 100000};
  for (int alphabet : {1, 2, 7, 256}) {
    for (std::size_t length : lengths) {
      const Bytes source = RandomBytes(rng, length, alphabet, 5);
      const StreamResult packed = CompressStream(source);
      ASSERT_EQ(packed.returned, static_cast<std::int64_t>(packed.bytes.size()));
      // Frames: one per 4096 bytes of source, each at most the block plus its flag.
      ASSERT_LE(packed.bytes.size(), source.size() + 3 * ((source.size() + 4095) / 4096));
      const StreamResult unpacked = DecompressStream(packed.bytes);
      ASSERT_EQ(unpacked.returned, static_cast<std::int64_t>(length));
      ASSERT_EQ(unpacked.bytes, source) << "alphabet " << alphabet << " length " << length;
    }
  }
}

// Runs across block boundaries, runs of 4095 and longer, and matches at distance 4095.
TEST(BlockCompressor, EdgeContentRoundTrips) {
  // The second 1 to 20 starts at 20 + 4075 = 4095, the greatest distance a copy can express.
  const Bytes far = Concat({Range(1, 20), Bytes(4075, 0x00), Range(1, 20)});
  const Bytes cases[] = {
      Bytes(4095, 7), Bytes(4097, 7), Bytes(4111, 7), Bytes(9000, 0),
      Concat({Bytes(4090, 1), Bytes(20, 2)}), far, Concat({Range(0, 255), Range(0, 255)}),
  };
  for (const Bytes& source : cases) {
    const StreamResult packed = CompressStream(source);
    EXPECT_EQ(DecompressStream(packed.bytes).bytes, source) << source.size();
    // Cuts the source at the same 4096-byte steps as the stream form, so each block is also
    // compared with the reference coder by itself.
    for (std::size_t at = 0; at < source.size(); at += 4096) {
      const Bytes block(source.begin() + at, source.begin() + std::min(source.size(), at + 4096));
      EXPECT_EQ(CompressBlock(block), ReferenceCompress(block));
    }
  }
  // A block of 4115 bytes (compress_block takes up to 8192): the match 4095 bytes back is
  // found, distance 4095 and length 18, and the last two bytes are literals.
  const Bytes packed = CompressBlock(far);
  EXPECT_EQ(Hex(Bytes(packed.end() - 4, packed.end())), "FF FF 13 14") << Hex(packed);
}

TEST(BlockCompressor, ObjectKeepsNothingBetweenBlocks) {
  auto fc = NewCompressor();
  std::mt19937 rng(5);
  // Both blocks draw on the same four symbols, so table entries left over from the first would
  // easily lead to wrong matches in the second.
  const Bytes first = RandomBytes(rng, 4096, 4, 5);
  const Bytes second = RandomBytes(rng, 4096, 4, 5);
  Bytes out(4102);
  fc->compress_block(first.data(), out.data(), 4096);
  // Uses the same object and output buffer again; the result must equal that of a coder that has
  // seen no other block.
  const int n = fc->compress_block(second.data(), out.data(), 4096);
  out.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(out, ReferenceCompress(second));
}

TEST(BlockCompressor, FindMatchProbesOnePositionAndRecordsEveryCall) {
  auto fc = NewCompressor();
  // compress_block resets the table; a block of its own gives a known empty table.
  const Bytes empty;
  Bytes scratch(8);
  fc->compress_block(empty.data(), scratch.data(), 0);
  const Bytes s = {'a', 'b', 'c', 'x', 'a', 'b', 'c', 'a', 'b', 'c', 'd'};
  std::uint16_t length = 0;
  int pos = -1;
  const int len = static_cast<int>(s.size());
  // Finds nothing in the empty table but records position 0, which the next call depends on.
  EXPECT_FALSE(fc->find_match(s.data(), 0, len, length, pos));
  // Both places start with abc, then a follows here and x there, so the match ends at three bytes.
  EXPECT_TRUE(fc->find_match(s.data(), 4, len, length, pos));
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(length, 3);
  // The table now holds 4 for "abc": the later call finds 4, not 0, and stops at the end.
  EXPECT_TRUE(fc->find_match(s.data(), 7, len, length, pos));
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(length, 3);
  // Two bytes before the end no match of three can exist.
  EXPECT_FALSE(fc->find_match(s.data(), len - 2, len, length, pos));
}

// --- Malformed input -----------------------------------------------------------------------

TEST(BlockCompressor, MalformedBlocksAreRejected) {
  struct Case {
    const char* what;
    Bytes block;
  };
  // The second control word cases need 16 literals first, as a new word is read when the first
  // one's bits are used up. In the expansion cases two runs of 4111 bytes make 8222, beyond the
  // 8193-byte buffer, while 4111 + 4082 fill it exactly and the literal after them is one too
  // many.
  const Case cases[] = {
      {"empty block", {}},
      {"compressed flag without its control word", {0x40}},
      {"control word cut off", {0x40, 0x00}},
      {"copy before the start of the output", {0x40, 0x80, 0x00, 0x00, 0x10}},
      {"copy reaching one byte too far back", {0x40, 0x40, 0x00, 0x61, 0x00, 0x20}},
      {"copy item cut off", {0x40, 0x80, 0x00, 0x00}},
      {"run item cut off after two bytes", {0x40, 0x80, 0x00, 0x00, 0x00}},
      {"run item cut off after three bytes", {0x40, 0x80, 0x00, 0x00, 0x00, 0x04}},
      {"second control word cut off",
       Concat({{0x40, 0x00, 0x00}, Range(1, 16), {0x80}})},
      {"second control word with no item after it",
       Concat({{0x40, 0x00, 0x00}, Range(1, 16), {0x80, 0x00}})},
      {"expansion past the output buffer",
       {0x40, 0xC0, 0x00, 0x00, 0x0F, 0xFF, 0x01, 0x00, 0x0F, 0xFF, 0x01}},
      {"literals past the output buffer after runs",
       {0x40, 0xC0, 0x00, 0x00, 0x0F, 0xFF, 0x01, 0x00, 0x0F, 0xE2, 0x01, 0x61}},
  };
  for (const Case& c : cases) {
    // Starts as true, so the check below fails unless the expansion really reports an error.
    bool ok = true;
    DecompressBlock(c.block, ok);
    EXPECT_FALSE(ok) << c.what;
  }
}

TEST(BlockCompressor, RunsUpToTheOutputBufferAreAccepted) {
  // Two runs of 4096 and one literal: exactly 8193 bytes.
  bool ok = false;
  // The largest expansion the buffer allows: 0F F0 stands for 4080 + 16 = 4096 bytes, and the two
  // runs leave room for the literal 03.
  const Bytes out = DecompressBlock({0x40, 0xC0, 0x00, 0x00, 0x0F, 0xF0, 0x01, 0x00, 0x0F, 0xF0, 0x02, 0x03}, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(out.size(), 8193u);
}

// A literal fills the output buffer's last byte, then a further literal would pass it.
TEST(BlockCompressor, OutputBufferEndIsChecked) {
  auto fc = NewCompressor();
  const Bytes block = {0x40, 0x00, 0x00, 0x61, 0x62};
  Bytes out(1);
  // The same block is used twice. With a source length of 4 it holds one literal and fits; with 5
  // the second literal has no room.
  EXPECT_EQ(fc->decompress_block(block.data(), out.data(), 4, 1), 1);
  EXPECT_EQ(fc->decompress_block(block.data(), out.data(), 5, 1), -1);
  const Bytes stored = {0x80, 1, 2};
  EXPECT_EQ(fc->decompress_block(stored.data(), out.data(), 3, 1), -1);
  // A copy whose words would pass a small buffer's end takes the careful path.
  const Bytes copy = Concat({{0x40, 0x00, 0x01}, Range(1, 15), {0x00, 0xF0}});
  Bytes exact(18);
  EXPECT_EQ(fc->decompress_block(copy.data(), exact.data(), static_cast<int>(copy.size()), 18), 18);
  EXPECT_EQ(Bytes(exact.begin() + 15, exact.end()), (Bytes{1, 2, 3}));
}

TEST(BlockCompressor, MalformedStreamsReturnMinusOne) {
  struct Case {
    const char* what;
    Bytes stream;
  };
  // Length 02 20 is 8194, one more than the accepted 8193. In the last case the frame promises 7
  // bytes and 4 are there, which cuts a copy item in half; it is the broken item that is refused,
  // not the short frame as such.
  const Case cases[] = {
      {"final frame with one byte of its length", {0x05}},
      {"good frame, then one byte of a length", {0x02, 0x00, 0x80, 0x78, 0x02}},
      {"frame length above the input buffer", Concat({{0x02, 0x20}, Bytes(8194, 0x80)})},
      {"frame of length 0", {0x00, 0x00}},
      {"malformed block", {0x05, 0x00, 0x40, 0x80, 0x00, 0x00, 0x10}},
      {"block cut off by the end of the stream", {0x07, 0x00, 0x40, 0x80, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecompressStream(c.stream).returned, -1) << c.what;
  }
  // The frames before a bad one stay written.
  EXPECT_EQ(DecompressStream({0x02, 0x00, 0x80, 0x78, 0x02}).bytes, Bytes{0x78});
}

TEST(BlockCompressor, FrameCutShortIsExpandedFromWhatIsThere) {
  // A stored frame promising 5 bytes with 3 present expands to the 2 data bytes there.
  const StreamResult r = DecompressStream({0x05, 0x00, 0x80, 0x61, 0x62});
  EXPECT_EQ(r.returned, 2);
  EXPECT_EQ(r.bytes, (Bytes{0x61, 0x62}));
  // A frame of exactly 8193 bytes is the largest accepted.
  const StreamResult big = DecompressStream(Concat({{0x01, 0x20, 0x80}, Bytes(8192, 0x33)}));
  EXPECT_EQ(big.returned, 8192);
}

// Valid blocks with bytes changed, cut or added: the expander agrees with the plain
// byte-by-byte form on every one, accepted or not.
TEST(BlockCompressor, ExpansionAgreesWithTheReferenceOnMutatedBlocks) {
  std::mt19937 rng(4242);
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    Bytes block = CompressBlock(RandomBytes(rng, 1 + rng() % 600, 1 + rng() % 8, 10));
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      // The remainder needs a block that is not empty. Compression yields at least one byte, and
      // the cut below keeps at least one.
      const std::size_t at = rng() % block.size();
      switch (rng() % 4) {
        case 0: block[at] = static_cast<std::uint8_t>(rng()); break;
        case 1: block[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
        case 2: block.resize(std::max<std::size_t>(at, 1)); break;
        default: block.insert(block.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(rng())); break;
      }
    }
    // An edit may have turned the flag into the stored one, which accepts nearly anything. Forcing
    // 40 in every third round keeps the item decoding under test.
    if (round % 3 == 0) block[0] = 0x40;
    bool ok = false;
    const Bytes got = DecompressBlock(block, ok);
    const auto expected = ReferenceDecompress(block, BlockCompressor::kBufferSize);
    // Both must agree on refusal as well, so a check that is too strict fails here just like one
    // that is too lax.
    ASSERT_EQ(ok, expected.has_value()) << Hex(block);
    if (ok) {
      ASSERT_EQ(got, *expected) << Hex(block);
      ++accepted;
    }
  }
  // Makes sure that enough blocks were accepted for the comparison of contents to mean something.
  EXPECT_GT(accepted, 1000);
}

TEST(BlockCompressor, RandomGarbageNeverEscapesTheBuffers) {
  std::mt19937 rng(99);
  for (int round = 0; round < 3000; ++round) {
    Bytes stream(rng() % 200);
    for (auto& b : stream) b = static_cast<std::uint8_t>(rng());
    // Clears the high byte of the first frame length, which keeps it at 255 or less. Otherwise
    // most random lengths would exceed the buffer and be refused before any block is decoded.
    if (!stream.empty() && round % 2 == 0) stream[std::min<std::size_t>(1, stream.size() - 1)] = 0;
    const StreamResult r = DecompressStream(stream);
    if (r.returned >= 0) {
      EXPECT_EQ(static_cast<std::size_t>(r.returned), r.bytes.size());
    }
  }
}

}  // namespace
}  // namespace lexavo
