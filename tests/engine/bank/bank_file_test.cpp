/*
 * Checks how a pattern bank is written to and read from its compressed file form, by comparing
 * bytes, error texts and bank contents. Helpers build banks from seeded random patterns, and
 * snapshots of what a file can carry let a bank be compared before and after an operation. The
 * uncompressed stream is a little-endian 32-bit count followed by records of 4117 bytes, and
 * BlockCompressor packs it into frames with a two-byte length in front. Later tests load damaged
 * images or make saving fail, then check that the bank or the old file is unchanged. File tests
 * work inside a TempDir, whose listing also shows whether a save left anything behind.
 */
#include <gtest/gtest.h>

#include "tests/support/hex_bytes.h"
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/bank/block_compressor.h"
#include "engine/bank/pattern.h"
#include "engine/bank/pattern_bank.h"
#include "engine/base/memory_stream.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_dir.h"

namespace lexavo {
namespace {

namespace fs = std::filesystem;

// Takes two digits at every third index, so bytes must be separated by exactly one character: "FE
// FF" is read at 0 and 3, and the last pair needs no separator after it. A lone digit at the end
// is dropped.
Bytes ParseHex(const std::string& text) {
  Bytes out;
  for (std::size_t i = 0; i + 2 <= text.size(); i += 3) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return out;
}

using test_support::ErrorOf;
using test_support::TempDir;

// A file that cannot be opened reads as empty bytes without an error, so it is the comparison with
// the expected bytes that exposes a missing file.
Bytes ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncation and binary mode make the file hold exactly these bytes, whatever it held before.
void WriteFile(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The compressed image of an uncompressed bank stream, as a bank file holds it.
Bytes Compress(const Bytes& bank_stream) {
  auto fc = std::make_unique<BlockCompressor>();
  MemoryStream in(bank_stream);
  MemoryStream out;
  fc->compress_stream(in, out);
  return out.bytes();
}

// Going through unsigned keeps the two's complement bits and makes the shifts well defined: -2
// becomes FE FF FF FF, low byte first.
Bytes Int32Le(std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 24)};
}

// Advances the caller's generator, so successive patterns differ while one seed reproduces a whole
// bank. is_new is random too, which lets the load tests show that its saved value does not matter.
std::unique_ptr<Pattern> RandomPattern(std::mt19937& rng, bool noisy) {
  auto pattern = std::make_unique<Pattern>(64);
  pattern->char_code = static_cast<Char1252>(rng());
  for (auto& zone : pattern->zones) zone = static_cast<std::int32_t>(rng());
  pattern->is_new = (rng() & 1) != 0;
  for (int y = 0; y < 64; ++y) {
    std::uint8_t* row = pattern->raster.scan_line(y);
    for (int x = 0; x < 64; ++x) {
      if (noisy) {
        // The remainder keeps pixels within 0 to 254. Noise has few repeats, so such a record
        // hardly compresses.
        row[x] = static_cast<std::uint8_t>(rng() % 255);
      } else {
        // A cross: columns 21 to 27 over the full height, and rows 31 to 35 from column 11 to 49.
        // The white around it gives long runs, while the ink values vary.
        const bool ink = (x > 20 && x < 28) || (y > 30 && y < 36 && x > 10 && x < 50);
        row[x] = ink ? static_cast<std::uint8_t>(rng() % 3 == 0 ? 0 : rng() % 120) : kWhite;
      }
    }
  }
  return pattern;
}

// Patterns 2, 5, 8 and so on are noisy, so a bank of three or more mixes records that compress
// well with records that hardly do.
void FillBank(PatternBank& bank, int count, unsigned seed) {
  std::mt19937 rng(seed);
  for (int i = 0; i < count; ++i) bank.add(RandomPattern(rng, i % 3 == 2));
}

// What a bank holds, is_new aside: everything a bank file stores.
struct Stored {
  Char1252 ch;
  ZoneVector zones;
  GreyRaster raster;
  bool operator==(const Stored&) const = default;
};

// Keeps the bank's order, so comparing two results also checks the order of the patterns.
std::vector<Stored> Contents(const PatternBank& bank) {
  std::vector<Stored> out;
  for (std::int32_t i = 0; i < bank.size(); ++i) {
    const Pattern& p = bank.pattern(i);
    out.push_back({p.char_code, p.zones, p.raster});
  }
  return out;
}

// --- Pattern records -------------------------------------------------------------------------

TEST(BankFile, PatternRecordLayout) {
  Pattern pattern(64);
  pattern.char_code = 0x41;
  // Negative and multi-byte values expose mistakes in sign or byte order. The smallest value is
  // written as a subtraction because 2147483648 does not fit a 32-bit int.
  pattern.zones = {1, -2, 0x01020304, 7, -2147483647 - 1};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) pattern.raster.scan_line(y)[x] = static_cast<std::uint8_t>((y * 64 + x) % 255);
  MemoryStream stream;
  pattern.save_to_stream(stream);
  const Bytes& bytes = stream.bytes();
  // One byte of char_code, five zones of 4 bytes and 64 * 64 pixels: 1 + 20 + 4096 = 4117.
  ASSERT_EQ(bytes.size(), 4117u);
  ASSERT_EQ(Pattern::record_size(64), 4117);
  struct Field {
    std::size_t offset;
    const char* hex;
  };
  const Field fields[] = {
      {0, "41"},                                  // char_code
      {1, "01 00 00 00"},                         // Zones[0]
      {5, "FE FF FF FF"},                         // Zones[1] = -2
      {9, "04 03 02 01"},                         // Zones[2], little-endian
      {13, "07 00 00 00"},                        // Zones[3], written too
      {17, "00 00 00 80"},                        // Zones[4], written too
      {21, "00 01 02 03"},                        // row 0 from the left
      {21 + 64, "40 41 42 43"},                   // row 1
      {21 + 4095, "0F"},                          // last pixel: (63 * 64 + 63) % 255
  };
  // Compares just as many bytes as the hex text names, starting at the field's offset.
  for (const Field& f : fields) {
    const Bytes expected = ParseHex(f.hex);
    EXPECT_EQ(Hex(Bytes(bytes.begin() + f.offset, bytes.begin() + f.offset + expected.size())), f.hex)
        << "offset " << f.offset;
  }

