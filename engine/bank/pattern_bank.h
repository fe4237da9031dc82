// The bank: the ordered list of learned patterns that recognises glyphs and learns samples.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/bank/distance_bound.h"
#include "engine/bank/pattern.h"
#include "engine/bank/zone_table.h"
#include "engine/base/codepage_1252.h"
#include "engine/base/host.h"
#include "engine/base/memory_stream.h"
#include "engine/base/pixel_allocator.h"

namespace lexavo {

// A set of characters, one bit each.
using CharSet = std::bitset<256>;

class PatternBank {
 public:
  // What Recognize returns when no pattern is close enough.
  static constexpr Char1252 kNoMatchChar = '~';
  // The largest distance Recognize accepts.
  static constexpr std::int32_t kAcceptDistance = 100;

  explicit PatternBank(std::int32_t pattern_size);
  ~PatternBank();
  PatternBank(const PatternBank&) = delete;
  PatternBank& operator=(const PatternBank&) = delete;

  std::int32_t pattern_size() const { return pattern_size_; }
  std::int32_t size() const { return static_cast<std::int32_t>(patterns_.size()); }
  // Read-only: the bank keeps what it knows of each pattern in step with it.
  const Pattern& pattern(std::int32_t index) const { return *patterns_[index]; }

  void clear();
  // Changes whenever a pattern is added, blended or removed, to a value no bank had
  // before: what was found of the bank under one generation holds while it stays.
  std::uint64_t generation() const { return generation_; }
  // The same for the patterns of one character alone.
  std::uint64_t char_generation(Char1252 ch) const { return char_generations_[ch]; }
  // Appends at the end; list order is insertion order and breaks ties.
  void add(std::unique_ptr<Pattern> pattern);
  // Appends `from`'s pattern `index`, with what `from` knows of it. The two banks share
  // the pattern until either blends a sample into it, so a copy costs no raster.
  void add_copy(const PatternBank& from, std::int32_t index);
  // Makes room for this many patterns in all, so that adding up to them copies nothing
  // already held (a bank of thousands would otherwise be copied as it doubles).
  void reserve(std::size_t room);

  std::int32_t index_of_char(Char1252 ch) const;
  std::int32_t index_of_char_from(std::int32_t start, Char1252 ch) const;

  // Fills candidate_zones 0..3 from the glyph's ink.
  void compute_zones(const GreyRaster& glyph);
  // The character of the nearest pattern that passes the zone test, or kNoMatchChar when
  // none is within kAcceptDistance. Of equal distances the first in list order wins.
  Char1252 recognize(const GreyRaster& glyph);
  // One answer of nearest: a character and its pattern nearest the glyph.
  struct Candidate {
    Char1252 ch = kNoMatchChar;
    std::int32_t distance = 0;
    std::int32_t index = -1;
  };
  // The `count` characters whose patterns that pass the zone test lie nearest the glyph,
  // nearest first, each with its nearest pattern; of equal distances the earlier pattern
  // comes first. With a `spread`, only characters within it of the nearest one (which
  // spares the distances that cannot come so near). Unlike recognize it applies no
  // acceptance limit and keeps candidate_zones. Patterns are weighed by a cheap floor
  // under their distance first, lowest first, so most never need the full distance.
  std::vector<Candidate> nearest(const GreyRaster& glyph, std::size_t count,
                                 std::int32_t spread = 255) const;

  // One glyph's questions to the bank, nearest as above: the second and later question
  // about the glyph starts from what the earlier ones found (which patterns pass the zone
  // test, in floor order, and what is known of their distances), and answers as a fresh
  // question would. The glyph must stay as it is, and the bank too, while it is asked.
  class Search {
   public:
    Search(const PatternBank& bank, const GreyRaster& glyph) : bank_(bank), glyph_(glyph) {}
    // With `only`, characters outside it are passed over, as if the bank held none.
    std::vector<Candidate> nearest(std::size_t count, std::int32_t spread = 255, const CharSet* only = nullptr);
    // Whether some pattern that passes the zone test lies nearer than `limit`: far cheaper
    // than nearest when none does, as the search stops at the first floor that reaches it.
    bool reaches(std::int32_t limit);
    const PatternBank& bank() const { return bank_; }
    const GreyRaster& glyph() const { return glyph_; }

   private:
    // What is known of one pattern's distance, kept in the order the patterns are weighed.
    enum class Known : std::uint8_t { kCoarseFloor, kFineFloor, kFloorOnly, kExact };
    struct Entry {
      std::uint8_t floor = 0;  // the coarse floor, which orders the entries
      Known known = Known::kCoarseFloor;
      std::uint8_t value = 0;  // the best floor known, or the distance when kExact
      std::int32_t index = 0;
    };
    // Above every floor: the order then holds every pattern that passes the zone test.
    static constexpr std::int32_t kAllFloors = 256;
    // The floors a question orders first: most answers, and most patterns that reach a
    // limit, lie below them.
    static constexpr std::int32_t kFirstFloors = 64;
    void prepare();
    // The patterns that pass the zone test and their coarse floors, in this thread's scratch
    // (found again should another search have taken it meanwhile). Its `taken` is scratch of
    // the caller's alone.
    struct Floors;
    Floors& floors();
    // Appends the patterns whose floors lie from placed_below_ up to `below` to the order,
    // lowest first: the order stays what one sorting of them all would give. Most questions
    // need few of them, and ordering only those spares a pass over all.
    void place_below(std::int32_t below);
    // Whether the order holds an entry `at`, ordering more while that entry may lie below
    // `reach` (the patterns not yet ordered have floors of placed_below_ or more).
    bool ordered(std::size_t at, std::int32_t reach);
    // The entry's distance when it lies below `limit`; otherwise some value not below it.
    // What is found is kept in the entry.
    std::int32_t distance_below(Entry& entry, std::int32_t limit);

