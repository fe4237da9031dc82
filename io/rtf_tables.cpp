/*
 * Collects the font and colour tables from the control words and text passed in while the caller
 * is inside them. In both classes words describe the current entry, and a ';' in the text ends the
 * font's name or the colour. Font lookups take a negative number as the default font, and fall
 * back to the document's code page or an empty name where no entry exists.
 */
#include "io/rtf_tables.h"

#include <algorithm>

#include "io/rtf_codepages.h"

namespace lexavo::rtf {

using enum Keyword;

void FontTable::handle_word(Keyword keyword, int param) {
  switch (keyword) {
    case kF:
      reading_ = param;
      entries_[param];  // creates the entry
      return;
    case kFcharset:
      // Before the first \f no entry matches, and the word is ignored.
      if (auto it = entries_.find(reading_); it != entries_.end()) it->second.charset = param;
      return;
    case kCpg:
      if (auto it = entries_.find(reading_); it != entries_.end()) it->second.code_page = param;
      return;
    default:
      return;
  }
}

void FontTable::text(const QString& text) {
  const auto it = entries_.find(reading_);
  if (it == entries_.end()) return;
  Entry& entry = it->second;
  for (QChar c : text) {
    if (c == u';') {
      entry.name = entry.name.trimmed();
      // Later text for this entry, even after a repeated \f with its number, no longer changes the
      // name.
      entry.name_done = true;
    } else if (!entry.name_done && c.unicode() >= 0x20) {
      entry.name += c;
    }
  }
}

int FontTable::code_page_of(int font, bool in_table, int document_code_page) const {
  if (in_table) {
    font = reading_;
  } else if (font < 0) {
    font = default_;
  }
  const auto it = entries_.find(font);
  if (it == entries_.end()) return document_code_page;
  // An explicit \cpg wins over \fcharset.
  if (it->second.code_page > 0) return it->second.code_page;
  return CodePageOfCharset(it->second.charset, document_code_page);
}

QString FontTable::family_of(int font) const {
  const auto it = entries_.find(font >= 0 ? font : default_);
  return it == entries_.end() ? QString() : it->second.name;
}

void ColourTable::handle_word(Keyword keyword, int param) {
  switch (keyword) {
    case kRed: red_ = std::clamp(param, 0, 255); return;
    case kGreen: green_ = std::clamp(param, 0, 255); return;
    case kBlue: blue_ = std::clamp(param, 0, 255); return;
    default: return;
  }
}

void ColourTable::text(const QString& text) {
  for (QChar c : text) {
    if (c != u';') continue;
    // -1 means not given: \red0\green0\blue0; is black, a bare ';' is automatic, and \red255;
    // alone gives 255, 0, 0.
    if (red_ < 0 && green_ < 0 && blue_ < 0) {
      colours_.emplace_back();  // automatic
    } else {
      colours_.emplace_back(std::max(red_, 0), std::max(green_, 0), std::max(blue_, 0));
    }
    red_ = green_ = blue_ = -1;
  }
}

}  // namespace lexavo::rtf
