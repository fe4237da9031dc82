// The meaning of rich text: which destination each group is, what each control word does
// there, and where text goes. Fed by the parser; the result is the document's paragraphs
// with the tables their runs refer to.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

#include "io/rtf_content.h"
#include "io/rtf_keywords.h"
#include "io/rtf_lists.h"
#include "io/rtf_paragraphs.h"
#include "io/rtf_parser.h"
#include "io/rtf_style_sheet.h"
#include "io/rtf_tables.h"

namespace lexavo::rtf {

class Interpreter : public TokenHandler {
 public:
  void open_group() override;
  bool close_group() override;
  void control_word(std::string_view word, bool has_param, int param) override;
  void control_symbol(char symbol) override;
  void text_byte(char byte) override;
  void hex_byte(std::uint8_t byte) override;
  void binary_data() override;
  void end_of_input() override;

  const std::vector<Paragraph>& paragraphs() const { return text_.paragraphs(); }
  const FontTable& fonts() const { return fonts_; }
  const std::vector<QColor>& colours() const { return colours_.colours(); }

 private:
  // Where a group's text and control words go.
  enum class Dest {
    kText,               // the document's text
    kSkip,               // nowhere: destinations not shown, and unknown ones after \*
    kFontTable,
    kColourTable,
    kStyleSheet,
    kListTable,
    kListOverrideTable,
    kListText,           // \listtext, \pntext: the paragraph's list text
    kPn,                 // \pn: the paragraph's old-style numbering
    kPnText,             // \pntxta, \pntxtb inside \pn: read past
    kLevelText,          // \leveltext of a list level
    kUpr,                // \upr: its first group is the ANSI text, its \ud group the Unicode
    kUprAnsi,
    kDefChp,             // \defchp, \defpap: the document's default properties
    kDefPap,
  };

  // The state a group opens with its parent's and drops when it closes.
  struct Group {
    CharProps chr;
    ParaProps para;
    Dest dest = Dest::kText;
    int uc = 1;  // \ucN: bytes of fallback that follow each \uN
  };

  Dest current_dest() const { return stack_.empty() ? Dest::kSkip : stack_.back().dest; }
  void handle_word(Keyword keyword, bool has_param, int param);
  void enter_destination(Keyword keyword);
  void end_destination(const Group& closing, Group& parent);
  void document_word(Keyword keyword, bool has_param, int param, Group& group);
  void apply_property(Keyword keyword, bool has_param, int param, Group& group);
  void end_paragraph();

  // Text arrives as bytes in the current font's code page and is decoded a run at a time.
  bool drops_text_bytes() const;
  bool consume_fallback();
  int current_code_page() const;
  void flush();
  void deliver(const QString& text);
  void deliver_char(char16_t c) { deliver(QString(QChar(c))); }
  void capture(const QString& text);

  std::vector<Group> stack_;
  bool ignorable_ = false;   // just after \*
  int fallback_to_skip_ = 0;  // of the last \uN
  QByteArray pending_;       // text bytes not yet decoded

  int document_code_page_ = 1252;
  CharProps default_chr_;
  ParaProps default_para_;
  FontTable fonts_;
  ColourTable colours_;
  StyleSheet styles_;
  ListTable lists_;
  PnProps pn_;        // the \pn group being read
  QString captured_;  // text of the \listtext, \pntext or \leveltext being read
  ParagraphCollector text_;
};

}  // namespace lexavo::rtf
