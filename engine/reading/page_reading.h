// What text reading makes of one page: blocks in reading order, their lines, the lines'
// words and the words' glyphs, each with its box in page pixels. Plain text, rich text,
// searchable PDF and hOCR are each written from this one structure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/raster/grey_raster.h"

namespace lexavo {

// One box the reader placed: usually one character, sometimes two or three (a ligature or
// a pair it could not cut), or the no-match character.
struct ReadGlyph {
  Rect box;
  std::string text;  // Windows-1252 bytes
  std::int32_t distance = 0;  // the bank's distance of the chosen pattern; lower is surer
};

struct ReadWord {
  Rect box;
  std::vector<ReadGlyph> glyphs;

  std::string text() const {
    std::string text;
    for (const ReadGlyph& glyph : glyphs) text += glyph.text;
    return text;
  }
};

struct ReadLine {
  Rect box;
  std::int32_t baseline = 0;  // page row just below the ink of letters without descenders
  std::int32_t x_height = 0;  // height of lowercase letters without ascenders, in pixels
  std::vector<ReadWord> words;

  // The words joined by single spaces.
  std::string text() const {
    std::string text;
    for (const ReadWord& word : words) {
      if (!text.empty()) text += ' ';
      text += word.text();
    }
    return text;
  }
};

struct ReadBlock {
  Rect box;
  std::vector<ReadLine> lines;
};

struct PageReading {
  std::int32_t width = 0;   // the page raster's size in pixels
  std::int32_t height = 0;
  // The skew the page was read at, in degrees; the boxes are on the page as scanned.
  double skew_degrees = 0.0;
  std::vector<ReadBlock> blocks;  // in reading order
  // What a reader should be told about the page (no text, lying on its side), in plain
  // words without the page's name.
  std::vector<std::string> warnings;

  // Every line's text in reading order, as the plain reading pass hands them out.
  std::vector<std::string> lines() const {
    std::vector<std::string> lines;
    for (const ReadBlock& block : blocks)
      for (const ReadLine& line : block.lines) lines.push_back(line.text());
    return lines;
  }
};

}  // namespace lexavo
