#include "io/rtf_interpreter.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "io/rtf_codepages.h"
#include "io/rtf_properties.h"
#include "io/rtf_reader.h"

namespace lexavo::rtf {
namespace {

using enum Keyword;

constexpr int kMaxCapturedListText = 32;  // characters kept of \listtext, \pntext, \leveltext

// The character a control word stands for (\emdash, \tab, \line, ...); 0 for none.
char16_t CharacterOf(Keyword keyword) {
  switch (keyword) {
    // U+2028 breaks the line inside a paragraph; ParagraphCollector::add_text lets it through but
    // drops U+2029.
    case kLine: return u'\u2028';
    case kTab:
    // With \row ending the paragraph, a table row reads as one line: a\cell b\cell\row gives "a",
    // tab, "b", tab.
    case kCell: return u'\t';
    case kEmdash: return u'\u2014';
    case kEndash: return u'\u2013';
    case kEmspace: return u'\u2003';
    case kEnspace: return u'\u2002';
    case kQmspace: return u'\u2005';
    case kBullet: return u'\u2022';
    case kLquote: return u'\u2018';
    case kRquote: return u'\u2019';
    case kLdblquote: return u'\u201C';
    case kRdblquote: return u'\u201D';
    case kZwj: return u'\u200D';
    case kZwnj: return u'\u200C';
    case kZwbo: return u'\u200B';
    case kLtrmark: return u'\u200E';
    case kRtlmark: return u'\u200F';
    default: return 0;
  }
}

}  // namespace

// --- Groups ------------------------------------------------------------------------------

void Interpreter::open_group() {
  flush();
  fallback_to_skip_ = 0;
  ignorable_ = false;
  if (stack_.size() >= static_cast<std::size_t>(kMaxRtfGroupDepth)) {
    throw std::runtime_error("rich text nested deeper than " + std::to_string(kMaxRtfGroupDepth) + " groups");
  }
  // The outermost group has no parent to copy and starts from the defaults of Group: destination
  // kText and uc 1.
  if (stack_.empty()) {
    stack_.emplace_back();
    return;
  }
  stack_.push_back(stack_.back());
  Group& g = stack_.back();
  if (g.dest == Dest::kUpr) g.dest = Dest::kUprAnsi;
}

// Returns false once the outermost group has closed, true while groups remain open. It reads the
// top of the stack unchecked, so a group must be open.
bool Interpreter::close_group() {
  flush();
  fallback_to_skip_ = 0;
  ignorable_ = false;
  if (stack_.size() == 1) {
    // Text after the last \par becomes a final paragraph. With no text waiting, one is added only
    // if there are none yet, so the result has at least one paragraph and a closing \par adds no
    // empty one.
    if (text_.has_runs() || text_.paragraphs().empty()) end_paragraph();
    stack_.pop_back();
    return false;
  }
  // Copied, because pop_back destroys the entry that end_destination still reads.
  const Group closing = stack_.back();
  stack_.pop_back();
  Group& parent = stack_.back();
  // Equal destinations mean a group nested inside the destination, not its end. In the style sheet
  // such a group closes an entry.
  if (closing.dest == parent.dest) {
    if (closing.dest == Dest::kStyleSheet) styles_.end_entry();
  } else {
    end_destination(closing, parent);
  }
  return true;
}

void Interpreter::enter_destination(Keyword keyword) {
  Group& g = stack_.back();
  // Skipping is inherited and cannot be undone by a nested destination word; it ends when the
  // skipped group closes.
  if (g.dest == Dest::kSkip) return;
  const Dest outer = g.dest;
  switch (keyword) {
    case kFonttbl: g.dest = Dest::kFontTable; break;
    case kColortbl: g.dest = Dest::kColourTable; break;
    case kStylesheet: g.dest = Dest::kStyleSheet; break;
    case kListtable: g.dest = Dest::kListTable; break;
    case kListoverridetable: g.dest = Dest::kListOverrideTable; break;
    case kListtext:
    case kPntext:
      g.dest = outer == Dest::kText ? Dest::kListText : Dest::kSkip;
      // captured_ is shared by several destinations, so what \pntxta, \pntxtb or an earlier list
      // text left there must go first.
      captured_.clear();
      break;
    case kPn:
      g.dest = outer == Dest::kText ? Dest::kPn : Dest::kSkip;
      pn_ = PnProps{};
      break;
    case kPntxta:
    case kPntxtb:
      g.dest = outer == Dest::kPn ? Dest::kPnText : Dest::kSkip;
      break;
    case kLeveltext:
      g.dest = outer == Dest::kListTable ? Dest::kLevelText : Dest::kSkip;
      captured_.clear();
      break;
    case kFldrslt:
      break;  // the result is shown where the field stands
    case kUpr:
      g.dest = outer == Dest::kText ? Dest::kUpr : Dest::kSkip;
      break;
    case kUd:
      g.dest = outer == Dest::kUprAnsi ? Dest::kText : Dest::kSkip;
      break;
    case kDefchp:
      g.dest = Dest::kDefChp;
      // The group inherited its parent's formatting; the document defaults have to be built from a
      // clean CharProps instead.
      g.chr = CharProps{};
      break;
    case kDefpap:
      g.dest = Dest::kDefPap;
      g.para = ParaProps{};
      break;
    default:  // \fldinst and the destinations never shown
      g.dest = Dest::kSkip;
      break;
  }
}

void Interpreter::end_destination(const Group& closing, Group& parent) {
  switch (closing.dest) {
    case Dest::kListText:
      text_.set_list_text(captured_);
      return;
    case Dest::kPn:
      // Stored in the parent's paragraph properties, since the \pn group's own are dropped here
      // and end_paragraph looks for the numbering there.
      parent.para.pn = pn_;
      return;
    case Dest::kLevelText:
      lists_.set_level_text(captured_);
      return;
    case Dest::kDefChp:
      default_chr_ = closing.chr;
      // A closing group's formatting is normally lost. It is copied to the parent too, so that
      // text following the defaults starts out with them.
      parent.chr = closing.chr;
      return;
    case Dest::kDefPap:
      default_para_ = closing.para;
      parent.para = closing.para;
      return;
    case Dest::kFontTable:
      fonts_.end_table();
      return;
    default:
      return;
  }
}

void Interpreter::end_of_input() {
  // Truncated input: end the open paragraph with the innermost state.
  flush();
  // If the outermost group has already closed, there is a paragraph and no run, and nothing is
  // added. Input without any group still gives one empty paragraph.
  if (text_.has_runs() || text_.paragraphs().empty()) end_paragraph();
}

// --- Control words and symbols -----------------------------------------------------------

void Interpreter::control_word(std::string_view word, bool has_param, int param) {
  handle_word(KeywordOf(word), has_param, param);
}

void Interpreter::handle_word(Keyword keyword, bool has_param, int param) {
  if (stack_.empty()) return;
  flush();
  // A whole control word counts as one fallback character and is swallowed without effect.
  if (consume_fallback()) return;
  Group& g = stack_.back();
  if (ignorable_) {
    // \* before a word that opens no destination the reader knows: skip the group.
    ignorable_ = false;
    // Style entries may be written as {\*\cs10 ...}. These words open no destination, yet the
    // entry must be read and not skipped.
    const bool style_entry = g.dest == Dest::kStyleSheet &&
                             (keyword == kCs || keyword == kDs || keyword == kTs || keyword == kS);
    if (!IsDestination(keyword) && !style_entry) {
      g.dest = Dest::kSkip;
      return;
    }
  }
  if (g.dest == Dest::kSkip || g.dest == Dest::kUprAnsi) {
    if (keyword == kUd && g.dest == Dest::kUprAnsi) enter_destination(keyword);
    return;
  }
  // Tested before the switch below, so that a destination can open inside another, as \leveltext
  // does in the list table.
  if (IsDestination(keyword)) {
    enter_destination(keyword);
    return;
  }
  switch (g.dest) {
    case Dest::kFontTable:
      if (keyword != kU) {  // a name may be written as \uN
        fonts_.handle_word(keyword, param);
        return;
      }
      break;
    case Dest::kColourTable: colours_.handle_word(keyword, param); return;
    case Dest::kStyleSheet: styles_.handle_word(keyword, has_param, param); return;
    case Dest::kListTable: lists_.list_word(keyword, param); return;
    case Dest::kListOverrideTable: lists_.override_word(keyword, param); return;
    case Dest::kPn: ApplyNumberingWord(keyword, param, pn_); return;
    default: break;
  }
  document_word(keyword, has_param, param, g);
}

// The words of the document's text, and of the destinations that read like it (list text,
// level text, the default properties).
void Interpreter::document_word(Keyword keyword, bool has_param, int param, Group& g) {
  switch (keyword) {
    case kRtf: return;
    case kAnsi: document_code_page_ = 1252; return;
    case kMac: document_code_page_ = 10000; return;
    case kPc: document_code_page_ = 437; return;
    case kPca: document_code_page_ = 850; return;
    case kAnsicpg:
      // A missing, zero or negative number keeps the code page set before.
      if (param > 0) document_code_page_ = param;
      return;
    case kDeff: fonts_.set_default(param); return;
    case kUc: g.uc = std::clamp(param, 0, 255); return;
    case kU: {
      const int unit = param < 0 ? param + 65536 : param;
      deliver_char(static_cast<char16_t>(unit & 0xFFFF));
      fallback_to_skip_ = g.uc;
      return;
    }
    case kS:
    case kCs:
      for (const StyleToken& t : styles_.properties_of(keyword, param)) apply_property(t.keyword, t.has_param, t.param, g);
      return;
    case kPar:
    case kRow:
      // Inside list text or the default properties a \par ends nothing.
      if (g.dest == Dest::kText) end_paragraph();
      return;
    case kSect:
      // \par\sect must not produce an extra empty paragraph. has_runs is up to date because
      // handle_word has flushed.
      if (g.dest == Dest::kText && text_.has_runs()) end_paragraph();
      return;
    default:
      if (const char16_t c = CharacterOf(keyword); c != 0) {
        deliver_char(c);
      } else {
        apply_property(keyword, has_param, param, g);
      }
      return;
  }
}

void Interpreter::apply_property(Keyword keyword, bool has_param, int param, Group& g) {
  // Paragraph properties are tried only for words the character properties do not claim.
  if (!ApplyCharacterProperty(keyword, has_param, param, g.chr, default_chr_)) {
    ApplyParagraphProperty(keyword, param, g.para, default_para_);
  }
}

void Interpreter::control_symbol(char symbol) {
  switch (symbol) {
    case '*':
      if (!consume_fallback()) ignorable_ = true;
      return;
    case '\r':
    case '\n':
      // Sent through handle_word so that it is flushed, counted as fallback and limited to the
      // document's text just like a written \par.
      handle_word(kPar, false, 0);
      return;
    case '\t':
      handle_word(kTab, false, 0);
      return;
    case '~':
      if (!consume_fallback()) {
        // Bytes waiting from before the symbol must be delivered first to keep the text in order.
        flush();
        deliver_char(u'\u00A0');
      }
      return;
    case '_':
      if (!consume_fallback()) {
        flush();
        deliver_char(u'\u2011');
      }
      return;
    default:  // \- optional hyphen, \: index subentry, \| formula, a broken \' and the unknown
      consume_fallback();
      return;
  }
}

void Interpreter::binary_data() {
  // It counts as one fallback character.
  if (stack_.empty()) return;
  flush();
  consume_fallback();
  ignorable_ = false;
}

void Interpreter::end_paragraph() {
  // Brings the last bytes into this paragraph before it is closed. Its properties are those of the
  // innermost group at the paragraph mark, not at its start.
  flush();
  if (stack_.empty()) {
    text_.end_paragraph(default_chr_, default_para_, lists_);
  } else {
    text_.end_paragraph(stack_.back().chr, stack_.back().para, lists_);
  }
}

// --- Text --------------------------------------------------------------------------------

bool Interpreter::consume_fallback() {
  if (fallback_to_skip_ > 0) {
    --fallback_to_skip_;
    return true;
  }
  return false;
}

// Text bytes in these destinations belong to no text that is kept.
bool Interpreter::drops_text_bytes() const {
  switch (current_dest()) {
    case Dest::kSkip:
    case Dest::kUprAnsi:
    case Dest::kStyleSheet:
    case Dest::kListTable:
    case Dest::kListOverrideTable:
    case Dest::kPn:
      return true;
    default:
      return false;
  }
}

void Interpreter::text_byte(char byte) {
  if (consume_fallback()) return;
  if (stack_.empty()) return;
  ignorable_ = false;
  if (drops_text_bytes()) return;
  if (byte == '\t') {
    flush();
    deliver_char(u'\t');
    return;
  }
  // The cast matters: where char is signed, bytes from 0x80 up are negative and would be dropped
  // as control characters.
  if (static_cast<unsigned char>(byte) < 0x20) return;
  pending_ += byte;
}

void Interpreter::hex_byte(std::uint8_t byte) {
  if (consume_fallback()) return;
  if (stack_.empty()) return;
  if (drops_text_bytes()) return;
  // Joins the same buffer as plain bytes, so a character made of several bytes is decoded whole
  // however each byte is written.
  pending_ += static_cast<char>(byte);
}

int Interpreter::current_code_page() const {
  const int font = stack_.empty() ? -1 : stack_.back().chr.font;
  return fonts_.code_page_of(font, current_dest() == Dest::kFontTable, document_code_page_);
}

void Interpreter::flush() {
  if (pending_.isEmpty()) return;
  const QString text = DecodeBytes(pending_, current_code_page());
  // Emptied before delivery so that the same bytes cannot be delivered twice.
  pending_.clear();
  deliver(text);
}

void Interpreter::deliver(const QString& text) {
  if (stack_.empty()) return;
  const Group& g = stack_.back();
  switch (g.dest) {
    case Dest::kText: text_.add_text(text, g.chr); return;
    case Dest::kFontTable: fonts_.text(text); return;
    case Dest::kColourTable: colours_.text(text); return;
    case Dest::kListText:
    case Dest::kPnText:
    case Dest::kLevelText: capture(text); return;
    default: return;
  }
}

void Interpreter::capture(const QString& text) {
  for (QChar c : text) {
    if (captured_.size() < kMaxCapturedListText && c.unicode() >= 0x20 && c != u';') captured_ += c;
  }
}

}  // namespace lexavo::rtf
