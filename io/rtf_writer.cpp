/*
 * Turns a text document into one RTF byte string. A first pass over the blocks numbers the fonts,
 * colours and lists; a second writes each paragraph with those numbers, and the header with its
 * tables is put in front. Formats go through Resolve() in both passes, so the lookups while
 * writing meet the same families and colours that were collected. Document text goes through
 * AppendText(), which does the escaping.
 */
#include "io/rtf_writer.h"

#include <QTextBlock>
#include <QTextList>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/base/codepage_1252.h"
#include "io/font_points.h"
#include "io/rtf_twips.h"

namespace lexavo {
namespace {

// Half an inch per list level, with the bullet or number hanging a quarter inch to the left of the
// text.
constexpr int kListIndentTwips = 720;
constexpr int kListHangTwips = -360;
// Bounds both the levels written to \listtable and the \ilvl of items; the two must agree.
constexpr int kListLevels = 9;

// The properties written for a run, resolved against the document's default font.
struct RunFormat {
  QString family;
  int half_points = 24;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  QColor colour;      // invalid: automatic
  QColor background;  // invalid: none
  int vertical = 0;
};

RunFormat Resolve(const QTextCharFormat& format, const QFont& base) {
  RunFormat r;
  const QFont font = format.font().resolve(base);
  r.family = font.family();
  double points = PointSizeOf(font);
  if (points <= 0) points = 12;
  // 10.5 points become 21 half-points; the bounds are the ones ApplyCharacterProperty() uses for
  // \fs.
  r.half_points = std::clamp(static_cast<int>(std::lround(points * 2)), 2, 3276);
  r.bold = font.weight() >= QFont::DemiBold;
  r.italic = font.italic();
  r.underline = font.underline();
  r.strike = font.strikeOut();
  if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush) {
    r.colour = format.foreground().color();
  }
  if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush) {
    r.background = format.background().color();
  }
  if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) r.vertical = 1;
  if (format.verticalAlignment() == QTextCharFormat::AlignSubScript) r.vertical = -1;
  return r;
}

// Writes no delimiter after the number: the caller must follow it with something other than a
// digit, such as a backslash, a ';' or a space.
void AppendNumber(QByteArray& out, const char* word, long long value) {
  out += '\\';
  out += word;
  out += QByteArray::number(value);
}

// Text escaped for RTF: ASCII as is, \, { and } escaped, everything else as \uN with its
// Windows-1252 byte or '?' as fallback (for \uc1).
void AppendText(QByteArray& out, QStringView text) {
  for (QChar ch : text) {
    const char16_t c = ch.unicode();
    switch (c) {
      case u'\\': out += "\\\\"; continue;
      case u'{': out += "\\{"; continue;
      case u'}': out += "\\}"; continue;
      // The trailing space ends the control word, so that a following letter is not read as part
      // of it; readers drop the space.
      case u'\t': out += "\\tab "; continue;
      case u'\u2028': out += "\\line "; continue;
      case u'\u00A0': out += "\\~"; continue;
      case u'\uFFFC': continue;  // an embedded object
      default: break;
    }
    if (c < 0x20) continue;
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    AppendNumber(out, "u", c > 32767 ? static_cast<long long>(c) - 65536 : c);
    const auto byte = ch.isSurrogate() ? std::nullopt : Char1252Of(c);
    if (byte) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\'";
      out += kHex[*byte >> 4];
      out += kHex[*byte & 15];
    } else {
      out += '?';
    }
  }
}

// The list text before a level's number, its \levelnfc and the bullet of bullet styles.
struct ListStyleInfo {
  int nfc;
  char16_t bullet;  // 0 for numbered styles
};

ListStyleInfo InfoOf(QTextListFormat::Style style) {
  switch (style) {
    case QTextListFormat::ListCircle: return {23, u'\u25E6'};
    case QTextListFormat::ListSquare: return {23, u'\u25AA'};
    case QTextListFormat::ListDecimal: return {0, 0};
    case QTextListFormat::ListUpperRoman: return {1, 0};
    case QTextListFormat::ListLowerRoman: return {2, 0};
    case QTextListFormat::ListUpperAlpha: return {3, 0};
    case QTextListFormat::ListLowerAlpha: return {4, 0};
    default: return {23, u'\u2022'};
  }
}

class Writer {
 public:
  explicit Writer(const QTextDocument& document) : document_(document), base_(document.defaultFont()) {}

