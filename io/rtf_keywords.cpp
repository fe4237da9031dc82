/*
 * Maps the letters of a control word to a keyword and tells which keywords open a destination. The
 * interpreter looks up each word with KeywordOf, then asks IsDestination whether the word
 * redirects the group or acts within it. Synonyms are merged in the table, so later code sees one
 * keyword for several spellings. A word missing from the table becomes kUnknown, which is no
 * destination; after \* that makes the interpreter skip the group.
 */
#include "io/rtf_keywords.h"

#include <unordered_map>

namespace lexavo::rtf {
namespace {

using enum Keyword;

const std::unordered_map<std::string_view, Keyword>& Keywords() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The initialisation of a local static is thread-safe.
  static const std::unordered_map<std::string_view, Keyword> table = [] {
    // The keys are views that own no characters. They point to string literals, which live as long
    // as the program; a key taken from a temporary string would dangle.
    std::unordered_map<std::string_view, Keyword> t = {
        {"rtf", kRtf}, {"ansi", kAnsi}, {"mac", kMac}, {"pc", kPc}, {"pca", kPca},
        {"ansicpg", kAnsicpg}, {"deff", kDeff}, {"uc", kUc}, {"u", kU},
        {"fonttbl", kFonttbl}, {"colortbl", kColortbl}, {"stylesheet", kStylesheet},
        {"listtable", kListtable}, {"listoverridetable", kListoverridetable},
        {"listtext", kListtext}, {"pntext", kPntext}, {"pn", kPn}, {"pntxta", kPntxta},
        {"pntxtb", kPntxtb}, {"leveltext", kLeveltext}, {"fldinst", kFldinst},
        {"fldrslt", kFldrslt}, {"upr", kUpr}, {"ud", kUd}, {"defchp", kDefchp},
        {"defpap", kDefpap},
        {"f", kF}, {"fcharset", kFcharset}, {"cpg", kCpg}, {"red", kRed}, {"green", kGreen},
        {"blue", kBlue}, {"s", kS}, {"cs", kCs}, {"ds", kDs}, {"ts", kTs},
        {"sbasedon", kSbasedon}, {"list", kList}, {"listlevel", kListlevel},
        {"levelnfc", kLevelnfc}, {"levelnfcn", kLevelnfc}, {"listid", kListid},
        {"listoverride", kListoverride}, {"ls", kLs}, {"ilvl", kIlvl}, {"pnlvlblt", kPnlvlblt},
        {"pnlvlbody", kPnlvlbody}, {"pnlvlcont", kPnlvlcont}, {"pnlvl", kPnlvl},
        {"pndec", kPndec}, {"pnucltr", kPnucltr}, {"pnlcltr", kPnlcltr}, {"pnucrm", kPnucrm},
        {"pnlcrm", kPnlcrm},
        {"plain", kPlain}, {"b", kB}, {"i", kI}, {"ul", kUl}, {"ulnone", kUlnone},
        {"strike", kStrike}, {"striked", kStrike}, {"fs", kFs}, {"cf", kCf}, {"cb", kCb},
        {"chcbpat", kCb}, {"highlight", kHighlight}, {"v", kV}, {"super", kSuper},
        {"sub", kSub}, {"nosupersub", kNosupersub},
        {"pard", kPard}, {"ql", kQl}, {"qc", kQc}, {"qr", kQr}, {"qj", kQj}, {"qd", kQj},
        {"li", kLi}, {"lin", kLi}, {"ri", kRi}, {"rin", kRi}, {"fi", kFi},
        {"par", kPar}, {"sect", kSect}, {"row", kRow}, {"nestrow", kRow}, {"line", kLine},
        {"softline", kLine}, {"tab", kTab}, {"cell", kCell}, {"nestcell", kCell},
        {"emdash", kEmdash}, {"endash", kEndash}, {"emspace", kEmspace}, {"enspace", kEnspace},
        {"qmspace", kQmspace}, {"bullet", kBullet}, {"lquote", kLquote}, {"rquote", kRquote},
        {"ldblquote", kLdblquote}, {"rdblquote", kRdblquote}, {"zwj", kZwj}, {"zwnj", kZwnj},
        {"zwbo", kZwbo}, {"ltrmark", kLtrmark}, {"rtlmark", kRtlmark},
    };
    for (std::string_view w : {"uld", "uldb", "ulw", "ulth", "uldash", "uldashd", "uldashdd",
                               "ulhwave", "ulwave", "ululdbwave", "ulldash", "ulthd",
                               "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ulhair"}) {
      t.emplace(w, kUl);
    }
    // These words are listed because they can appear without \*. An unlisted word is then simply
    // ignored and its group's text would run into the document, whereas a listed one sends the
    // group to kSkip.
    for (std::string_view w :
         {"info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
          "footerl", "footerr", "footerf", "footnote", "annotation", "nonshppict", "shp",
          "shppict", "xe", "tc", "txe", "rxe", "template", "revtbl", "rsidtbl", "filetbl", "do",
          "private", "comment", "author", "operator", "title", "subject", "keywords", "doccomm",
          "buptim", "creatim", "printim", "revtim", "ftnsep", "ftnsepc", "ftncn", "aftnsep",
          "aftnsepc", "aftncn", "bkmkstart", "bkmkend", "datafield", "atnid", "atnauthor",
          "atrfstart", "atrfend", "atntime", "atnref", "atndate", "atnicn", "objdata",
          "objclass", "objname", "result", "themedata", "colorschememapping", "latentstyles",
          "datastore", "xmlnstbl", "generator", "userprops", "docvar", "listpicture",
          "pgdsctbl", "mmathPr", "blipuid", "picprop", "falt", "panose", "fname", "listname",
          "levelnumbers", "protusertbl", "wgrffmtfilter", "pnseclvl", "fchars", "lchars",
          "background", "pgptbl", "passwordhash", "docinfo", "company", "manager", "category",
          "hlinkbase", "nesttableprops", "nonesttables", "ftnalt", "xform", "formfield"}) {
      // emplace leaves an existing key alone, so a word already given a keyword above keeps it
      // even if it is repeated in this list.
      t.emplace(w, kSkipped);
    }
    return t;
  }();
  return table;
}

}  // namespace

// The match is exact and case-sensitive, as "mmathPr" shows. The word comes without its number,
// which the interpreter passes separately.
Keyword KeywordOf(std::string_view word) {
  const auto& table = Keywords();
  const auto it = table.find(word);
  return it == table.end() ? kUnknown : it->second;
}

// Keep this in step with Interpreter::enter_destination. A keyword listed here without a case
// there falls to its default and is skipped, as kFldinst and kSkipped are; one handled there but
// not listed here never reaches it from ordinary text.
bool IsDestination(Keyword keyword) {
  switch (keyword) {
    case kFonttbl: case kColortbl: case kStylesheet: case kListtable: case kListoverridetable:
    case kListtext: case kPntext: case kPn: case kPntxta: case kPntxtb: case kLeveltext:
    case kFldinst: case kFldrslt: case kUpr: case kUd: case kDefchp: case kDefpap:
    case kSkipped:
      return true;
    default:
      return false;
  }
}

}  // namespace lexavo::rtf
