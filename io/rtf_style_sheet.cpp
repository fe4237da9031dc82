#include "io/rtf_style_sheet.h"

#include <algorithm>

namespace lexavo::rtf {
namespace {

using enum Keyword;

constexpr int kMaxStyleDepth = 16;       // \sbasedon chains followed at most this deep
constexpr int kMaxStyleTokens = 128;     // properties kept of one style
constexpr int kCharStyleBase = 1 << 20;  // character style N is kept as N + this

// The key of style `number` of the kind `keyword` (\s or \cs); -1 for numbers out of range.
int StyleKey(Keyword keyword, int number) {
  if (number < 0 || number >= kCharStyleBase) return -1;
  return number + (keyword == kCs ? kCharStyleBase : 0);
}

}  // namespace

void StyleSheet::handle_word(Keyword keyword, bool has_param, int param) {
  switch (keyword) {
    case kS:
    case kCs:
    case kDs:
    case kTs:
      // Section (\ds) and table (\ts) styles are read past: their properties are not kept.
      reading_ = keyword == kS || keyword == kCs ? StyleKey(keyword, param) : -1;
      if (reading_ >= 0) styles_[reading_];
      return;
    case kSbasedon:
      if (reading_ >= 0 && param >= 0 && param < kCharStyleBase) {
        styles_[reading_].based_on = param + (reading_ >= kCharStyleBase ? kCharStyleBase : 0);
      }
      return;
    case kUnknown:
      return;
    default:
      if (reading_ >= 0) {
        auto& tokens = styles_[reading_].tokens;
        if (tokens.size() < static_cast<std::size_t>(kMaxStyleTokens)) tokens.push_back({keyword, has_param, param});
      }
      return;
  }
}

const std::vector<StyleToken>& StyleSheet::properties_of(Keyword keyword, int number) {
  static const std::vector<StyleToken> kNone;
  const auto it = styles_.find(StyleKey(keyword, number));
  if (it == styles_.end()) return kNone;
  Style& style = it->second;
  if (!style.flat) {
    // The \sbasedon chain, most basic first, flattened once.
    std::vector<const Style*> chain{&style};
    for (int depth = 0; depth < kMaxStyleDepth && chain.back()->based_on >= 0; ++depth) {
      const auto base = styles_.find(chain.back()->based_on);
      if (base == styles_.end() || std::find(chain.begin(), chain.end(), &base->second) != chain.end()) break;
      chain.push_back(&base->second);
    }
    std::vector<StyleToken> flat;
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
      for (const StyleToken& t : (*c)->tokens) {
        if (t.keyword != kPard && t.keyword != kPlain) flat.push_back(t);
      }
    }
    if (flat.size() > static_cast<std::size_t>(kMaxStyleTokens)) {
      flat.erase(flat.begin(), flat.end() - kMaxStyleTokens);
    }
    style.flat = std::move(flat);
  }
  return *style.flat;
}

}  // namespace lexavo::rtf
