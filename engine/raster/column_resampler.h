// The horizontal half of the stretch copy: one row of source pixels resampled onto a row
// of destination pixels, each destination pixel the AND of its run of source pixels. The
// plan is made once per stretch and serves every row; rows are resampled by a byte shuffle
// where the CPU has one, else by a plain loop that gives the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace lexavo {

// Maps destination indices 0..dest_len-1 onto runs of source indices 0..source_len-1:
// index d takes d*s/n up to (d+1)*s/n - 1, at least one.
class RunMap {
 public:
  // Makes the map for these lengths; false when the map in hand is already for them
  // (glyphs of a line often share a size).
  bool plan(std::int32_t dest_len, std::int32_t source_len);

  std::int32_t dest_length() const { return dest_len_; }
  // The ends of index d's run, inclusive.
  std::int32_t first(std::int32_t d) const { return first_[d]; }
  std::int32_t last(std::int32_t d) const { return last_[d]; }
  std::int32_t widest() const { return widest_; }

 private:
  std::int32_t dest_len_ = 0;
  std::int32_t source_len_ = 0;
  std::int32_t widest_ = 1;
  std::vector<std::int32_t> first_;
  std::vector<std::int32_t> last_;
};

class ColumnResampler {
 public:
  // Bytes a source row must hold after its last pixel (any value): the shuffle reads whole
  // windows.
  static constexpr std::int32_t kSourcePadding = 32;
  // Destination pixels are written in blocks of this many; `output_length` rounds up to it.
  static constexpr std::int32_t kBlock = 16;

  // Destination columns map onto source columns as RunMap says.
  void plan(std::int32_t dest_len, std::int32_t source_len);

  std::int32_t dest_length() const { return runs_.dest_length(); }
  // Bytes `resample` may write: the destination length rounded up to whole blocks.
  std::int32_t output_length() const { return (dest_length() + kBlock - 1) / kBlock * kBlock; }

  // `source` holds the source row followed by kSourcePadding readable bytes; `out` holds
  // output_length() bytes, of which the first dest_length() are the result.
  void resample(const std::uint8_t* source, std::uint8_t* out) const;
  // The same bytes through a plain loop; the reference for the shuffle.
  void resample_plain(const std::uint8_t* source, std::uint8_t* out) const;

 private:
  // 16 destination columns drawn from a 32-byte window of the source: each column is the
  // AND of the window bytes at `first` and `last` (the two ends of its run, at most two
  // columns apart). An index with its top bit set selects nothing from that half.
  struct Block {
    std::int32_t base = 0;
    std::array<std::uint8_t, kBlock> first_low{}, first_high{}, last_low{}, last_high{};
  };

  RunMap runs_;
  std::vector<Block> blocks_;
  bool shuffles_ = false;
};

}  // namespace lexavo