  QByteArray write();

 private:
  // The number is the family's position in fonts_, so write_header() must emit the table in that
  // order.
  int font_index(const QString& family) {
    const auto [it, added] = font_index_.try_emplace(family, static_cast<int>(fonts_.size()));
    if (added) fonts_.push_back(family);
    return it->second;
  }
  // Colours count from 1 because entry 0 is the automatic colour, returned for an invalid one.
  // Alpha is masked off, so colours that differ only in opacity share an entry.
  int colour_index(const QColor& colour) {
    if (!colour.isValid()) return 0;
    const QRgb rgb = colour.rgb() & 0xFFFFFF;
    const auto [it, added] = colour_index_.try_emplace(rgb, static_cast<int>(colours_.size()) + 1);
    if (added) colours_.push_back(rgb);
    return it->second;
  }
  void collect();
  void write_header(QByteArray& out);
  void write_character_properties(QByteArray& out, const RunFormat& r);
  void write_block(QByteArray& out, const QTextBlock& block);

  const QTextDocument& document_;
  const QFont base_;
  std::vector<QString> fonts_;
  std::map<QString, int> font_index_;
  std::vector<QRgb> colours_;
  std::map<QRgb, int> colour_index_;
  std::vector<const QTextList*> lists_;
  std::map<const QTextList*, int> list_index_;  // 1-based: \ls and \listid
};

void Writer::collect() {
  font_index(base_.family());  // \f0, the default font
  for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
    // The block's own format is collected too: it is written at the paragraph mark, and an empty
    // block has no fragments to supply it.
    const RunFormat mark = Resolve(block.charFormat(), base_);
    font_index(mark.family);
    colour_index(mark.colour);
    colour_index(mark.background);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const RunFormat r = Resolve(it.fragment().charFormat(), base_);
      font_index(r.family);
      colour_index(r.colour);
      colour_index(r.background);
    }
    if (const QTextList* list = block.textList(); list != nullptr && !list_index_.count(list)) {
      lists_.push_back(list);
      list_index_.emplace(list, static_cast<int>(lists_.size()));
    }
  }
}

void Writer::write_header(QByteArray& out) {
  out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    out += "{";
    AppendNumber(out, "f", static_cast<long long>(i));
    out += "\\fnil\\fcharset0 ";
    QString name = fonts_[i];
    // A ';' would end the entry early, so it is dropped from the name.
    name.remove(u';');
    AppendText(out, name);
    out += ";}";
  }
  // The ';' right after \colortbl is the empty entry 0, which puts the first collected colour at
  // 1.
  out += "}\n{\\colortbl;";
  for (QRgb rgb : colours_) {
    AppendNumber(out, "red", qRed(rgb));
    AppendNumber(out, "green", qGreen(rgb));
    AppendNumber(out, "blue", qBlue(rgb));
    out += ';';
  }
  out += "}\n";
  if (!lists_.empty()) {
    out += "{\\*\\listtable\n";
    for (std::size_t i = 0; i < lists_.size(); ++i) {
      const ListStyleInfo info = InfoOf(lists_[i]->format().style());
      out += "{\\list\\listtemplateid" + QByteArray::number(static_cast<qulonglong>(i + 1)) + "\n";
      // All nine levels share the list's one style; an item picks its level with \ilvl.
      for (int level = 0; level < kListLevels; ++level) {
        out += "{\\listlevel";
        AppendNumber(out, "levelnfc", info.nfc);
        AppendNumber(out, "levelnfcn", info.nfc);
        out += "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1{\\leveltext";
        if (info.bullet != 0) {
          // The first byte is the length of the level text: one character, with no number
          // position.
          out += "\\'01";
          AppendText(out, QString(QChar(info.bullet)));
          out += ";}{\\levelnumbers;}";
        } else {
          // Length 2: a placeholder byte holding the level, then a full stop. Level 3 gives
          // \'02\'03. and \levelnumbers says the placeholder is character 1.
          out += "\\'02\\'";
          out += QByteArray::number(level, 16).rightJustified(2, '0');
          out += ".;}{\\levelnumbers\\'01;}";
        }
        AppendNumber(out, "fi", kListHangTwips);
        AppendNumber(out, "li", kListIndentTwips * (level + 1));
        AppendNumber(out, "lin", kListIndentTwips * (level + 1));
        out += "}\n";
      }
      out += "{\\listname ;}\\listid" + QByteArray::number(static_cast<qulonglong>(i + 1)) + "}\n";
    }
    out += "}\n{\\*\\listoverridetable";
    for (std::size_t i = 0; i < lists_.size(); ++i) {
      const QByteArray n = QByteArray::number(static_cast<qulonglong>(i + 1));
      // List and override share one number, so list_index_ serves for \ls as well as \listid.
      out += "{\\listoverride\\listid" + n + "\\listoverridecount0\\ls" + n + "}";
    }
    out += "}\n";
  }
  out += "{\\*\\generator Lexavo;}\\viewkind4\n";
}

