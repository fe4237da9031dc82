/*
 * Runs the scanner's pass over a page and builds a reading from the calls it makes. One recorder
 * serves as both canvas and line sink: a copied rectangle opens a pending glyph, a character event
 * fills in its text, and an appended line closes the pending glyphs into one word. The caller's
 * preview, sink and handler still get their calls.
 */
#include "engine/scanner/exact_reading.h"

#include <algorithm>

namespace lexavo {
namespace {

// Collects what the pass hands out: each glyph's box (shown on the preview canvas), each
// character read, and each line's end.
class BoxRecorder : public Canvas, public LineSink {
 public:
  BoxRecorder(ReadBlock& block, Canvas* preview, LineSink* lines) : block_(block), preview_(preview), lines_(lines) {}

  Rect clip_rect() const override { return preview_ ? preview_->clip_rect() : Rect{0, 0, 1, 1}; }
  void clear_to_white(const Rect& rect) override {
    if (preview_) preview_->clear_to_white(rect);
  }
  void copy_rect(const Rect& dest_rect, const GreyRaster& source, const Rect& source_rect) override {
    // The source rectangle is kept, so the box does not depend on where the preview draws it.
    pending_.push_back(ReadGlyph{source_rect, {}, 0});
    if (preview_) preview_->copy_rect(dest_rect, source, source_rect);
  }
  void character(Char1252 ch) {
    // A character that comes before any box of its line is dropped, and a second one for the same
    // box replaces the first.
    if (!pending_.empty()) pending_.back().text.assign(1, static_cast<char>(ch));
  }

  void clear() override {
    block_.lines.clear();
    if (lines_) lines_->clear();
  }
  void append(const std::string& text) override {
    if (lines_) lines_->append(text);
    ReadLine line;
    if (!pending_.empty()) {
      ReadWord word;
      word.glyphs = std::move(pending_);
      word.box = word.glyphs.front().box;
      for (const ReadGlyph& glyph : word.glyphs) word.box = Union(word.box, glyph.box);
      line.box = word.box;
      // No call recorded here carries a baseline, so the lowest glyph bottom stands in: bottoms of
      // 20, 20 and 24 give 24.
      line.baseline = word.box.bottom;
      line.words.push_back(std::move(word));
    }
    pending_.clear();
    block_.lines.push_back(std::move(line));
  }

 private:
  ReadBlock& block_;
  Canvas* preview_;
  LineSink* lines_;
  std::vector<ReadGlyph> pending_;
};

}  // namespace

PageReading ReadPageExactly(PageScanner& scanner, const PageSource& page, Canvas* preview, LineSink* lines) {
  PageReading reading;
  ReadBlock block;
  BoxRecorder recorder(block, preview, lines);
  // The owner's handler is put back however the pass ends.
  struct Restore {
    PageScanner& scanner;
    PageScanner::CharReadEvent handler;
    // The handler installed below refers to locals of this function, so it must not outlive them,
    // even when the pass throws.
    ~Restore() { scanner.on_char_read = std::move(handler); }
  } restore{scanner, scanner.on_char_read};
  scanner.on_char_read = [&](Char1252 ch) {
    recorder.character(ch);
    if (restore.handler) restore.handler(ch);
  };
  scanner.read_page(&page, &recorder, &recorder);

  reading.width = scanner.page_raster().width();
  reading.height = scanner.page_raster().height();
  bool first = true;
  for (const ReadLine& line : block.lines) {
    // Lines without glyphs have no box to add, but they stay in the block.
    if (line.words.empty()) continue;
    block.box = first ? line.box : Union(block.box, line.box);
    first = false;
  }
  if (!block.lines.empty()) reading.blocks.push_back(std::move(block));
  return reading;
}

}  // namespace lexavo
