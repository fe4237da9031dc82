// The control words the rich-text reader understands, by family, and which of them open a
// destination (a group whose text is not the document's).
#pragma once

#include <string_view>

namespace lexavo::rtf {

enum class Keyword {
  kUnknown,
  // Document: character set, default font, Unicode characters
  kRtf, kAnsi, kMac, kPc, kPca, kAnsicpg, kDeff, kUc, kU,
  // Destinations
  kFonttbl, kColortbl, kStylesheet, kListtable, kListoverridetable, kListtext, kPntext, kPn,
  kPntxta, kPntxtb, kLeveltext, kFldinst, kFldrslt, kUpr, kUd, kDefchp, kDefpap, kSkipped,
  // Font and colour tables, style sheet, lists
  kF, kFcharset, kCpg, kRed, kGreen, kBlue, kS, kCs, kDs, kTs, kSbasedon, kList, kListlevel,
  kLevelnfc, kListid, kListoverride, kLs, kIlvl, kPnlvlblt, kPnlvlbody, kPnlvlcont, kPnlvl,
  kPndec, kPnucltr, kPnlcltr, kPnucrm, kPnlcrm,
  // Character properties
  kPlain, kB, kI, kUl, kUlnone, kStrike, kFs, kCf, kCb, kHighlight, kV, kSuper, kSub,
  kNosupersub,
  // Paragraph properties
  kPard, kQl, kQc, kQr, kQj, kLi, kRi, kFi,
  // Characters and breaks
  kPar, kSect, kRow, kLine, kTab, kCell, kEmdash, kEndash, kEmspace, kEnspace, kQmspace,
  kBullet, kLquote, kRquote, kLdblquote, kRdblquote, kZwj, kZwnj, kZwbo, kLtrmark, kRtlmark,
};

// The keyword of a control word's letters; kUnknown for words the reader ignores.
// Synonyms share one keyword (\striked is \strike, every underline style is \ul), and the
// destinations never shown are all kSkipped.
Keyword KeywordOf(std::string_view word);

// True for the keywords that open a destination.
bool IsDestination(Keyword keyword);

}  // namespace lexavo::rtf
