// The style sheet: named sets of properties that \sN (paragraph styles) and \csN
// (character styles) apply, each based on another through \sbasedonN.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "io/rtf_keywords.h"

namespace lexavo::rtf {

// One property control word of a style, kept to be applied where the style is used.
struct StyleToken {
  Keyword keyword;
  bool has_param;
  int param;
};

// {\stylesheet{\s0 Normal;}{\s1\sbasedon0\b\fs28 Heading 1;}{\*\cs10\i Emphasis;}}
class StyleSheet {
 public:
  // A control word inside the style sheet: \s, \cs, \ds, \ts begin a style, \sbasedon
  // names its base, every other word is one of its properties.
  void handle_word(Keyword keyword, bool has_param, int param);
  // A group inside the style sheet closed: the style it held is complete.
  void end_entry() { reading_ = -1; }

  // The properties of the style that \sN or \csN (`keyword`, `number`) names, its base
  // styles' first; empty for a style the sheet does not hold.
  const std::vector<StyleToken>& properties_of(Keyword keyword, int number);

 private:
  struct Style {
    int based_on = -1;
    std::vector<StyleToken> tokens;
    std::optional<std::vector<StyleToken>> flat;  // with the based-on styles' tokens first
  };

  std::map<int, Style> styles_;
  int reading_ = -1;  // the style being read
};

}  // namespace lexavo::rtf