  Pattern back(64);
  // A record load that set the flag would turn this true. Marking patterns as new belongs to
  // loading a bank, not to loading a single record.
  back.is_new = false;
  // Saving left the position at the end of the record, so it must go back before the load.
  stream.set_position(0);
  back.load_from_stream(stream);
  EXPECT_EQ(back.char_code, pattern.char_code);
  EXPECT_EQ(back.zones, pattern.zones);
  EXPECT_EQ(back.raster, pattern.raster);
  EXPECT_FALSE(back.is_new);  // not stored, not touched
  EXPECT_EQ(stream.position(), 4117);
}

TEST(BankFile, PatternLoadRaisesWhenTheRecordIsCutOff) {
  Pattern pattern(64);
  MemoryStream stream;
  pattern.save_to_stream(stream);
  // One pixel short is enough: a record is either read in full or refused.
  MemoryStream cut(Bytes(stream.bytes().begin(), stream.bytes().end() - 1));
  EXPECT_THROW(pattern.load_from_stream(cut), std::runtime_error);
}

// --- Worked examples -------------------------------------------------------------------------

TEST(BankFile, WorkedExamples) {
  struct Case {
    const char* what;
    int patterns;
    const char* file;
  };
  // The empty bank is a frame length of 5, the stored flag 80 and a zero count. With one pattern,
  // control word 06 00 marks five literals (the count and 41) and two runs: 20 zero zone bytes as
  // 00 00 04 00, since 20 - 16 = 4, and 4071 bytes FE as 00 0F D7 FE. The remaining 25 bytes FE
  // make the second frame, where 25 - 16 = 9.
  const Case cases[] = {
      {"empty bank", 0, "05 00 80 00 00 00 00"},
      {"one pattern A, zones 0, raster all FE", 1,
       "10 00 40 06 00 01 00 00 00 41 00 00 04 00 00 0F D7 FE "
       "07 00 40 80 00 00 00 09 FE"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string name = dir.file("bank.OCR");
    PatternBank bank(64);
    for (int i = 0; i < c.patterns; ++i) {
      auto pattern = std::make_unique<Pattern>(64);
      pattern->char_code = 0x41;
      bank.add(std::move(pattern));
    }
    bank.save_to_file(name);
    EXPECT_EQ(Hex(ReadFile(name)), c.file) << c.what;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"bank.OCR"}) << c.what << ": no temporary file left";

    // Saving to a stream must give the same bytes as saving to a file, so both are held against
    // one expected text.
    MemoryStream image;
    bank.save_to_compressed_stream(image);
    EXPECT_EQ(Hex(image.bytes()), c.file) << c.what;

    PatternBank loaded(64);
    loaded.load_from_file(name);
    EXPECT_EQ(loaded.size(), c.patterns) << c.what;
    EXPECT_EQ(Contents(loaded), Contents(bank)) << c.what;
  }
}