    const PatternBank& bank_;
    const GreyRaster& glyph_;
    bool prepared_ = false;
    bool banded_ = false;
    SampleInk ink_;
    SampleSummary summary_;
    ZoneVector zones_{};
    // Which filling of the scratch is this search's; 0 for none.
    std::uint64_t floors_ticket_ = 0;
    std::vector<Entry> order_;
    std::int32_t placed_below_ = 0;
  };

  // The distance of pattern `index` to a sample (`ink` its SampleInkOf at the bank's pattern
  // size, `summary` its SummaryOfSample) when it lies below `limit`; otherwise some value
  // not below it. The pattern's floors are weighed first, so one far off costs a few blocks
  // rather than its pixels.
  std::int32_t distance_below(std::int32_t index, const GreyRaster& sample, const SampleInk& ink,
                              const SampleSummary& summary, std::int32_t limit) const;

  // Blends the glyph into the nearest pattern of `ch` when it lies within `tolerance`,
  // else appends a new pattern.
  void learn(Char1252 ch, const GreyRaster& glyph, bool slow, std::int32_t tolerance);
  // Hands the raster of the first pattern of `ch` to `target`; errors it raises are dropped.
  void copy_pattern_to(Char1252 ch, const std::function<void(const GreyRaster&)>& target) const;
  // Clears the canvas and paints the patterns of `ch` side by side in list order.
  void draw_patterns(Char1252 ch, Canvas* canvas) const;

  // Bank files: saving replaces the file atomically; loading appends all of the file's
  // patterns or, on any fault, none. Both raise std::runtime_error naming the file.
  void save_to_file(const std::string& file_name);
  void load_from_file(const std::string& file_name);
  // What the two file operations do in memory: write the compressed bank image that a bank
  // file holds at the stream's position, and read one from the stream's position to its
  // end. `name` is the file that error messages name.
  void save_to_compressed_stream(ByteStream& dest) const;
  void load_from_compressed_stream(ByteStream& source, const std::string& name);

  ZoneVector candidate_zones{};

 private:
  void append_new(Char1252 ch, const GreyRaster& glyph, bool slow);
  // Make room for one more pattern, or for `room` patterns in all, in every list, so that
  // appending cannot fail half way.
  void reserve_one_more();
  // Appends a pattern whose room is reserved, with its zones and blocks.
  void append_reserved(std::shared_ptr<Pattern> pattern);
  void append_reserved(std::shared_ptr<Pattern> pattern, const PatternBlocks<8>& coarse, const PatternBlocks<4>& fine);

  std::int32_t pattern_size_;
  std::uint64_t generation_ = 0;
  std::array<std::uint64_t, 256> char_generations_{};
  // Shared with the banks copied from this one (add_copy); learn copies a shared pattern
  // before it blends a sample into it.
  std::vector<std::shared_ptr<Pattern>> patterns_;
  // Per pattern, in list order and in step with it (kept in memory only): its zones and
  // character side by side, for a quick zone test, and the blocks of its raster for the
  // distance floors.
  ZoneTable zone_table_;
  std::vector<Char1252> chars_;
  std::vector<PatternBlocks<8>> coarse_blocks_;
  std::vector<PatternBlocks<4>> fine_blocks_;
  // Copies of the kBoundedSize-square patterns' pixels, one after the other in one block
  // (on huge pages once it is large, as any big raster), and each pattern's place there
  // or -1: the search reads thousands of rasters a glyph in no order, and scattered ones
  // would cost a page-table walk each.
  static constexpr std::size_t kBoundedBytes = std::size_t{kBoundedSize} * kBoundedSize;
  std::vector<std::uint8_t, PixelAllocator<std::uint8_t>> bounded_store_;
  std::vector<std::int32_t> bounded_slot_;
  // The pixels of pattern `index` in bounded_store_, or nullptr.
  const std::uint8_t* bounded_pixels(std::size_t index) const {
    const std::int32_t slot = bounded_slot_[index];
    return slot < 0 ? nullptr : bounded_store_.data() + static_cast<std::size_t>(slot) * kBoundedBytes;
  }
  // distance_below past the floors: the pattern's pixels, band by band while the bands to
  // come can still bring it below `limit`.
  std::int32_t pixel_distance_below(std::size_t index, const GreyRaster& sample, const SampleInk& ink,
                                    const SampleSummary& summary, std::int32_t limit) const;
  // Puts the pattern's pixels in its place, or a new place when it has none.
  void store_bounded(std::size_t index);
  // The (zone difference, index) list of `recognize`, kept to spare an allocation per glyph.
  std::vector<std::pair<std::int32_t, std::int32_t>> candidates_;
};

}  // namespace lexavo