void Writer::write_character_properties(QByteArray& out, const RunFormat& r) {
  // \plain clears the previous run's properties, so only those that are on need writing and runs
  // need no braces.
  out += "\\plain";
  AppendNumber(out, "f", font_index(r.family));
  AppendNumber(out, "fs", r.half_points);
  AppendNumber(out, "cf", colour_index(r.colour));
  if (r.background.isValid()) AppendNumber(out, "highlight", colour_index(r.background));
  if (r.bold) out += "\\b";
  if (r.italic) out += "\\i";
  if (r.underline) out += "\\ul";
  if (r.strike) out += "\\strike";
  if (r.vertical > 0) out += "\\super";
  if (r.vertical < 0) out += "\\sub";
  // Ends the last control word: without it a run starting with 5 after \cf0 would read as \cf05.
  out += ' ';
}

void Writer::write_block(QByteArray& out, const QTextBlock& block) {
  const QTextBlockFormat format = block.blockFormat();
  const QTextList* list = block.textList();
  const RunFormat mark = Resolve(block.charFormat(), base_);

  // The first run's format, for the list text.
  RunFormat first = mark;
  if (auto it = block.begin(); !it.atEnd()) first = Resolve(it.fragment().charFormat(), base_);

  int level = 0;
  if (list != nullptr) {
    // Indent 1 is level 0; an indent of 12 is held at level 8.
    level = std::clamp(list->format().indent() - 1, 0, kListLevels - 1);
    out += "{\\listtext\\pard";
    write_character_properties(out, first);
    const ListStyleInfo info = InfoOf(list->format().style());
    if (info.bullet != 0) {
      AppendText(out, QString(QChar(info.bullet)));
    } else {
      AppendText(out, list->itemText(block));
    }
    out += "\\tab}";
  }

  // Resets what the previous paragraph set, which is why zero indents can be left out below.
  out += "\\pard";
  const Qt::Alignment align = format.alignment();
  if (align & Qt::AlignHCenter) {
    out += "\\qc";
  } else if (align & Qt::AlignJustify) {
    out += "\\qj";
  } else if (align & Qt::AlignRight) {
    out += "\\qr";
  } else {
    out += "\\ql";
  }
  if (list != nullptr) {
    AppendNumber(out, "ls", list_index_.at(list));
    AppendNumber(out, "ilvl", level);
    AppendNumber(out, "fi", kListHangTwips);
    AppendNumber(out, "li", kListIndentTwips * (level + 1));
  } else {
    // Both parts are in pixels: a margin of 10 and indent 2 at a width of 40 make 90, which is
    // then converted to twips.
    const double left = format.leftMargin() + format.indent() * document_.indentWidth();
    const long long li = std::lround(left * kTwipsPerPixel);
    const long long ri = std::lround(format.rightMargin() * kTwipsPerPixel);
    const long long fi = std::lround(format.textIndent() * kTwipsPerPixel);
    if (li != 0) AppendNumber(out, "li", li);
    if (ri != 0) AppendNumber(out, "ri", ri);
    if (fi != 0) AppendNumber(out, "fi", fi);
  }
  out += '\n';

  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    write_character_properties(out, Resolve(fragment.charFormat(), base_));
    AppendText(out, fragment.text());
    out += '\n';
  }
  // The paragraph mark carries the block's own character format (the size of an empty line).
  write_character_properties(out, mark);
  out += "\\par\n";
}

QByteArray Writer::write() {
  collect();
  QByteArray body;
  // The body is built before the header, so an index handed out while writing would still reach
  // the tables.
  for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) write_block(body, block);
  QByteArray out;
  write_header(out);
  out += body;
  out += "}\n";
  return out;
}

}  // namespace

QByteArray WriteRtf(const QTextDocument& document) { return Writer(document).write(); }

}  // namespace lexavo
