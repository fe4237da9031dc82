// Cuts a page into text lines and character boxes, normalises each box into a 64 x 64
// glyph, and runs a recognition or a learning pass over the page.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/bank/bank_parts.h"
#include "engine/bank/pattern_bank.h"
#include "engine/base/codepage_1252.h"
#include "engine/base/host.h"
#include "engine/layout/page_layout.h"
#include "engine/learning/transcript_learning.h"
#include "engine/raster/grey_raster.h"
#include "engine/reading/page_reading.h"
#include "engine/reading/text_reader.h"

namespace lexavo {

// How a learning pass treats the page.
struct LearnOptions {
  static constexpr std::int32_t kDefaultTolerance = 90;

  // One letter per line, "A" first: no questions, each line's glyphs are its letter.
  bool formatted = false;
  // Slow blending: ink darkens a pattern pixel by halves instead of at once.
  bool slow = false;
  // The largest distance, 0 to 100, at which a glyph is blended into its character's
  // nearest pattern rather than added as a new one.
  std::int32_t tolerance = kDefaultTolerance;
  // The first page column the walk looks at.
  std::int32_t start_column = 0;
};

class PageScanner {
 public:
  static constexpr std::int32_t kPatternSize = 64;

  // Tells the owner each character read; the character cannot be changed.
  using CharReadEvent = std::function<void(Char1252 ch)>;
  // Asks the owner for the true character of a glyph: `ch` arrives as the proposal and
  // leaves as the answer; `skip` drops the glyph, `stop` ends the pass.
  using LearnCharEvent = std::function<void(Char1252& ch, bool& skip, bool& stop)>;

  PageScanner();
  PageScanner(const PageScanner&) = delete;
  PageScanner& operator=(const PageScanner&) = delete;

  LearnCharEvent on_learn_char;
  CharReadEvent on_char_read;
  // The host's "process pending messages", run after each preview and each pattern drawing,
  // and in the text passes before the first line and after each.
  ProcessMessages on_process_messages;

  PatternBank& bank() { return bank_; }
  const PatternBank& bank() const { return bank_; }
  // The page as the last pass copied it, and the glyph in hand (or last handled).
  const GreyRaster& page_raster() const { return page_raster_; }
  const GreyRaster& glyph_raster() const { return glyph_raster_; }
  // Where that glyph lies on page_raster(): its box, and the rows of its text line.
  const Rect& glyph_box() const { return glyph_box_; }
  const Rect& glyph_line() const { return glyph_line_; }
  // Puts a page in place for the segmentation calls below, without a pass.
  void set_page_raster(GreyRaster page) { page_raster_ = std::move(page); }

  // Segmentation of page_raster(); Right and Bottom are exclusive.
  bool find_next_line(std::int32_t& top, std::int32_t& bottom);
  bool find_next_char(std::int32_t top, std::int32_t bottom, std::int32_t& left, std::int32_t& right);
  bool trim_char_rect(Rect& box);

  // Reads the page into `lines`, one string per text line, from `start_column` on. Does
  // nothing when page or lines is absent, or when a pass is already running.
  void read_page(const PageSource* page, Canvas* preview, LineSink* lines, std::int32_t start_column = 0);
  // Trains the bank from the page, asking on_learn_char for each glyph unless the page is
  // formatted; `preview` shows each glyph, `patterns` the character's patterns after it.
  void learn_page(const PageSource* page, const LearnOptions& options, Canvas* preview = nullptr,
                  Canvas* patterns = nullptr);

  // Text reading with the bank: the page as blocks, lines, words and glyphs, beside the
  // design's literal pass. Empty when the page is absent, its copy fails, or a pass runs.
  // A stop ends it after the line in hand, with the lines read so far.
  PageReading read_text(const PageSource* page);
  // Learns the page from its transcription, `texts` being its lines from this page's
  // first on. An empty report when the page is absent, its copy fails, or a pass runs.
  // A stop ends it after the line in hand, with what was learned so far.
  TranscriptReport learn_text(const PageSource* page, const std::vector<std::string>& texts, bool slow,
                              std::int32_t tolerance);