// The one-pattern bank's stream is 4121 bytes: two blocks of 4096 and 25 bytes.
TEST(BankFile, OnePatternStreamIsTwoBlocks) {
  PatternBank bank(64);
  auto pattern = std::make_unique<Pattern>(64);
  pattern->char_code = 0x41;
  bank.add(std::move(pattern));
  MemoryStream image;
  bank.save_to_compressed_stream(image);
  auto fc = std::make_unique<BlockCompressor>();
  // The save left the position behind the last frame; decompression reads from the current
  // position.
  image.set_position(0);
  MemoryStream stream;
  EXPECT_EQ(fc->decompress_stream(image, stream), 4121);
  const Bytes& bytes = stream.bytes();
  EXPECT_EQ(Hex(Bytes(bytes.begin(), bytes.begin() + 5)), "01 00 00 00 41");
  // Frame 1 expands to 4096 bytes, frame 2 to 25.
  const Bytes& file = image.bytes();
  std::vector<int> expanded;
  std::size_t at = 0;
  // Walks the frames by hand. A length is stored low byte first and does not count its own two
  // bytes, so the first length, 16, puts the second frame at offset 18.
  while (at < file.size()) {
    const int length = file[at] | file[at + 1] << 8;
    Bytes out(BlockCompressor::kBufferSize);
    expanded.push_back(fc->decompress_block(file.data() + at + 2, out.data(), length, BlockCompressor::kBufferSize));
    at += 2 + static_cast<std::size_t>(length);
  }
  EXPECT_EQ(expanded, (std::vector<int>{4096, 25}));
}

// --- Round trips -----------------------------------------------------------------------------

TEST(BankFile, SaveClearLoadReproducesEveryPatternInOrder) {
  TempDir dir;
  const std::string name = dir.file("many.OCR");
  PatternBank bank(64);
  // Forty patterns make 4 + 40 * 4117 = 164684 bytes, or 41 frames, so records cross frame
  // boundaries and the loader has to join them.
  FillBank(bank, 40, 1);
  const auto before = Contents(bank);
  // Taken before the file is written, so the file can be checked against an image that the file
  // save had no part in.
  const Bytes image_before = [&] {
    MemoryStream image;
    bank.save_to_compressed_stream(image);
    return image.bytes();
  }();
  bank.save_to_file(name);
  EXPECT_EQ(Contents(bank), before) << "saving does not change the bank";
  EXPECT_EQ(ReadFile(name), image_before);
  bank.clear();
  bank.load_from_file(name);
  EXPECT_EQ(Contents(bank), before);
  // FillBank set these flags at random, so finding all of them true shows that loading sets them.
  for (std::int32_t i = 0; i < bank.size(); ++i) EXPECT_TRUE(bank.pattern(i).is_new) << i;
  // Saving the loaded bank writes the same bytes again.
  bank.save_to_file(name);
  EXPECT_EQ(ReadFile(name), image_before);
}

