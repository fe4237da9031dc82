// Pairing the page's lines with the transcription's lines by their letters' classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/learning/line_pairing.h"
#include "engine/reading/typographic_class.h"

namespace lexavo {
namespace {

// The pairing works on shapes alone: "hool" fits the ascending line because its letters rise and
// sit in the same places, and "gopo" fits the descending one.
TEST(LinePairingTest, PageLinesPairWithTheTextLinesTheirLettersFit) {
  using C = TypographicClass;
  const std::vector<C> ascending{C::kAscender, C::kXHeight, C::kXHeight, C::kAscender};    // "hoop"-like
  const std::vector<C> descending{C::kDescender, C::kXHeight, C::kDescender, C::kXHeight};  // "gopo"
  struct Case {
    const char* what;
    std::vector<std::vector<C>> page;
    std::vector<std::string> texts;
    std::vector<std::int32_t> pairs;
  };
  // Entry i of pairs is the index of the text line paired with page line i, or -1 for none. In {0,
  // -1, 1} the descending middle line fits neither "hool", so the outer lines take both texts in
  // order; in {0, 2} text 1 is skipped.
  const Case cases[] = {
      {"line for line", {ascending, descending}, {"hool", "gopo"}, {0, 1}},
      {"a text line missing in the middle", {ascending, descending, ascending}, {"hool", "hool"}, {0, -1, 1}},
      {"a text line too many in the middle", {ascending, descending}, {"hool", "xxxxxxxx", "gopo"}, {0, 2}},
      {"lines after the page's are the next page's", {ascending}, {"hool", "gopo", "gopo"}, {0}},
      {"no text at all", {ascending, descending}, {}, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PairLines(c.page, c.texts), c.pairs);
  }
}

}  // namespace
}  // namespace lexavo
