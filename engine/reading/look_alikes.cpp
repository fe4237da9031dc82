#include "engine/reading/look_alikes.h"

#include <string_view>

namespace lexavo {

namespace {

bool IsSmallLetter(Char1252 ch) { return ch >= 'a' && ch <= 'z'; }
bool IsLetter(Char1252 ch) { return IsSmallLetter(ch) || (ch >= 'A' && ch <= 'Z'); }
bool IsFigure(Char1252 ch) { return ch >= '0' && ch <= '9'; }

// The characters a glyph read as `ch` may be instead, nearest in look first.
std::string_view LetterTwins(Char1252 ch) {
  switch (ch) {
    case '0': return "oO";
    case '1': return "li";
    case 'I': return "l";
    case 'C': return "c";
    case 'O': return "o";
    case 'S': return "s";
    case 'U': return "u";
    case 'V': return "v";
    case 'W': return "w";
    case 'X': return "x";
    case 'Z': return "z";
    default: return "";
  }
}
std::string_view FigureTwins(Char1252 ch) {
  switch (ch) {
    case 'o':
    case 'O': return "0";
    case 'l':
    case 'I':
    case 'i': return "1";
    default: return "";
  }
}

// Whether any glyph of the word [from, to) but `except` reads as a character `kind` takes.
template <typename Kind>
bool WordHas(const std::vector<ExplainedGlyph>& line, std::size_t from, std::size_t to, std::size_t except, Kind kind) {
  for (std::size_t g = from; g < to; ++g)
    if (g != except && kind(line[g].choice.ch) && LetterTwins(line[g].choice.ch).empty() &&
        FigureTwins(line[g].choice.ch).empty())
      return true;
  return false;
}

void PreferTwins(std::vector<ExplainedGlyph>& line, std::size_t from, std::size_t to, const InkComponents& ink,
                  GlyphMatcher& matcher) {
  for (std::size_t g = from; g < to; ++g) {
    ExplainedGlyph& glyph = line[g];
    const Char1252 ch = glyph.choice.ch;
    std::string_view twins;
    if (IsFigure(ch) && WordHas(line, from, to, g, IsLetter) && !WordHas(line, from, to, g, IsFigure))
      twins = LetterTwins(ch);
    else if (ch >= 'A' && ch <= 'Z' && g > from && IsSmallLetter(line[g - 1].choice.ch))
      twins = LetterTwins(ch);
    else if (IsLetter(ch) && WordHas(line, from, to, g, IsFigure) && !WordHas(line, from, to, g, IsLetter))
      twins = FigureTwins(ch);
    if (twins.empty()) continue;
    // Both measured alike, with either side's ink counted.
    const std::int32_t chosen = matcher.distance_to(ink, glyph.glyph, ch);
    std::int32_t best = 255;
    Char1252 best_twin = ch;
    for (const char twin : twins) {
      const std::int32_t distance = matcher.distance_to(ink, glyph.glyph, static_cast<Char1252>(twin));
      if (distance < best) {
        best = distance;
        best_twin = static_cast<Char1252>(twin);
      }
    }
    // Plain strokes (I l 1) differ in a hand by little more than the pen's wobble: a
    // word's other letters say more than their shapes do.
    const bool strokes = std::string_view("Il1").find(static_cast<char>(ch)) != std::string_view::npos &&
                         std::string_view("Il1").find(static_cast<char>(best_twin)) != std::string_view::npos;
    if (best <= chosen + (strokes ? kStrokeTwinSpread : kTwinSpread)) glyph.choice = {best_twin, best, best};
  }
}

}  // namespace

void PreferTwinsByWord(std::vector<ExplainedGlyph>& line, const std::vector<bool>& spaces, const InkComponents& ink,
                       GlyphMatcher& matcher) {
  std::size_t from = 0;
  for (std::size_t g = 1; g <= line.size(); ++g) {
    if (g < line.size() && !spaces[g - 1]) continue;
    PreferTwins(line, from, g, ink, matcher);
    from = g;
  }
}

}  // namespace lexavo