TEST(BankFile, LoadingAppendsAndTwiceDoubles) {
  TempDir dir;
  const std::string name = dir.file("bank.OCR");
  PatternBank source(64);
  FillBank(source, 5, 2);
  source.save_to_file(name);

  PatternBank bank(64);
  // The bank starts with patterns of its own, which must stay in front of the loaded ones.
  FillBank(bank, 3, 3);
  const auto old = Contents(bank);
  bank.load_from_file(name);
  bank.load_from_file(name);
  ASSERT_EQ(bank.size(), 3 + 2 * 5);
  auto expected = old;
  for (int round = 0; round < 2; ++round)
    for (const Stored& s : Contents(source)) expected.push_back(s);
  EXPECT_EQ(Contents(bank), expected);
}

TEST(BankFile, CountZeroOrNegativeAddsNothing) {
  Pattern pattern(64);
  MemoryStream record;
  pattern.save_to_stream(record);
  // Covers zero, small negative counts and the smallest 32-bit value, which has no positive
  // counterpart of the same type.
  for (std::int32_t count : {0, -1, -5, -2147483647 - 1}) {
    for (bool with_record : {false, true}) {
      Bytes stream = Int32Le(count);
      // A complete record behind the count must make no difference: the count alone decides how
      // many are read.
      if (with_record) stream.insert(stream.end(), record.bytes().begin(), record.bytes().end());
      MemoryStream image(Compress(stream));
      PatternBank bank(64);
      FillBank(bank, 2, 4);
      const auto old = Contents(bank);
      EXPECT_NO_THROW(bank.load_from_compressed_stream(image, "x.OCR")) << count;
      EXPECT_EQ(Contents(bank), old) << count;
    }
  }
}

// Like the original reader, records beyond the count are not read.
TEST(BankFile, DataBeyondTheCountedRecordsIsIgnored) {
  PatternBank source(64);
  FillBank(source, 3, 5);
  MemoryStream stream;
  // The temporary vector lives until the end of the statement, so its data pointer is valid for
  // the write.
  stream.write(Int32Le(2).data(), 4);
  for (std::int32_t i = 0; i < 3; ++i) source.pattern(i).save_to_stream(stream);
  MemoryStream image(Compress(stream.bytes()));
  PatternBank bank(64);
  bank.load_from_compressed_stream(image, "x.OCR");
  ASSERT_EQ(bank.size(), 2);
  EXPECT_EQ(Contents(bank)[1], Contents(source)[1]);
}

TEST(BankFile, LoadedPatternIsNewAndItsFirstSampleReplacesItsZones) {
  TempDir dir;
  const std::string name = dir.file("bank.OCR");
  PatternBank source(64);
  auto pattern = std::make_unique<Pattern>(64);
  pattern->char_code = 'L';
  pattern->zones = {1, 2, 3, 4, 9};
  // Saved as false and expected to be true after loading, since the file does not carry the flag.
  pattern->is_new = false;
  source.add(std::move(pattern));
  source.save_to_file(name);

  PatternBank bank(64);
  bank.load_from_file(name);
  ASSERT_EQ(bank.size(), 1);
  EXPECT_TRUE(bank.pattern(0).is_new);
  EXPECT_EQ(bank.pattern(0).zones, (ZoneVector{1, 2, 3, 4, 9}));
  GreyRaster glyph(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 40; x < 50; ++x) glyph.scan_line(y)[x] = kInk;
  bank.learn('L', glyph, false, 254);
  ASSERT_EQ(bank.size(), 1) << "blended, not appended";
  const auto zones = ZonesOf(glyph);
  // The first four zones come straight from the glyph, with no trace of the loaded 1, 2, 3, 4. The
  // fifth keeps its loaded 9.
  EXPECT_EQ(bank.pattern(0).zones, (ZoneVector{zones[0], zones[1], zones[2], zones[3], 9}));
  EXPECT_FALSE(bank.pattern(0).is_new);
}

// --- Faults on load: the bank keeps exactly what it held -------------------------------------

