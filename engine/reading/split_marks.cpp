#include "engine/reading/split_marks.h"

#include <algorithm>

namespace lexavo {

namespace {

bool IsHighMark(Char1252 ch) { return ClassOf(ch) == TypographicClass::kHighMark; }

}  // namespace

void JoinSplitMarks(std::vector<ExplainedGlyph>& line, const InkComponents& ink, const LineMetrics& metrics,
                    GlyphMatcher& matcher) {
  if (!metrics.known || metrics.x_height <= 0) return;
  for (std::size_t g = 0; g + 1 < line.size(); ++g) {
    const ExplainedGlyph& a = line[g];
    const ExplainedGlyph& b = line[g + 1];
    if (!IsHighMark(a.choice.ch) || !IsHighMark(b.choice.ch)) continue;
    if (2 * (b.glyph.box.left - a.glyph.box.right) >= metrics.x_height) continue;
    const LineGlyph joined = Joined(ink, a.glyph, b.glyph);
    const GlyphChoice choice = matcher.choose(ink, joined, metrics);
    if (!IsHighMark(choice.ch)) continue;
    // A mark of two strokes the bank names as such, however stretched its ticks now are;
    // or one stroke that broke, where the whole reads no worse.
    const bool other_mark = choice.ch != a.choice.ch && choice.ch != b.choice.ch;
    if (!other_mark && choice.score > std::max(a.choice.score, b.choice.score)) continue;
    line[g] = {joined, choice};
    line.erase(line.begin() + static_cast<std::ptrdiff_t>(g) + 1);
  }
}

}  // namespace lexavo
