// Character accuracy of a page's reading against its true text, word spaces and line
// breaks counted: 100 * (1 - edit distance / characters of the truth).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lexavo::accuracy {

// The code points of UTF-8 text; a byte that does not begin a well-formed sequence reads
// as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// The text as it is compared: line ends (LF or CRLF) become LF, tabs spaces, runs of
// spaces one space; spaces at either end of a line and lines left empty are dropped.
std::u32string NormalisedText(std::string_view utf8);

// Levenshtein distance: the fewest insertions, deletions and substitutions of one code
// point that turn `a` into `b`.
std::size_t EditDistance(std::u32string_view a, std::u32string_view b);

// The percentage of the truth's characters read right, both texts normalised: 0 when the
// reading costs as many edits as the truth has characters (or more). An empty truth
// scores 100 against an empty reading and 0 against any other.
double CharacterAccuracy(std::string_view truth_utf8, std::string_view reading_utf8);

}  // namespace lexavo::accuracy
