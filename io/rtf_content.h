// What the rich-text reader keeps of a document until it builds the QTextDocument: the
// properties of characters and paragraphs as RTF states them, and the paragraphs read.
#pragma once

#include <QString>
#include <QTextListFormat>
#include <tuple>
#include <vector>

namespace lexavo::rtf {

// List levels: \ilvl, \pnlvl and the levels of a list definition go from 0 to this - 1.
inline constexpr int kMaxListLevels = 9;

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

  auto key() const {
    return std::tuple(font, half_points, bold, italic, underline, strike, hidden, colour,
                      background, vertical);
  }
  bool operator==(const CharProps& o) const { return key() == o.key(); }
  bool operator<(const CharProps& o) const { return key() < o.key(); }
};

// Old-style (\pn) numbering of a paragraph.
struct PnProps {
  QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
  int level = 0;
};

struct ParaProps {
  Align align = Align::kLeft;
  int left = 0;  // indents in twips
  int right = 0;
  int first = 0;
  int list_override = 0;  // \ls, 0 for none
  int list_level = 0;     // \ilvl
  PnProps pn;
};

struct Run {
  QString text;
  CharProps props;
};

struct Paragraph {
  std::vector<Run> runs;
  CharProps mark;  // the paragraph mark's properties: the size of an empty line
  ParaProps para;
  int list_id = -1;  // paragraphs of one list share it; -1 outside lists
  QTextListFormat::Style list_style = QTextListFormat::ListStyleUndefined;
  int list_level = 0;
};

}  // namespace lexavo::rtf
