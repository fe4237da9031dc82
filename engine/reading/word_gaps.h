// Word spaces from the gaps between a line's boxes. Letter gaps and word gaps form two
// groups whose border each page (and each line within it) sets for itself; a face whose
// letters stand at a fixed pitch is told by its box centres instead.
#pragma once

#include <vector>

#include "engine/base/codepage_1252.h"
#include "engine/raster/grey_raster.h"
#include "engine/reading/line_glyphs.h"
#include "engine/reading/typographic_class.h"

namespace lexavo {

// For each line (its boxes left to right, and its metrics), one flag per gap between
// neighbouring boxes: true where a word space lies.
std::vector<std::vector<bool>> FindWordSpaces(const std::vector<std::vector<Rect>>& lines,
                                              const std::vector<LineMetrics>& metrics);

// The box a glyph read as `ch` takes in judging the gaps beside it: its own, except that
// an f, whose hook reaches over the next letter and over a word space after it, ends where
// its ink below the line's x-height ends (its crossbar and stem), on a typeset line.
Rect SpacingBox(const InkComponents& ink, const LineGlyph& glyph, Char1252 ch, const LineMetrics& metrics);

// Drops the spaces (as FindWordSpaces gives them) that what the boxes read as rules out:
// one before a comma or a full stop, and one between two digits that stand no further
// apart than the page's neighbouring digits mostly do. Digits share one width in most
// faces, so a narrow 1 leaves a gap beside it as wide as a word space.
void DropSpacesTheReadingRulesOut(std::vector<std::vector<bool>>& spaces, const std::vector<std::vector<Rect>>& lines,
                                  const std::vector<std::vector<Char1252>>& chars);

}  // namespace lexavo
