// The built-in sample sheet: a page of hand-printed capitals drawn from a seed, in the
// layout that formatted learning expects (one letter per text line, "A" to "Z").
#pragma once

#include <cstdint>

#include "engine/raster/grey_raster.h"

namespace lexavo {

inline constexpr std::int32_t kSampleSheetWidth = 1764;
inline constexpr std::int32_t kSampleSheetHeight = 3080;
inline constexpr std::int32_t kSampleSheetLines = 26;     // "A" on the first line, "Z" on the last
inline constexpr std::int32_t kSampleSheetPerLine = 15;   // samples of the line's letter
inline constexpr std::uint32_t kDefaultSampleSheetSeed = 1;

// Draws the sheet: kSampleSheetWidth x kSampleSheetHeight, bi-level (ink 0, white 254).
// Every sample is drawn in the same hand (one stroke skeleton per letter, a thick round
// pen) with its own jitter, slant, size and pen width. The same seed gives the same page,
// bit for bit; another seed gives another page in the same hand.
//
// For every seed, the page walk of the scanner (a line is a band of ink rows, a character
// a band of ink columns within it) finds exactly kSampleSheetLines lines of
// kSampleSheetPerLine valid glyphs: each sample is one band of columns and of rows, lies
// in its own cell with blank columns and rows around it, and is larger than 7 x 7.
GreyRaster DrawSampleSheet(std::uint32_t seed = kDefaultSampleSheetSeed);

}  // namespace lexavo
