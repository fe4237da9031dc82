/*
 * Runs the scanner's plain pass with one recorder as both its canvas and its line sink, and turns
 * the calls into a PageReading. A glyph's box comes in through CopyRect, its character through the
 * replaced OnCharRead handler, and the line's end through Append, which gathers the pending boxes
 * into one word. The result depends on that order: a character goes to the latest box, and a box
 * to the next line appended.
 */
#include "engine/plain_page_reading.h"

#include <algorithm>

namespace lexavo {
namespace {

// Collects what the pass hands out: each glyph's box (shown on the preview canvas), each
// character read, and each line's end.
class BoxRecorder : public Canvas, public LineSink {
 public:
  BoxRecorder(ReadBlock& block, Canvas* preview, LineSink* lines) : block_(block), preview_(preview), lines_(lines) {}

  Rect ClipRect() const override { return preview_ ? preview_->ClipRect() : Rect{0, 0, 1, 1}; }
  void ClearToWhite(const Rect& rect) override {
    if (preview_) preview_->ClearToWhite(rect);
  }
  void CopyRect(const Rect& dest_rect, const GreyRaster& source, const Rect& source_rect) override {
    // The box kept is the source rectangle; the destination only matters to the preview. The text
    // stays empty until Character fills it.
    pending_.push_back(ReadGlyph{source_rect, {}, 0});
    if (preview_) preview_->CopyRect(dest_rect, source, source_rect);
  }
  void Character(Char1252 ch) {
    if (!pending_.empty()) pending_.back().text.assign(1, static_cast<char>(ch));
  }

  void Clear() override {
    block_.lines.clear();
    if (lines_) lines_->Clear();
  }
  void Append(const std::string& text) override {
    if (lines_) lines_->Append(text);
    ReadLine line;
    if (!pending_.empty()) {
      ReadWord word;
      word.glyphs = std::move(pending_);
      word.box = word.glyphs.front().box;
      for (const ReadGlyph& glyph : word.glyphs) word.box = Union(word.box, glyph.box);
      line.box = word.box;
      line.baseline = word.box.Bottom;
      line.words.push_back(std::move(word));
    }
    // A moved-from vector has no promised contents, so it is emptied explicitly before the next
    // line's boxes arrive.
    pending_.clear();
    block_.lines.push_back(std::move(line));
  }

  static Rect Union(const Rect& a, const Rect& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
  }

 private:
  ReadBlock& block_;
  Canvas* preview_;
  LineSink* lines_;
  std::vector<ReadGlyph> pending_;
};

}  // namespace

PageReading ReadPageBoxes(PageScanner& scanner, const PageSource& page, Canvas* preview, LineSink* lines) {
  PageReading reading;
  ReadBlock block;
  BoxRecorder recorder(block, preview, lines);
  // The owner's handler is put back however the pass ends.
  struct Restore {
    PageScanner& scanner;
    PageScanner::CharReadEvent handler;
    // The handler set below refers to locals of this function, so it must not outlive the call.
    ~Restore() { scanner.OnCharRead = std::move(handler); }
  } restore{scanner, scanner.OnCharRead};
  scanner.OnCharRead = [&](PageScanner& sender, Char1252 ch) {
    recorder.Character(ch);
    if (restore.handler) restore.handler(sender, ch);
  };
  scanner.ReadPage(&page, 0, &recorder, &recorder);

  reading.width = scanner.PageRaster.Width();
  reading.height = scanner.PageRaster.Height();
  bool first = true;
  for (const ReadLine& line : block.lines) {
    if (line.words.empty()) continue;
    // The first box starts the union, so the block's initial box cannot stretch it: (10,20,50,30)
    // and (12,40,80,52) give (10,20,80,52).
    block.box = first ? line.box : BoxRecorder::Union(block.box, line.box);
    first = false;
  }
  if (!block.lines.empty()) reading.blocks.push_back(std::move(block));
  return reading;
}

}  // namespace lexavo
