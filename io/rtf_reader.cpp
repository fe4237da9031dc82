#include "rtf_reader.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "codepage_1252.h"

namespace lexavo {
namespace {

constexpr int kMaxWordLetters = 32;
constexpr int kMaxParameterDigits = 10;
constexpr int kMaxStyleDepth = 16;       // \sbasedon chains followed at most this deep
constexpr int kMaxStyleTokens = 128;     // properties kept of one style
constexpr int kCharStyleBase = 1 << 20;  // character style N is kept as N + this
constexpr int kMaxListLevels = 9;
constexpr int kMaxCapturedListText = 32;  // characters kept of \listtext, \pntext, \leveltext
constexpr int kMaxTwips = 31680;          // 22 inches
constexpr double kPixelsPerTwip = 96.0 / 1440.0;

// ---------------------------------------------------------------------------------------
// Keywords

enum class Kw {
  kUnknown,
  // Document
  kRtf, kAnsi, kMac, kPc, kPca, kAnsicpg, kDeff, kUc, kU, kBin,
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

const std::unordered_map<std::string_view, Kw>& Keywords() {
  static const std::unordered_map<std::string_view, Kw> table = [] {
    std::unordered_map<std::string_view, Kw> t = {
        {"rtf", Kw::kRtf}, {"ansi", Kw::kAnsi}, {"mac", Kw::kMac}, {"pc", Kw::kPc},
        {"pca", Kw::kPca}, {"ansicpg", Kw::kAnsicpg}, {"deff", Kw::kDeff}, {"uc", Kw::kUc},
        {"u", Kw::kU}, {"bin", Kw::kBin},
        {"fonttbl", Kw::kFonttbl}, {"colortbl", Kw::kColortbl}, {"stylesheet", Kw::kStylesheet},
        {"listtable", Kw::kListtable}, {"listoverridetable", Kw::kListoverridetable},
        {"listtext", Kw::kListtext}, {"pntext", Kw::kPntext}, {"pn", Kw::kPn},
        {"pntxta", Kw::kPntxta}, {"pntxtb", Kw::kPntxtb}, {"leveltext", Kw::kLeveltext},
        {"fldinst", Kw::kFldinst}, {"fldrslt", Kw::kFldrslt}, {"upr", Kw::kUpr}, {"ud", Kw::kUd},
        {"defchp", Kw::kDefchp}, {"defpap", Kw::kDefpap},
        {"f", Kw::kF}, {"fcharset", Kw::kFcharset}, {"cpg", Kw::kCpg}, {"red", Kw::kRed},
        {"green", Kw::kGreen}, {"blue", Kw::kBlue}, {"s", Kw::kS}, {"cs", Kw::kCs},
        {"ds", Kw::kDs}, {"ts", Kw::kTs}, {"sbasedon", Kw::kSbasedon}, {"list", Kw::kList},
        {"listlevel", Kw::kListlevel}, {"levelnfc", Kw::kLevelnfc}, {"levelnfcn", Kw::kLevelnfc},
        {"listid", Kw::kListid}, {"listoverride", Kw::kListoverride}, {"ls", Kw::kLs},
        {"ilvl", Kw::kIlvl}, {"pnlvlblt", Kw::kPnlvlblt}, {"pnlvlbody", Kw::kPnlvlbody},
        {"pnlvlcont", Kw::kPnlvlcont}, {"pnlvl", Kw::kPnlvl}, {"pndec", Kw::kPndec},
        {"pnucltr", Kw::kPnucltr}, {"pnlcltr", Kw::kPnlcltr}, {"pnucrm", Kw::kPnucrm},
        {"pnlcrm", Kw::kPnlcrm},
        {"plain", Kw::kPlain}, {"b", Kw::kB}, {"i", Kw::kI}, {"ul", Kw::kUl},
        {"ulnone", Kw::kUlnone}, {"strike", Kw::kStrike}, {"striked", Kw::kStrike},
        {"fs", Kw::kFs}, {"cf", Kw::kCf}, {"cb", Kw::kCb}, {"chcbpat", Kw::kCb},
        {"highlight", Kw::kHighlight}, {"v", Kw::kV}, {"super", Kw::kSuper}, {"sub", Kw::kSub},
        {"nosupersub", Kw::kNosupersub},
        {"pard", Kw::kPard}, {"ql", Kw::kQl}, {"qc", Kw::kQc}, {"qr", Kw::kQr}, {"qj", Kw::kQj},
        {"qd", Kw::kQj}, {"li", Kw::kLi}, {"lin", Kw::kLi}, {"ri", Kw::kRi}, {"rin", Kw::kRi},
        {"fi", Kw::kFi},
        {"par", Kw::kPar}, {"sect", Kw::kSect}, {"row", Kw::kRow}, {"nestrow", Kw::kRow},
        {"line", Kw::kLine}, {"softline", Kw::kLine}, {"tab", Kw::kTab}, {"cell", Kw::kCell},
        {"nestcell", Kw::kCell}, {"emdash", Kw::kEmdash}, {"endash", Kw::kEndash},
        {"emspace", Kw::kEmspace}, {"enspace", Kw::kEnspace}, {"qmspace", Kw::kQmspace},
        {"bullet", Kw::kBullet}, {"lquote", Kw::kLquote}, {"rquote", Kw::kRquote},
        {"ldblquote", Kw::kLdblquote}, {"rdblquote", Kw::kRdblquote}, {"zwj", Kw::kZwj},
        {"zwnj", Kw::kZwnj}, {"zwbo", Kw::kZwbo}, {"ltrmark", Kw::kLtrmark},
        {"rtlmark", Kw::kRtlmark},
    };
    // Underline variants all read as underline.
    for (std::string_view w : {"uld", "uldb", "ulw", "ulth", "uldash", "uldashd", "uldashdd",
                               "ulhwave", "ulwave", "ululdbwave", "ulldash", "ulthd",
                               "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ulhair"}) {
      t.emplace(w, Kw::kUl);
    }
    // Destinations whose content is never shown.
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
      t.emplace(w, Kw::kSkipped);
    }
    return t;
  }();
  return table;
}

bool IsDestination(Kw kw) {
  switch (kw) {
    case Kw::kFonttbl: case Kw::kColortbl: case Kw::kStylesheet: case Kw::kListtable:
    case Kw::kListoverridetable: case Kw::kListtext: case Kw::kPntext: case Kw::kPn:
    case Kw::kPntxta: case Kw::kPntxtb: case Kw::kLeveltext: case Kw::kFldinst:
    case Kw::kFldrslt: case Kw::kUpr: case Kw::kUd: case Kw::kDefchp: case Kw::kDefpap:
    case Kw::kSkipped:
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------
// State

enum class Dest {
  kText, kSkip, kFontTable, kColourTable, kStyleSheet, kListTable, kListOverrideTable,
  kListText, kPn, kPnText, kLevelText, kUpr, kUprAnsi, kDefChp, kDefPap,
};

enum class Align { kLeft, kCentre, kRight, kJustify };

struct CharProps {
  int font = -1;  // -1: the document's default font (\deff)
  int half_points = 24;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool hidden = false;
  int colour = 0;      // 0: automatic
  int background = 0;  // 0: none
  int vertical = 0;    // -1 subscript, 1 superscript

  auto Key() const {
    return std::tuple(font, half_points, bold, italic, underline, strike, hidden, colour,
                      background, vertical);
  }
  bool operator==(const CharProps& o) const { return Key() == o.Key(); }
  bool operator<(const CharProps& o) const { return Key() < o.Key(); }
};

// Old-style (\pn) numbering of a paragraph.
struct PnProps {
  QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
  int level = 0;
};

struct ParaProps {
  Align align = Align::kLeft;
  int left = 0;   // twips
  int right = 0;
  int first = 0;
  int list_override = 0;  // \ls, 0 for none
  int list_level = 0;     // \ilvl
  PnProps pn;
};

struct Group {
  CharProps chr;
  ParaProps para;
  Dest dest = Dest::kText;
  int uc = 1;
};

struct FontEntry {
  QString name;
  bool name_done = false;
  int charset = -1;
  int code_page = 0;
};

struct ListLevel {
  int nfc = 23;
  QString text;
};

struct ListDefinition {
  int id = 0;
  std::vector<ListLevel> levels;
};

struct ListOverride {
  int id = 0;
  int ls = 0;
};

struct StyleToken {
  Kw kw;
  bool has_param;
  int param;
};

struct StyleDefinition {
  int based_on = -1;
  std::vector<StyleToken> tokens;
  std::optional<std::vector<StyleToken>> flat;  // with the based-on styles' tokens first
};

struct Run {
  QString text;
  CharProps props;
};

struct Paragraph {
  std::vector<Run> runs;
  CharProps mark;
  ParaProps para;
  int list_id = -1;
  QTextListFormat::Style list_style = QTextListFormat::ListStyleUndefined;
  int list_level = 0;
};

// ---------------------------------------------------------------------------------------
// Code pages

int CodePageOfCharset(int charset, int document_code_page) {
  switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return document_code_page;  // 1 (default), 2 (symbol) and unknown charsets
  }
}

// The decoder names of the code pages RTF files use; any other code page reads as 1252.
const char* DecoderName(int code_page) {
  static const std::map<int, const char*> names = {
      {437, "IBM437"}, {737, "IBM737"}, {775, "IBM775"}, {850, "IBM850"}, {852, "IBM852"},
      {855, "IBM855"}, {857, "IBM857"}, {860, "IBM860"}, {861, "IBM861"}, {862, "IBM862"},
      {863, "IBM863"}, {864, "IBM864"}, {865, "IBM865"}, {866, "IBM866"}, {869, "IBM869"},
      {874, "windows-874"}, {932, "Shift_JIS"}, {936, "GBK"}, {949, "windows-949"}, {950, "Big5"},
      {1250, "windows-1250"}, {1251, "windows-1251"}, {1253, "windows-1253"},
      {1254, "windows-1254"}, {1255, "windows-1255"}, {1256, "windows-1256"},
      {1257, "windows-1257"}, {1258, "windows-1258"}, {1361, "johab"}, {10000, "macintosh"},
      {10007, "x-mac-cyrillic"}, {20127, "US-ASCII"}, {20866, "KOI8-R"}, {21866, "KOI8-U"},
      {28591, "ISO-8859-1"}, {28592, "ISO-8859-2"}, {28595, "ISO-8859-5"}, {28597, "ISO-8859-7"},
      {28605, "ISO-8859-15"}, {65001, "UTF-8"}};
  const auto it = names.find(code_page);
  return it == names.end() ? nullptr : it->second;
}

QString DecodeBytes(const QByteArray& bytes, int code_page) {
  const char* name = code_page == 1252 ? nullptr : DecoderName(code_page);
  if (name != nullptr) {
    // One stateless decoder per code page, kept (at most one per entry of DecoderName).
    thread_local std::map<int, std::unique_ptr<QStringDecoder>> decoders;
    auto& decoder = decoders[code_page];
    if (!decoder) decoder = std::make_unique<QStringDecoder>(name, QStringDecoder::Flag::Stateless);
    if (decoder->isValid()) return decoder->decode(bytes);
  }
  QString out;  // Windows-1252 through the engine's table
  out.reserve(bytes.size());
  for (char c : bytes) out += QChar(static_cast<char16_t>(UnicodeOf(static_cast<Char1252>(c))));
  return out;
}

// ---------------------------------------------------------------------------------------
// Lists

QTextListFormat::Style StyleOfNfc(int nfc, const QString& level_text) {
  switch (nfc) {
    case 23: {
      for (QChar c : level_text) {
        if (c == u'\u25E6' || c == u'o') return QTextListFormat::ListCircle;
        if (c == u'\u25AA' || c == u'\u25A0' || c == u'\u00A7' || c == QChar(0xF0A7)) {
          return QTextListFormat::ListSquare;
        }
      }
      return QTextListFormat::ListDisc;
    }
    case 255: return QTextListFormat::ListStyleUndefined;
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    default: return QTextListFormat::ListDecimal;
  }
}

// The style of a list item known only by its literal list text ("•", "1.", "a)").
QTextListFormat::Style StyleOfListText(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QTextListFormat::ListDisc;
  const QChar c = t[0];
  if (c.isDigit()) return QTextListFormat::ListDecimal;
  const bool numbered = t.size() > 1 && (t.back() == u'.' || t.back() == u')');
  if (numbered && c >= u'a' && c <= u'z') return QTextListFormat::ListLowerAlpha;
  if (numbered && c >= u'A' && c <= u'Z') return QTextListFormat::ListUpperAlpha;
  if (c == u'o' || c == u'\u25E6') return QTextListFormat::ListCircle;
  if (c == u'\u25AA' || c == u'\u25A0' || c == u'\u00A7') return QTextListFormat::ListSquare;
  return QTextListFormat::ListDisc;
}

// ---------------------------------------------------------------------------------------
// The parser

class RtfParser {
 public:
  explicit RtfParser(const QByteArray& data)
      : data_(data.constData()), size_(static_cast<std::size_t>(data.size())) {}

  void Parse();
  void Build(QTextDocument& document) const;

 private:
  Group& Top() { return stack_.back(); }
  Dest CurrentDest() const { return stack_.empty() ? Dest::kSkip : stack_.back().dest; }

  void OpenGroup();
  bool CloseGroup();  // false when the document's root group closed
  void ControlSymbol();
  void ControlWord();
  void HandleWord(Kw kw, bool has_param, int param);
  bool HandleProperty(Kw kw, bool has_param, int param, Group& group);
  void ApplyStyle(int number, Group& group);
  const ListDefinition* FindList(int ls);
  void SetDestination(Kw kw);
  void TextByte(char c);
  void HexByte(std::uint8_t b);
  bool DropsTextBytes() const;
  void Flush();
  void Deliver(const QString& text);
  void DeliverChar(char16_t c) { Deliver(QString(QChar(c))); }
  void EndParagraph();
  bool ConsumeFallback();
  int CurrentCodePage() const;
  void CommitColour();

  const char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;

  std::vector<Group> stack_;
  bool ignorable_ = false;  // just after \*
  int fallback_to_skip_ = 0;
  QByteArray pending_;       // text bytes not yet decoded

  int document_code_page_ = 1252;
  int default_font_ = -1;
  CharProps default_chr_;
  ParaProps default_para_;

  std::map<int, FontEntry> fonts_;
  int current_font_ = -1;  // the entry being read in the font table
  std::vector<QColor> colours_;
  int red_ = -1, green_ = -1, blue_ = -1;
  std::map<int, StyleDefinition> styles_;
  int current_style_ = -1;
  std::vector<ListDefinition> lists_;
  std::vector<ListOverride> overrides_;
  std::optional<std::map<int, const ListDefinition*>> list_of_override_;  // \ls -> list, once read
  PnProps pn_;         // the \pn group being read
  QString captured_;   // text of \listtext, \pntext, \leveltext being read

  // The paragraph being read.
  std::vector<Run> runs_;
  bool list_text_seen_ = false;
  QString list_text_;
  std::vector<Paragraph> paragraphs_;
  int run_count_ = 0;
  std::map<std::tuple<int, int, int>, int> override_lists_;  // (\ls, \ilvl, style) -> list id
  std::map<std::pair<int, int>, int> running_lists_;   // (style, level) -> list id, \pn lists
  int next_list_id_ = 0;
};

void RtfParser::Parse() {
  // Skip a byte order mark and white space up to the root group.
  while (pos_ < size_ && data_[pos_] != '{') ++pos_;
  while (pos_ < size_) {
    const char c = data_[pos_];
    switch (c) {
      case '{':
        ++pos_;
        OpenGroup();
        break;
      case '}':
        ++pos_;
        if (!CloseGroup()) return;
        break;
      case '\\':
        ++pos_;
        ControlSymbol();
        break;
      case '\r':
      case '\n':
        ++pos_;
        break;
      default:
        ++pos_;
        TextByte(c);
        break;
    }
  }
  // Truncated input: end the open paragraph with the innermost state.
  Flush();
  if (!runs_.empty() || paragraphs_.empty()) EndParagraph();
}

void RtfParser::OpenGroup() {
  Flush();
  fallback_to_skip_ = 0;
  ignorable_ = false;
  if (stack_.size() >= static_cast<std::size_t>(kMaxRtfGroupDepth)) {
    throw std::runtime_error("rich text nested deeper than " + std::to_string(kMaxRtfGroupDepth) +
                             " groups");
  }
  if (stack_.empty()) {
    stack_.emplace_back();
    return;
  }
  stack_.push_back(stack_.back());
  Group& g = stack_.back();
  if (g.dest == Dest::kUpr) g.dest = Dest::kUprAnsi;
}

bool RtfParser::CloseGroup() {
  Flush();
  fallback_to_skip_ = 0;
  ignorable_ = false;
  if (stack_.size() == 1) {
    if (!runs_.empty() || paragraphs_.empty()) EndParagraph();
    stack_.pop_back();
    return false;
  }
  const Group closing = stack_.back();
  stack_.pop_back();
  Group& parent = stack_.back();
  if (closing.dest == parent.dest) {
    if (closing.dest == Dest::kStyleSheet) current_style_ = -1;
    return true;
  }
  switch (closing.dest) {
    case Dest::kListText:
      list_text_seen_ = true;
      list_text_ = captured_;
      break;
    case Dest::kPn:
      parent.para.pn = pn_;
      break;
    case Dest::kLevelText:
      if (!lists_.empty() && !lists_.back().levels.empty()) lists_.back().levels.back().text = captured_;
      break;
    case Dest::kDefChp:
      default_chr_ = closing.chr;
      parent.chr = closing.chr;
      break;
    case Dest::kDefPap:
      default_para_ = closing.para;
      parent.para = closing.para;
      break;
    case Dest::kFontTable:
      current_font_ = -1;
      break;
    default:
      break;
  }
  return true;
}

bool RtfParser::ConsumeFallback() {
  if (fallback_to_skip_ > 0) {
    --fallback_to_skip_;
    return true;
  }
  return false;
}

// Text bytes in these destinations belong to no document text.
bool RtfParser::DropsTextBytes() const {
  switch (CurrentDest()) {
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

void RtfParser::TextByte(char c) {
  if (ConsumeFallback()) return;
  if (stack_.empty()) return;
  ignorable_ = false;
  if (DropsTextBytes()) return;
  if (c == '\t') {
    Flush();
    DeliverChar(u'\t');
    return;
  }
  if (static_cast<unsigned char>(c) < 0x20) return;
  pending_ += c;
}

void RtfParser::HexByte(std::uint8_t b) {
  if (ConsumeFallback()) return;
  if (stack_.empty()) return;
  if (DropsTextBytes()) return;
  pending_ += static_cast<char>(b);
}

int RtfParser::CurrentCodePage() const {
  int font = -1;
  if (CurrentDest() == Dest::kFontTable) {
    font = current_font_;
  } else if (!stack_.empty()) {
    font = stack_.back().chr.font >= 0 ? stack_.back().chr.font : default_font_;
  }
  const auto it = fonts_.find(font);
  if (it == fonts_.end()) return document_code_page_;
  if (it->second.code_page > 0) return it->second.code_page;
  return CodePageOfCharset(it->second.charset, document_code_page_);
}

void RtfParser::Flush() {
  if (pending_.isEmpty()) return;
  const QString text = DecodeBytes(pending_, CurrentCodePage());
  pending_.clear();
  Deliver(text);
}

void RtfParser::Deliver(const QString& text) {
  if (stack_.empty()) return;
  Group& g = Top();
  switch (g.dest) {
    case Dest::kText: {
      if (g.chr.hidden) return;
      QString clean;
      clean.reserve(text.size());
      for (QChar c : text) {
        // No controls, object placeholders or paragraph separators inside a run.
        if ((c.unicode() >= 0x20 || c == u'\t') && c != u'\uFFFC' && c != u'\u2029') clean += c;
      }
      if (clean.isEmpty()) return;
      if (!runs_.empty() && runs_.back().props == g.chr) {
        runs_.back().text += clean;
      } else {
        if (++run_count_ > kMaxRtfRuns) {
          throw std::runtime_error("rich text has more than " + std::to_string(kMaxRtfRuns) + " runs of formatting");
        }
        runs_.push_back({clean, g.chr});
      }
      return;
    }
    case Dest::kFontTable: {
      auto it = fonts_.find(current_font_);
      if (it == fonts_.end()) return;
      for (QChar c : text) {
        if (c == u';') {
          it->second.name = it->second.name.trimmed();
          it->second.name_done = true;
        } else if (!it->second.name_done && c.unicode() >= 0x20) {
          it->second.name += c;
        }
      }
      return;
    }
    case Dest::kColourTable:
      for (QChar c : text) {
        if (c == u';') CommitColour();
      }
      return;
    case Dest::kListText:
    case Dest::kPnText:
    case Dest::kLevelText:
      for (QChar c : text) {
        if (captured_.size() < kMaxCapturedListText && c.unicode() >= 0x20 && c != u';') captured_ += c;
      }
      return;
    default:
      return;
  }
}

void RtfParser::CommitColour() {
  if (red_ < 0 && green_ < 0 && blue_ < 0) {
    colours_.emplace_back();  // automatic
  } else {
    colours_.emplace_back(std::max(red_, 0), std::max(green_, 0), std::max(blue_, 0));
  }
  red_ = green_ = blue_ = -1;
}

void RtfParser::EndParagraph() {
  Flush();
  if (paragraphs_.size() >= static_cast<std::size_t>(kMaxRtfParagraphs)) {
    throw std::runtime_error("rich text has more than " + std::to_string(kMaxRtfParagraphs) + " paragraphs");
  }
  Paragraph p;
  p.runs = std::move(runs_);
  runs_.clear();
  if (!stack_.empty()) {
    p.mark = Top().chr;
    p.para = Top().para;
  } else {
    p.mark = default_chr_;
    p.para = default_para_;
  }
  const ParaProps& para = p.para;
  QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
  int level = 0;
  bool by_override = false;
  if (para.list_override > 0) {
    by_override = true;
    level = para.list_level;
    const ListDefinition* definition = FindList(para.list_override);
    if (definition != nullptr && !definition->levels.empty()) {
      const ListLevel& l = definition->levels[std::min<std::size_t>(level, definition->levels.size() - 1)];
      style = StyleOfNfc(l.nfc, l.text);
    } else if (list_text_seen_) {
      style = StyleOfListText(list_text_);
    } else {
      style = QTextListFormat::ListDisc;
    }
  } else if (para.pn.style != QTextListFormat::ListStyleUndefined) {
    style = para.pn.style;
    level = para.pn.level;
  } else if (list_text_seen_) {
    style = StyleOfListText(list_text_);
  }
  if (style != QTextListFormat::ListStyleUndefined) {
    p.list_style = style;
    p.list_level = level;
    if (by_override) {
      auto [it, added] = override_lists_.try_emplace({para.list_override, level, static_cast<int>(style)}, next_list_id_);
      if (added) ++next_list_id_;
      p.list_id = it->second;
    } else {
      auto [it, added] = running_lists_.try_emplace({static_cast<int>(style), level}, next_list_id_);
      if (added) ++next_list_id_;
      p.list_id = it->second;
    }
  } else {
    running_lists_.clear();
  }
  list_text_seen_ = false;
  list_text_.clear();
  paragraphs_.push_back(std::move(p));
}

const ListDefinition* RtfParser::FindList(int ls) {
  if (!list_of_override_) {
    std::map<int, const ListDefinition*> by_id;
    for (const ListDefinition& d : lists_) by_id.try_emplace(d.id, &d);
    list_of_override_.emplace();
    for (const ListOverride& o : overrides_) {
      const auto it = by_id.find(o.id);
      if (it != by_id.end()) list_of_override_->try_emplace(o.ls, it->second);
    }
  }
  const auto it = list_of_override_->find(ls);
  return it == list_of_override_->end() ? nullptr : it->second;
}

void RtfParser::ControlSymbol() {
  if (pos_ >= size_) return;
  const char c = data_[pos_];
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    ControlWord();
    return;
  }
  ++pos_;
  switch (c) {
    case '\'': {
      auto hex = [](char h) -> int {
        if (h >= '0' && h <= '9') return h - '0';
        if (h >= 'a' && h <= 'f') return h - 'a' + 10;
        if (h >= 'A' && h <= 'F') return h - 'A' + 10;
        return -1;
      };
      const int high = pos_ < size_ ? hex(data_[pos_]) : -1;
      const int low = pos_ + 1 < size_ ? hex(data_[pos_ + 1]) : -1;
      if (high < 0 || low < 0) {
        if (high >= 0) ++pos_;  // one hex digit: best effort, drop it
        ConsumeFallback();
        return;
      }
      pos_ += 2;
      HexByte(static_cast<std::uint8_t>(high * 16 + low));
      return;
    }
    case '*':
      if (!ConsumeFallback()) ignorable_ = true;
      return;
    case '\\':
    case '{':
    case '}':
      TextByte(c);
      return;
    case '\r':
    case '\n':
      HandleWord(Kw::kPar, false, 0);
      return;
    case '\t':
      HandleWord(Kw::kTab, false, 0);
      return;
    case '~':
      if (!ConsumeFallback()) { Flush(); DeliverChar(u'\u00A0'); }
      return;
    case '_':
      if (!ConsumeFallback()) { Flush(); DeliverChar(u'\u2011'); }
      return;
    default:  // \- optional hyphen, \: index subentry, \| formula and unknown symbols
      ConsumeFallback();
      return;
  }
}

void RtfParser::ControlWord() {
  const std::size_t start = pos_;
  while (pos_ < size_ && ((data_[pos_] >= 'a' && data_[pos_] <= 'z') || (data_[pos_] >= 'A' && data_[pos_] <= 'Z'))) {
    if (pos_ - start >= static_cast<std::size_t>(kMaxWordLetters)) {
      throw std::runtime_error("rich text has a control word longer than " +
                               std::to_string(kMaxWordLetters) + " letters at byte " + std::to_string(start));
    }
    ++pos_;
  }
  const std::string_view word(data_ + start, pos_ - start);
  bool has_param = false;
  bool negative = false;
  std::int64_t value = 0;
  if (pos_ + 1 < size_ && data_[pos_] == '-' && data_[pos_ + 1] >= '0' && data_[pos_ + 1] <= '9') {
    negative = true;
    ++pos_;
  }
  const std::size_t digits_start = pos_;
  while (pos_ < size_ && data_[pos_] >= '0' && data_[pos_] <= '9') {
    if (pos_ - digits_start >= static_cast<std::size_t>(kMaxParameterDigits)) {
      throw std::runtime_error("rich text has a parameter longer than " +
                               std::to_string(kMaxParameterDigits) + " digits at byte " + std::to_string(start));
    }
    value = value * 10 + (data_[pos_] - '0');
    has_param = true;
    ++pos_;
  }
  if (negative) value = -value;
  value = std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX);
  if (pos_ < size_ && data_[pos_] == ' ') ++pos_;
  const auto& table = Keywords();
  const auto it = table.find(word);
  HandleWord(it == table.end() ? Kw::kUnknown : it->second, has_param, static_cast<int>(value));
}

void RtfParser::SetDestination(Kw kw) {
  Group& g = Top();
  if (g.dest == Dest::kSkip) return;
  const Dest dest = g.dest;
  switch (kw) {
    case Kw::kFonttbl: g.dest = Dest::kFontTable; break;
    case Kw::kColortbl: g.dest = Dest::kColourTable; break;
    case Kw::kStylesheet: g.dest = Dest::kStyleSheet; break;
    case Kw::kListtable: g.dest = Dest::kListTable; break;
    case Kw::kListoverridetable: g.dest = Dest::kListOverrideTable; break;
    case Kw::kListtext:
    case Kw::kPntext:
      g.dest = dest == Dest::kText ? Dest::kListText : Dest::kSkip;
      captured_.clear();
      break;
    case Kw::kPn:
      g.dest = dest == Dest::kText ? Dest::kPn : Dest::kSkip;
      pn_ = PnProps{};
      break;
    case Kw::kPntxta:
    case Kw::kPntxtb:
      g.dest = dest == Dest::kPn ? Dest::kPnText : Dest::kSkip;
      break;
    case Kw::kLeveltext:
      g.dest = dest == Dest::kListTable ? Dest::kLevelText : Dest::kSkip;
      captured_.clear();
      break;
    case Kw::kFldrslt:
      break;  // the result is shown where the field stands
    case Kw::kUpr:
      g.dest = dest == Dest::kText ? Dest::kUpr : Dest::kSkip;
      break;
    case Kw::kUd:
      g.dest = dest == Dest::kUprAnsi ? Dest::kText : Dest::kSkip;
      break;
    case Kw::kDefchp:
      g.dest = Dest::kDefChp;
      g.chr = CharProps{};
      break;
    case Kw::kDefpap:
      g.dest = Dest::kDefPap;
      g.para = ParaProps{};
      break;
    default:  // \fldinst and the destinations never shown
      g.dest = Dest::kSkip;
      break;
  }
}

void RtfParser::HandleWord(Kw kw, bool has_param, int param) {
  if (stack_.empty()) return;
  Flush();
  if (kw == Kw::kBin) {
    // Binary data: skipped in any destination; it counts as one fallback character.
    const std::size_t length = has_param && param > 0 ? static_cast<std::size_t>(param) : 0;
    pos_ += std::min(length, size_ - pos_);
    ConsumeFallback();
    ignorable_ = false;
    return;
  }
  if (ConsumeFallback()) return;
  Group& g = Top();
  if (ignorable_) {
    ignorable_ = false;
    const bool style_entry = g.dest == Dest::kStyleSheet &&
                             (kw == Kw::kCs || kw == Kw::kDs || kw == Kw::kTs || kw == Kw::kS);
    if (!IsDestination(kw) && !style_entry) {
      g.dest = Dest::kSkip;
      return;
    }
  }
  if (g.dest == Dest::kSkip || g.dest == Dest::kUprAnsi) {
    if (kw == Kw::kUd && g.dest == Dest::kUprAnsi) SetDestination(kw);
    return;
  }
  if (IsDestination(kw)) {
    SetDestination(kw);
    return;
  }
  switch (g.dest) {
    case Dest::kFontTable:
      switch (kw) {
        case Kw::kF:
          current_font_ = param;
          fonts_[param];  // creates the entry
          return;
        case Kw::kFcharset:
          if (auto it = fonts_.find(current_font_); it != fonts_.end()) it->second.charset = param;
          return;
        case Kw::kCpg:
          if (auto it = fonts_.find(current_font_); it != fonts_.end()) it->second.code_page = param;
          return;
        case Kw::kU:
          break;  // a name written as \uN
        default:
          return;
      }
      break;
    case Dest::kColourTable:
      switch (kw) {
        case Kw::kRed: red_ = std::clamp(param, 0, 255); return;
        case Kw::kGreen: green_ = std::clamp(param, 0, 255); return;
        case Kw::kBlue: blue_ = std::clamp(param, 0, 255); return;
        default: return;
      }
    case Dest::kStyleSheet:
      switch (kw) {
        case Kw::kS:
        case Kw::kCs:
        case Kw::kDs:
        case Kw::kTs:
          current_style_ = -1;
          if ((kw == Kw::kS || kw == Kw::kCs) && param >= 0 && param < kCharStyleBase) {
            current_style_ = param + (kw == Kw::kCs ? kCharStyleBase : 0);
            styles_[current_style_];
          }
          return;
        case Kw::kSbasedon:
          if (current_style_ >= 0 && param >= 0 && param < kCharStyleBase) {
            styles_[current_style_].based_on = param + (current_style_ >= kCharStyleBase ? kCharStyleBase : 0);
          }
          return;
        case Kw::kUnknown:
          return;
        default:
          if (current_style_ >= 0) {
            auto& tokens = styles_[current_style_].tokens;
            if (tokens.size() < static_cast<std::size_t>(kMaxStyleTokens)) tokens.push_back({kw, has_param, param});
          }
          return;
      }
    case Dest::kListTable:
      switch (kw) {
        case Kw::kList:
          lists_.emplace_back();
          list_of_override_.reset();
          return;
        case Kw::kListlevel:
          if (!lists_.empty() && lists_.back().levels.size() < static_cast<std::size_t>(kMaxListLevels)) {
            lists_.back().levels.emplace_back();
          }
          return;
        case Kw::kLevelnfc:
          if (!lists_.empty() && !lists_.back().levels.empty()) lists_.back().levels.back().nfc = param;
          return;
        case Kw::kListid:
          if (!lists_.empty()) lists_.back().id = param;
          list_of_override_.reset();
          return;
        default:
          return;
      }
    case Dest::kListOverrideTable:
      switch (kw) {
        case Kw::kListoverride:
          overrides_.emplace_back();
          list_of_override_.reset();
          return;
        case Kw::kListid:
          if (!overrides_.empty()) overrides_.back().id = param;
          list_of_override_.reset();
          return;
        case Kw::kLs:
          if (!overrides_.empty()) overrides_.back().ls = param;
          list_of_override_.reset();
          return;
        default:
          return;
      }
    case Dest::kPn:
      switch (kw) {
        case Kw::kPnlvlblt: pn_.style = QTextListFormat::ListDisc; pn_.level = 0; return;
        case Kw::kPnlvlbody:
          if (pn_.style == QTextListFormat::ListStyleUndefined) pn_.style = QTextListFormat::ListDecimal;
          pn_.level = 0;
          return;
        case Kw::kPnlvl:
          if (pn_.style == QTextListFormat::ListStyleUndefined) pn_.style = QTextListFormat::ListDecimal;
          pn_.level = std::clamp(param - 1, 0, kMaxListLevels - 1);
          return;
        case Kw::kPnlvlcont: pn_.style = QTextListFormat::ListStyleUndefined; return;
        case Kw::kPndec: pn_.style = QTextListFormat::ListDecimal; return;
        case Kw::kPnucltr: pn_.style = QTextListFormat::ListUpperAlpha; return;
        case Kw::kPnlcltr: pn_.style = QTextListFormat::ListLowerAlpha; return;
        case Kw::kPnucrm: pn_.style = QTextListFormat::ListUpperRoman; return;
        case Kw::kPnlcrm: pn_.style = QTextListFormat::ListLowerRoman; return;
        default: return;
      }
    default:
      break;
  }

  // Text-like destinations: text, list text, level text, defaults.
  switch (kw) {
    case Kw::kRtf:
      return;
    case Kw::kAnsi: document_code_page_ = 1252; return;
    case Kw::kMac: document_code_page_ = 10000; return;
    case Kw::kPc: document_code_page_ = 437; return;
    case Kw::kPca: document_code_page_ = 850; return;
    case Kw::kAnsicpg:
      if (param > 0) document_code_page_ = param;
      return;
    case Kw::kDeff:
      default_font_ = param;
      return;
    case Kw::kUc:
      g.uc = std::clamp(param, 0, 255);
      return;
    case Kw::kU: {
      const int unit = param < 0 ? param + 65536 : param;
      Deliver(QString(QChar(static_cast<char16_t>(unit & 0xFFFF))));
      fallback_to_skip_ = g.uc;
      return;
    }
    case Kw::kS:
    case Kw::kCs:
      if (param >= 0 && param < kCharStyleBase) ApplyStyle(param + (kw == Kw::kCs ? kCharStyleBase : 0), g);
      return;
    case Kw::kPar:
    case Kw::kRow:
      if (g.dest == Dest::kText) EndParagraph();
      return;
    case Kw::kSect:
      if (g.dest == Dest::kText && !runs_.empty()) EndParagraph();
      return;
    case Kw::kLine: DeliverChar(u'\u2028'); return;
    case Kw::kTab:
    case Kw::kCell: DeliverChar(u'\t'); return;
    case Kw::kEmdash: DeliverChar(u'\u2014'); return;
    case Kw::kEndash: DeliverChar(u'\u2013'); return;
    case Kw::kEmspace: DeliverChar(u'\u2003'); return;
    case Kw::kEnspace: DeliverChar(u'\u2002'); return;
    case Kw::kQmspace: DeliverChar(u'\u2005'); return;
    case Kw::kBullet: DeliverChar(u'\u2022'); return;
    case Kw::kLquote: DeliverChar(u'\u2018'); return;
    case Kw::kRquote: DeliverChar(u'\u2019'); return;
    case Kw::kLdblquote: DeliverChar(u'\u201C'); return;
    case Kw::kRdblquote: DeliverChar(u'\u201D'); return;
    case Kw::kZwj: DeliverChar(u'\u200D'); return;
    case Kw::kZwnj: DeliverChar(u'\u200C'); return;
    case Kw::kZwbo: DeliverChar(u'\u200B'); return;
    case Kw::kLtrmark: DeliverChar(u'\u200E'); return;
    case Kw::kRtlmark: DeliverChar(u'\u200F'); return;
    default:
      HandleProperty(kw, has_param, param, g);
      return;
  }
}

bool RtfParser::HandleProperty(Kw kw, bool has_param, int param, Group& g) {
  CharProps& c = g.chr;
  ParaProps& p = g.para;
  const bool on = !has_param || param != 0;
  auto twips = [&] { return std::clamp(param, -kMaxTwips, kMaxTwips); };
  switch (kw) {
    case Kw::kPlain: {
      c = default_chr_;
      return true;
    }
    case Kw::kB: c.bold = on; return true;
    case Kw::kI: c.italic = on; return true;
    case Kw::kUl: c.underline = on; return true;
    case Kw::kUlnone: c.underline = false; return true;
    case Kw::kStrike: c.strike = on; return true;
    case Kw::kV: c.hidden = on; return true;
    case Kw::kFs:
      c.half_points = has_param ? std::clamp(param, 2, 3276) : 24;
      return true;
    case Kw::kF: c.font = has_param ? std::max(param, 0) : -1; return true;
    case Kw::kCf: c.colour = std::max(param, 0); return true;
    case Kw::kCb:
    case Kw::kHighlight: c.background = std::max(param, 0); return true;
    case Kw::kSuper: c.vertical = on ? 1 : 0; return true;
    case Kw::kSub: c.vertical = on ? -1 : 0; return true;
    case Kw::kNosupersub: c.vertical = 0; return true;
    case Kw::kPard: {
      p = default_para_;
      return true;
    }
    case Kw::kQl: p.align = Align::kLeft; return true;
    case Kw::kQc: p.align = Align::kCentre; return true;
    case Kw::kQr: p.align = Align::kRight; return true;
    case Kw::kQj: p.align = Align::kJustify; return true;
    case Kw::kLi: p.left = twips(); return true;
    case Kw::kRi: p.right = twips(); return true;
    case Kw::kFi: p.first = twips(); return true;
    case Kw::kLs: p.list_override = std::max(param, 0); return true;
    case Kw::kIlvl: p.list_level = std::clamp(param, 0, kMaxListLevels - 1); return true;
    default:
      return false;
  }
}

void RtfParser::ApplyStyle(int number, Group& group) {
  const auto it = styles_.find(number);
  if (it == styles_.end()) return;
  StyleDefinition& style = it->second;
  if (!style.flat) {
    // The \sbasedon chain, most basic first, flattened once.
    std::vector<const StyleDefinition*> chain{&style};
    for (int depth = 0; depth < kMaxStyleDepth && chain.back()->based_on >= 0; ++depth) {
      const auto base = styles_.find(chain.back()->based_on);
      if (base == styles_.end() || std::find(chain.begin(), chain.end(), &base->second) != chain.end()) break;
      chain.push_back(&base->second);
    }
    std::vector<StyleToken> flat;
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
      for (const StyleToken& t : (*c)->tokens) {
        if (t.kw != Kw::kPard && t.kw != Kw::kPlain) flat.push_back(t);
      }
    }
    if (flat.size() > static_cast<std::size_t>(kMaxStyleTokens)) {
      flat.erase(flat.begin(), flat.end() - kMaxStyleTokens);
    }
    style.flat = std::move(flat);
  }
  for (const StyleToken& t : *style.flat) HandleProperty(t.kw, t.has_param, t.param, group);
}

// ---------------------------------------------------------------------------------------
// Building the document

class FormatBuilder {
 public:
  FormatBuilder(const std::map<int, FontEntry>& fonts, const std::vector<QColor>& colours, int default_font)
      : fonts_(fonts), colours_(colours), default_font_(default_font) {}