  void show_patterns(Char1252 ch, const std::function<void(const GreyRaster&)>& target, Canvas* canvas);
  void clear_bank();
  // Appends the patterns of a bank file; raises std::runtime_error naming the file on failure.
  void load_bank(const std::string& file_name);
  // The same for a bank shipped with the program. With two or more of them (or of their
  // parts), both passes read each page with the one that fits it best beside every
  // pattern loaded or learned otherwise (engine/scanner/bank_choice.h).
  void load_shipped_bank(const std::string& file_name);
  // Replaces the bank with copies of `other`'s patterns, which of them were shipped included.
  void copy_bank_from(const PageScanner& other);
  void save_bank(const std::string& file_name);

  // True while a pass runs; a second pass started meanwhile returns at once.
  bool busy() const { return busy_; }
  // Asks the running pass to end after the glyph in hand. What it has done stays: the
  // lines read so far, the part of the line it was in included, or the patterns learned.
  void request_stop() { stop_requested_ = true; }
  // The running pass's progress: the text lines of its page (counted on the first call),
  // and how many of them it has finished.
  std::int32_t line_count();
  std::int32_t lines_done() const { return lines_done_; }

 private:
  // The three hooks of the page walk; the glyph hook returns false to end the pass.
  using LineHook = std::function<void()>;
  using GlyphHook = std::function<bool()>;

  // A text pass's progress: the lines it has done kept for line_count() and lines_done(),
  // the host's messages between lines, and the user's stop. Resets the stop and the count.
  LineProgress text_pass_progress();
  // True with two or more shipped banks: each page then reads with one of them.
  bool chooses_shipped_bank() const { return shipped_parts_.size() >= 2; }
  // When it chooses, the bank without the shipped banks but the one that fits the page
  // whose lines are `segmented` best; else the whole bank.
  PatternBank& bank_for_page(const std::vector<std::vector<SegmentedLine>>& segmented);
  // bank_for_page, with its patterns' ink widened when the page was straightened.
  PatternBank& bank_for_layout(const PageLayout& layout, const std::vector<std::vector<SegmentedLine>>& segmented);
  // Copies the page into page_raster; false when the copy fails or raises.
  bool copy_page(const PageSource& page);
  // The line and character loop shared by both passes.
  void walk_page(std::int32_t start_column, Canvas* preview, const LineHook& line_start, const GlyphHook& glyph,
                const LineHook& line_end);
  // Stretches `box` of page_raster onto the whole glyph_raster.
  void normalise_glyph(const Rect& box);
  void process_pending_messages();

  // For the `count` columns from `from` on (all inside page_raster), the smallest value in
  // rows [top, bottom) into `out`: 0 exactly when the column holds ink in those rows.
  // Computed row by row.
  void compute_column_ink(std::int32_t top, std::int32_t bottom, std::int32_t from, std::int32_t count,
                        std::uint8_t* out) const;

  PatternBank bank_{kPatternSize};
  // The patterns each shipped bank (or each of its parts) added, in loading order.
  std::vector<BankPart> shipped_parts_;
  // The bank with one shipped part each, made for the bank generation noted, so that a
  // run of pages makes them once.
  std::vector<std::unique_ptr<PatternBank>> part_banks_;
  std::uint64_t part_banks_generation_ = 0;
  // The bank a straightened page reads with (StepTolerantBank), made from the bank of the
  // generation noted, so that a run of turned pages makes it once.
  std::unique_ptr<PatternBank> step_tolerant_bank_;
  std::uint64_t step_tolerant_generation_ = 0;
  GreyRaster page_raster_;
  GreyRaster glyph_raster_;
  Rect glyph_box_;
  Rect glyph_line_;
  bool busy_ = false;
  bool stop_requested_ = false;
  // The running pass's line count, -1 until asked for; its finished lines.
  std::int32_t line_count_ = -1;
  std::int32_t lines_done_ = 0;
  // Column ink of the line the running walk is on; only valid while `line_ink_valid_`,
  // which the walk sets per line and clears when it ends.
  bool line_ink_valid_ = false;
  std::int32_t line_ink_top_ = 0;
  std::int32_t line_ink_bottom_ = 0;
  std::vector<std::uint8_t> line_ink_;
};

}  // namespace lexavo
