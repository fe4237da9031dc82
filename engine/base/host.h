// The engine's only view of its host. The window and the command-line tool implement
// these over Qt; tests use the plain in-memory versions of raster/in_memory_host.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lexavo {

// The host hands the engine pages and canvases as the raster stage defines them.
class GreyRaster;
struct Rect;

// A page image that can be copied into a grey raster.
class PageSource {
 public:
  virtual ~PageSource() = default;
  // Sizes `raster` to the page and copies the page into it, black to 0 and white to 254.
  // Returns false when the copy fails; `raster` is then left in an unspecified state.
  virtual bool copy_into(GreyRaster& raster) const = 0;
};

// A drawing surface the engine paints rasters on (glyph preview, pattern strip).
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual Rect clip_rect() const = 0;
  virtual void clear_to_white(const Rect& rect) = 0;
  // Stretch copy of `source_rect` of `source` onto `dest_rect`, as StretchCopy does.
  virtual void copy_rect(const Rect& dest_rect, const GreyRaster& source, const Rect& source_rect) = 0;
};

// An ordered list of strings the engine clears and appends to (the text view's lines).
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void clear() = 0;
  virtual void append(const std::string& line) = 0;
};

// Lets the host handle its pending events once (repaints, clicks) during a long pass.
using ProcessMessages = std::function<void()>;

// Told by a pass over a page's text lines, before the first line and after each, how many
// of them are done; returns false to end the pass there, keeping what it has done.
using LineProgress = std::function<bool(std::size_t lines_done, std::size_t line_count)>;

// A string list, for tests and batch work.
class StringListSink : public LineSink {
 public:
  void clear() override { lines.clear(); }
  void append(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

}  // namespace lexavo