  const QTextCharFormat& CharFormat(const CharProps& props) {
    auto it = cache_.find(props);
    if (it != cache_.end()) return it->second;
    QTextCharFormat f;
    const auto font = fonts_.find(props.font >= 0 ? props.font : default_font_);
    if (font != fonts_.end() && !font->second.name.isEmpty()) f.setFontFamilies({font->second.name});
    f.setFontPointSize(props.half_points / 2.0);
    f.setFontWeight(props.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(props.italic);
    f.setFontUnderline(props.underline);
    f.setFontStrikeOut(props.strike);
    if (props.colour > 0 && props.colour < static_cast<int>(colours_.size()) && colours_[props.colour].isValid()) {
      f.setForeground(colours_[props.colour]);
    }
    if (props.background > 0 && props.background < static_cast<int>(colours_.size()) &&
        colours_[props.background].isValid()) {
      f.setBackground(colours_[props.background]);
    }
    if (props.vertical != 0) {
      f.setVerticalAlignment(props.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                : QTextCharFormat::AlignSubScript);
    }
    return cache_.emplace(props, f).first->second;
  }

 private:
  const std::map<int, FontEntry>& fonts_;
  const std::vector<QColor>& colours_;
  int default_font_;
  std::map<CharProps, QTextCharFormat> cache_;
};

QTextBlockFormat BlockFormat(const Paragraph& p) {
  QTextBlockFormat f;
  switch (p.para.align) {
    case Align::kLeft: f.setAlignment(Qt::AlignLeft); break;
    case Align::kCentre: f.setAlignment(Qt::AlignHCenter); break;
    case Align::kRight: f.setAlignment(Qt::AlignRight); break;
    case Align::kJustify: f.setAlignment(Qt::AlignJustify); break;
  }
  if (p.list_id < 0) {
    if (p.para.left != 0) f.setLeftMargin(p.para.left * kPixelsPerTwip);
    if (p.para.right != 0) f.setRightMargin(p.para.right * kPixelsPerTwip);
    if (p.para.first != 0) f.setTextIndent(p.para.first * kPixelsPerTwip);
  }
  return f;
}

void RtfParser::Build(QTextDocument& document) const {
  FormatBuilder formats(fonts_, colours_, default_font_);
  const bool undo = document.isUndoRedoEnabled();
  document.setUndoRedoEnabled(false);
  document.clear();
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  std::unordered_map<int, QTextList*> lists;
  bool first = true;
  for (const Paragraph& p : paragraphs_) {
    const QTextBlockFormat block = BlockFormat(p);
    const QTextCharFormat& mark = formats.CharFormat(p.mark);
    if (first) {
      cursor.setBlockFormat(block);
      cursor.setBlockCharFormat(mark);
      cursor.setCharFormat(mark);
      first = false;
    } else {
      cursor.insertBlock(block, mark);
    }
    if (p.list_id >= 0) {
      const auto it = lists.find(p.list_id);
      if (it == lists.end()) {
        QTextListFormat list;
        list.setStyle(p.list_style);
        list.setIndent(p.list_level + 1);
        lists.emplace(p.list_id, cursor.createList(list));
      } else {
        it->second->add(cursor.block());
      }
    }
    for (const Run& run : p.runs) cursor.insertText(run.text, formats.CharFormat(run.props));
  }
  cursor.endEditBlock();
  document.setUndoRedoEnabled(undo);
  document.setModified(false);
}

}  // namespace

bool IsRichText(const QByteArray& bytes) {
  qsizetype i = 0;
  if (bytes.startsWith("\xEF\xBB\xBF")) i = 3;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  return QByteArrayView(bytes).sliced(i).startsWith("{\\rtf");
}

void ReadRtf(const QByteArray& rtf, QTextDocument& document) {
  if (!IsRichText(rtf)) throw std::runtime_error("not rich text (no {\\rtf at the start)");
  RtfParser parser(rtf);
  parser.Parse();
  parser.Build(document);
}

}  // namespace lexavo
