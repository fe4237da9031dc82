/*
 * Maps one keyword and its parameter onto a field of the caller's property set, pulling
 * out-of-range values into range instead of rejecting them. Both functions are stateless switches
 * that return false for a keyword they leave alone, so a caller can try one and then the other.
 */
#include "io/rtf_properties.h"

#include <algorithm>

namespace lexavo::rtf {
namespace {

using enum Keyword;

constexpr int kMaxTwips = 31680;  // 22 inches

}  // namespace

bool ApplyCharacterProperty(Keyword keyword, bool has_param, int param, CharProps& props,
                            const CharProps& defaults) {
  const bool on = !has_param || param != 0;  // \b is \b1, \b0 turns it off
  switch (keyword) {
    case kPlain: props = defaults; return true;
    case kB: props.bold = on; return true;
    case kI: props.italic = on; return true;
    case kUl: props.underline = on; return true;
    case kUlnone: props.underline = false; return true;
    case kStrike: props.strike = on; return true;
    case kV: props.hidden = on; return true;
    // Half-points: \fs21 is 10.5 points, and \fs without a number gives 24, which is 12 points.
    case kFs: props.half_points = has_param ? std::clamp(param, 2, 3276) : 24; return true;
    // -1 stands for the default font, as FontTable::family_of() reads it.
    case kF: props.font = has_param ? std::max(param, 0) : -1; return true;
    case kCf: props.colour = std::max(param, 0); return true;
    case kCb:
    case kHighlight: props.background = std::max(param, 0); return true;
    // \super0 and \sub0 both return to the baseline, whichever was set before.
    case kSuper: props.vertical = on ? 1 : 0; return true;
    case kSub: props.vertical = on ? -1 : 0; return true;
    case kNosupersub: props.vertical = 0; return true;
    default: return false;
  }
}

bool ApplyParagraphProperty(Keyword keyword, int param, ParaProps& props, const ParaProps& defaults) {
  // Negative values are kept, as a hanging indent such as \fi-360 needs them.
  const int twips = std::clamp(param, -kMaxTwips, kMaxTwips);
  switch (keyword) {
    case kPard: props = defaults; return true;
    case kQl: props.align = Align::kLeft; return true;
    case kQc: props.align = Align::kCentre; return true;
    case kQr: props.align = Align::kRight; return true;
    case kQj: props.align = Align::kJustify; return true;
    case kLi: props.left = twips; return true;
    case kRi: props.right = twips; return true;
    case kFi: props.first = twips; return true;
    case kLs: props.list_override = std::max(param, 0); return true;
    case kIlvl: props.list_level = std::clamp(param, 0, kMaxListLevels - 1); return true;
    default: return false;
  }
}

}  // namespace lexavo::rtf
