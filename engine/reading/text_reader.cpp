/*
 * Builds a page reading in two walks over the segmented lines. The first explains each line's ink,
 * rereads and joins its glyphs, and appends glyphs, spacing boxes and metrics to flat lists that
 * share one line index. Word spaces are judged between the walks, over all the lines read, and the
 * second walk assembles blocks, lines and words in the same order. Boxes are mapped to the scanned
 * page last.
 */
#include "engine/reading/text_reader.h"

#include <algorithm>

#include "engine/layout/block_lines.h"
#include "engine/layout/skew.h"
#include "engine/reading/commas_and_stops.h"
#include "engine/reading/glyph_matcher.h"
#include "engine/reading/line_metrics.h"
#include "engine/reading/look_alikes.h"
#include "engine/reading/slant.h"
#include "engine/reading/split_marks.h"
#include "engine/reading/word_gaps.h"

namespace lexavo {

namespace {

// Moves every box of a reading of the straightened page onto the page as it was scanned.
void MapOntoScannedPage(PageReading& reading, const Straightening& straightening) {
  for (ReadBlock& block : reading.blocks) {
    block.box = straightening.page_box(block.box);
    for (ReadLine& line : block.lines) {
      // The baseline is a single height, so it is mapped as a point at the line's middle. This
      // must come before line.box is mapped, since the middle is taken from the straightened box.
      const std::int32_t middle = (line.box.left + line.box.right) / 2;
      line.baseline = straightening.page_box({middle, line.baseline, middle, line.baseline}).top;
      line.box = straightening.page_box(line.box);
      for (ReadWord& word : line.words) {
        word.box = straightening.page_box(word.box);
        for (ReadGlyph& glyph : word.glyphs) glyph.box = straightening.page_box(glyph.box);
      }
    }
  }
}

}  // namespace

PageReading TextReader::read(const PageLayout& layout, const LineProgress& progress) {
  return read(layout, SegmentPage(layout.page, layout.blocks), progress);
}

PageReading TextReader::read(const PageLayout& layout, const std::vector<std::vector<SegmentedLine>>& segmented,
                             const LineProgress& progress) {
  const GreyRaster& page = layout.page;
  const std::vector<Rect>& blocks = layout.blocks;
  PageReading reading;
  reading.width = page.width();
  reading.height = page.height();
  reading.skew_degrees = layout.skew_degrees;
  reading.warnings = layout.warnings;

  std::size_t line_count = 0;
  for (const auto& block : segmented) line_count += block.size();
  GlyphMatcher matcher(bank_, layout.straightened);
  std::vector<std::vector<ExplainedGlyph>> explained;
  std::vector<std::vector<Rect>> boxes;
  std::vector<LineMetrics> metrics;
  // Asked once before the first line, as 0 of line_count, and again after each line, so a caller
  // can stop before any work; an empty progress never stops.
  const auto go_on = [&] { return !progress || progress(explained.size(), line_count); };
  bool stopped = !go_on();
  for (const auto& block : segmented) {
    for (const SegmentedLine& line : block) {
      // Leaves this block only; later blocks break at their first line.
      if (stopped) break;
      explained.push_back(ExplainLine(line.ink, line.metrics, matcher));
      // JoinSplitMarks compares characters and scores, so the choices are reread first. The
      // spacing boxes follow the join, so that the gap flags match the glyphs that remain.
      for (ExplainedGlyph& glyph : explained.back())
        glyph.choice = matcher.reread(line.ink.ink, glyph.glyph, line.metrics, glyph.choice);
      JoinSplitMarks(explained.back(), line.ink.ink, line.metrics, matcher);
      boxes.emplace_back();
      for (const ExplainedGlyph& glyph : explained.back())
        boxes.back().push_back(SpacingBox(line.ink.ink, glyph.glyph, glyph.choice.ch, line.metrics));
      metrics.push_back(line.metrics);
      stopped = !go_on();
    }
  }
  TellCommasFromStops(explained, metrics);
  auto spaces = FindWordSpaces(boxes, metrics);
  std::vector<std::vector<Char1252>> chars;
  for (const auto& line : explained) {
    chars.emplace_back();
    for (const ExplainedGlyph& glyph : line) chars.back().push_back(glyph.choice.ch);
  }
  DropSpacesTheReadingRulesOut(spaces, boxes, chars);

  // A stopped reading holds the lines read so far, and the blocks they are in.
  std::size_t next = 0;
  // With blocks of 3 and 2 lines, a stop after 4 lines gives the second block one line, and a stop
  // after 3 leaves it out.
  for (std::size_t b = 0; b < segmented.size() && next < explained.size(); ++b) {
    ReadBlock block;
    block.box = blocks[b];
    for (const SegmentedLine& segment : segmented[b]) {
      if (next == explained.size()) break;
      const std::size_t l = next++;
      ReadLine line;
      line.box = segment.ink.line;
      line.baseline = segment.metrics.baseline;
      line.x_height = segment.metrics.known ? segment.metrics.x_height : 0;
      // Takes the final spaces, and runs before the choices are copied into words below.
      PreferTwinsByWord(explained[l], spaces[l], segment.ink.ink, matcher);
      ReadWord word;
      for (std::size_t g = 0; g < explained[l].size(); ++g) {
        const ExplainedGlyph& glyph = explained[l][g];
        // Flag g - 1 is the gap before glyph g: flags 0, 1, 0 over four glyphs give two words of
        // two.
        if (g > 0 && spaces[l][g - 1]) {
          line.words.push_back(std::move(word));
          word = ReadWord{};
        }
        const Rect box = UnshearBox(glyph.glyph.box, segment.ink.slant, segment.ink.slant_origin);
        word.box = Union(word.box, box);
        word.glyphs.push_back({box, std::string(1, static_cast<char>(glyph.choice.ch)), glyph.choice.distance});
      }
      if (!word.glyphs.empty()) line.words.push_back(std::move(word));
      block.lines.push_back(std::move(line));
    }
    reading.blocks.push_back(std::move(block));
  }
  if (layout.straightened) MapOntoScannedPage(reading, Straightening(layout.skew_degrees, page.width(), page.height()));
  return reading;
}

}  // namespace lexavo