TEST(BankFile, FileThatCannotBeOpened) {
  TempDir dir;
  PatternBank bank(64);
  FillBank(bank, 2, 6);
  const auto old = Contents(bank);
  const std::string missing = dir.file("missing.OCR");
  // The whole message is compared, including the system's reason after the colon, so a change of
  // wording breaks this test.
  EXPECT_EQ(ErrorOf([&] { bank.load_from_file(missing); }), "Cannot open file " + missing + ": No such file or directory");
  EXPECT_EQ(ErrorOf([&] { bank.load_from_file(dir.file("")); }), "Cannot open file " + dir.file("") + ": Is a directory")
      << "a folder is no bank file";
  EXPECT_EQ(Contents(bank), old);
}

TEST(BankFile, FaultyFilesRaiseNamingTheFileAndLeaveTheBankAsItWas) {
  Pattern blank(64);
  MemoryStream record;
  blank.save_to_stream(record);
  const Bytes& rec = record.bytes();
  // Takes the count and the number of records separately, so that the two can contradict each
  // other.
  auto stream_of = [&](std::int32_t count, int records) {
    Bytes out = Int32Le(count);
    for (int i = 0; i < records; ++i) out.insert(out.end(), rec.begin(), rec.end());
    return out;
  };
  struct Case {
    const char* what;
    Bytes file;
    const char* says;
  };
  // The first frame length separates foreign files from damaged ones. The text file starts with 6E
  // 6F, which reads as length 28526, above the 8193-byte buffer, so it is no bank. A plausible
  // length with a bad block behind it is called corrupt instead.
  const Case cases[] = {
      {"empty file", {}, "is empty"},
      // Files that do not start as a bank does are some other kind of file.
      {"one byte of a frame length", {0x05}, "is not a Lexavo bank"},
      {"frame length above the buffer", {0xFF, 0xFF, 0x80, 0x00}, "is not a Lexavo bank"},
      {"a text file", {'n', 'o', 't', 'e', 's', '\n'}, "is not a Lexavo bank"},
      {"copy before the start", {0x05, 0x00, 0x40, 0x80, 0x00, 0x00, 0x10}, "is corrupt"},
      {"expands to too few bytes for the count", {0x04, 0x00, 0x80, 0x01, 0x00, 0x00}, "too few to hold the pattern count"},
      {"expands to nothing", {0x01, 0x00, 0x80}, "too few to hold the pattern count"},
      {"count promises more records than the data holds", Compress(stream_of(3, 2)),
       "promises 3 patterns but holds only 2"},
      {"count promises a record of which part is there",
       [&] {
         // Leaves 4116 of the record's 4117 bytes; a partial record counts as none, hence "holds
         // only 0".
         Bytes s = stream_of(1, 1);
         s.pop_back();
         return Compress(s);
       }(),
       "promises 1 patterns but holds only 0"},
      {"count of 2^31 - 1 with one record", Compress(stream_of(2147483647, 1)),
       "promises 2147483647 patterns but holds only 1"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string name = dir.file("bad.OCR");
    WriteFile(name, c.file);
    // The bank is not empty, so a load that replaced patterns, or added some before failing, would
    // show.
    PatternBank bank(64);
    FillBank(bank, 3, 7);
    const auto old = Contents(bank);
    const std::string error = ErrorOf([&] { bank.load_from_file(name); });
    EXPECT_NE(error.find(name), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(Contents(bank), old) << c.what;
  }
}

// Every cut of a good file, at every length short of the whole, is refused as a whole.
TEST(BankFile, EveryTruncationIsRefusedAndTheBankKept) {
  PatternBank source(64);
  FillBank(source, 4, 8);
  MemoryStream image;
  source.save_to_compressed_stream(image);
  const Bytes& file = image.bytes();
  PatternBank bank(64);
  FillBank(bank, 1, 9);
  const auto old = Contents(bank);
  // Expansion alone does not catch every cut. One between two frames leaves a valid but shorter
  // stream, and a shortened stored frame still expands to the bytes present. Such cuts are refused
  // because the count then promises more records than the data holds.
  for (std::size_t length = 0; length < file.size(); ++length) {
    MemoryStream cut(Bytes(file.begin(), file.begin() + length));
    EXPECT_THROW(bank.load_from_compressed_stream(cut, "cut.OCR"), std::runtime_error) << length;
    ASSERT_EQ(bank.size(), 1) << length;
  }
  EXPECT_EQ(Contents(bank), old);
  // The full length must still load after all the refusals, giving 1 + 4 = 5 patterns.
  MemoryStream whole(file);
  bank.load_from_compressed_stream(whole, "whole.OCR");
  EXPECT_EQ(bank.size(), 5);
}

// --- Faults on save: an existing file stays exactly as it was --------------------------------

TEST(BankFile, SaveIntoAMissingFolderCannotCreateTheFile) {
  TempDir dir;
  PatternBank bank(64);
  const std::string name = dir.file("no-such-folder/bank.OCR");
  EXPECT_EQ(ErrorOf([&] { bank.save_to_file(name); }), "Cannot create file " + name);
  EXPECT_TRUE(dir.names().empty());
}

TEST(BankFile, SaveOverAFolderFailsAndLeavesItAndNoTemporaryFile) {
  TempDir dir;
  const std::string name = dir.file("taken.OCR");
  fs::create_directory(name);
  // The file inside shows that the folder's contents survive as well, not just its name.
  WriteFile(name + "/inside", {1, 2, 3});
  PatternBank bank(64);
  FillBank(bank, 2, 10);
  EXPECT_EQ(ErrorOf([&] { bank.save_to_file(name); }), "Cannot create file " + name);
  EXPECT_TRUE(fs::is_directory(name));
  EXPECT_EQ(ReadFile(name + "/inside"), (Bytes{1, 2, 3}));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"taken.OCR"});
}

