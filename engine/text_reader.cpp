/*
 * Turns the blocks of a page into words and glyphs with boxes, in two stages. SegmentPage cuts the
 * blocks into lines, judges one slant for the whole page and measures the lines. The reading then
 * matches glyphs line by line, and settles commas, stops and word spaces over all the lines read
 * once that loop has ended. Glyphs, boxes, metrics and spaces lie in parallel lists with one entry
 * per line, so their order must stay the same throughout.
 */
#include "engine/text_reader.h"

#include <algorithm>

#include "engine/glyph_matcher.h"
#include "engine/line_metrics.h"
#include "engine/low_marks.h"
#include "engine/skew.h"
#include "engine/slant.h"
#include "engine/split_marks.h"
#include "engine/text_blocks.h"
#include "engine/word_gaps.h"
#include "engine/word_twins.h"

namespace lexavo {

namespace {

// An empty a gives way to b, so a word's box can start empty without pulling the union towards the
// page's corner.
Rect Union(const Rect& a, const Rect& b) {
  if (a.width() <= 0 || a.height() <= 0) return b;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

std::vector<Rect> BoxesOf(const std::vector<LineGlyph>& glyphs) {
  std::vector<Rect> boxes;
  for (const LineGlyph& glyph : glyphs) boxes.push_back(glyph.box);
  return boxes;
}

// Moves every box of a reading of the straightened page onto the page as it was scanned.
void MapOntoScannedPage(PageReading& reading, const Straightening& straightening) {
  for (ReadBlock& block : reading.blocks) {
    block.box = straightening.page_box(block.box);
    for (ReadLine& line : block.lines) {
      // The middle is taken before line.box is overwritten, since it must be in straightened
      // coordinates. On a skewed page the baseline's height varies along the line, and this point
      // stands for the whole of it.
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

std::vector<std::vector<SegmentedLine>> SegmentPage(const GreyRaster& page, const std::vector<Rect>& blocks) {
  std::vector<std::vector<SegmentedLine>> segmented(blocks.size());
  // Every line's ink first: the page's slant is judged over all of it.
  std::vector<std::vector<std::pair<Rect, InkComponents>>> inks(blocks.size());
  std::vector<const InkComponents*> all_ink;
  for (std::size_t b = 0; b < blocks.size(); ++b)
    for (const Rect& line : FindBlockLines(page, blocks[b])) inks[b].emplace_back(line, FindLineInk(page, line));
  // Pointers are gathered only after the lists are filled, because a growing vector moves its
  // elements.
  for (const auto& block : inks)
    for (const auto& line : block) all_ink.push_back(&line.second);
  const double slant = PageSlant(all_ink);
  std::vector<LineMetrics> metrics;
  std::vector<std::vector<Rect>> boxes;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    for (auto& [line, ink] : inks[b]) {
      // The ink is moved out here, so all_ink must not be used for measuring after this loop
      // begins.
      SegmentedLine segment{GroupLineGlyphs(line, std::move(ink), slant), {}};
      // A line without glyphs is left out of boxes, metrics and segmented alike, which keeps them
      // in step for the copy back below. A block without lines keeps its empty entry, so
      // segmented[b] still belongs to blocks[b].
      if (segment.ink.glyphs.empty()) continue;
      boxes.push_back(BoxesOf(segment.ink.glyphs));
      segment.metrics = MeasureLine(boxes.back());
      metrics.push_back(segment.metrics);
      segmented[b].push_back(std::move(segment));
    }
  }
  LendPageMetrics(metrics, boxes);
  std::size_t next = 0;
  for (auto& block : segmented)
    for (SegmentedLine& line : block) line.metrics = metrics[next++];
  return segmented;
}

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
  // An empty progress means carry on. It is asked once with 0 lines done, then after each line, so
  // a stop can come before anything is read.
  const auto go_on = [&] { return !progress || progress(explained.size(), line_count); };
  bool stopped = !go_on();
  for (const auto& block : segmented) {
    for (const SegmentedLine& line : block) {
      if (stopped) break;
      explained.push_back(ExplainLine(line.ink, line.metrics, matcher));
      for (ExplainedGlyph& glyph : explained.back())
        glyph.choice = matcher.reread(line.ink.ink, glyph.glyph, line.metrics, glyph.choice);
      JoinSplitMarks(explained.back(), line.ink.ink, line.metrics, matcher);
      boxes.emplace_back();
      // Spacing boxes depend on the character chosen, so they are made after rereading and
      // joining, when the glyph count of the line is settled too.
      for (const ExplainedGlyph& glyph : explained.back())
        boxes.back().push_back(SpacingBox(line.ink.ink, glyph.glyph, glyph.choice.ch, line.metrics));
      metrics.push_back(line.metrics);
      stopped = !go_on();
    }
  }
  // The characters are collected after this step so that the space rules see the choices it
  // leaves.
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
  // With blocks of 2, 0 and 3 lines and a stop after the third line, the reading holds 2 lines, an
  // empty block and 1 line. A stop before the first line gives no blocks.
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
      // Runs after the spaces are final, as it works by word, and before the glyphs are copied
      // into the reading.
      PreferTwinsByWord(explained[l], spaces[l], segment.ink.ink, matcher);
      ReadWord word;
      for (std::size_t g = 0; g < explained[l].size(); ++g) {
        const ExplainedGlyph& glyph = explained[l][g];
        // Flag g - 1 is the gap before glyph g: three glyphs with flags false, true give a word of
        // two and a word of one.
        if (g > 0 && spaces[l][g - 1]) {
          line.words.push_back(std::move(word));
          word = ReadWord{};
        }
        // Glyph boxes lie in the sheared ink, so they are leaned back with the slant and origin
        // kept for this line before they join the word's box.
        const Rect box = UnshearBox(glyph.glyph.box, segment.ink.slant, segment.ink.slant_origin);
        word.box = Union(word.box, box);
        word.glyphs.push_back({box, std::string(1, static_cast<char>(glyph.choice.ch)), glyph.choice.distance});
      }
      if (!word.glyphs.empty()) line.words.push_back(std::move(word));
      block.lines.push_back(std::move(line));
    }
    reading.blocks.push_back(std::move(block));
  }
  // Comes last, since the boxes above are all in straightened coordinates; mapping must happen
  // once only.
  if (layout.straightened) MapOntoScannedPage(reading, Straightening(layout.skew_degrees, page.width(), page.height()));
  return reading;
}

}  // namespace lexavo
