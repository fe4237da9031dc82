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
  void OpenGroup() override;
  bool CloseGroup() override;
  void ControlWord(std::string_view word, bool has_param, int param) override;
  void ControlSymbol(char symbol) override;
  void TextByte(char byte) override;
  void HexByte(std::uint8_t byte) override;
  void BinaryData() override;
  void EndOfInput() override;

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

  Dest CurrentDest() const { return stack_.empty() ? Dest::kSkip : stack_.back().dest; }
  void Word(Keyword keyword, bool has_param, int param);
  void EnterDestination(Keyword keyword);
  void EndDestination(const Group& closing, Group& parent);
  void DocumentWord(Keyword keyword, bool has_param, int param, Group& group);
  void ApplyProperty(Keyword keyword, bool has_param, int param, Group& group);
  void EndParagraph();

  // Text arrives as bytes in the current font's code page and is decoded a run at a time.
  bool DropsTextBytes() const;
  bool ConsumeFallback();
  int CurrentCodePage() const;
  void Flush();
  void Deliver(const QString& text);
  void DeliverChar(char16_t c) { Deliver(QString(QChar(c))); }
  void Capture(const QString& text);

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