// A full disk, simulated by a file size limit (which holds for root too): the write fails,
// the error says so, and the old file is untouched.
TEST(BankFile, SaveThatCannotBeWrittenLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string name = dir.file("bank.OCR");
  PatternBank old_bank(64);
  FillBank(old_bank, 3, 11);
  old_bank.save_to_file(name);
  const Bytes old_file = ReadFile(name);
  // The limit set below is 64 bytes, so a bank file has to be longer than that for the write to
  // fail.
  ASSERT_GT(old_file.size(), 64u);

  PatternBank bank(64);
  FillBank(bank, 6, 12);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
  // error code that the save can report.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Lowers the soft limit and leaves the hard one alone, so an unprivileged process may raise it
  // again afterwards.
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The exception comes back as a string, so control reaches the lines that restore the limit and
  // the handler. Both hold for the whole process and would affect later tests.
  const std::string error = ErrorOf([&] { bank.save_to_file(name); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  // Searching backwards from position 0 can match at the start alone, which makes this a prefix
  // test. The system's reason after the colon is left open.
  EXPECT_EQ(error.rfind("Cannot write file " + name + ": ", 0), 0u) << error;
  EXPECT_EQ(ReadFile(name), old_file);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"bank.OCR"});
  // Once there is room again, the next save writes the bank as it is now.
  bank.save_to_file(name);
  PatternBank loaded(64);
  loaded.load_from_file(name);
  EXPECT_EQ(Contents(loaded), Contents(bank));
}

TEST(BankFile, SaveReplacesAFileKeepingItsPermissionsAndALinkToIt) {
  TempDir dir;
  const std::string name = dir.file("real.OCR");
  const std::string link = dir.file("link.OCR");
  WriteFile(name, {9, 9, 9});
  // Set explicitly, because the mode of a newly created file depends on the process's umask.
  ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
  ASSERT_EQ(::symlink(name.c_str(), link.c_str()), 0);
  PatternBank bank(64);
  // Saving through the link must rewrite the file it points to; putting a new file at the link's
  // own path would turn the link into a regular file.
  bank.save_to_file(link);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Hex(ReadFile(name)), "05 00 80 00 00 00 00");
  // The struct keyword is needed because the function of the same name hides the type.
  struct stat st {};
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"link.OCR", "real.OCR"}));
}

}  // namespace
}  // namespace lexavo
