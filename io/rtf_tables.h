// The font and colour tables at the head of a rich-text document, which runs refer to by
// number.
#pragma once

#include <QColor>
#include <QString>
#include <map>
#include <vector>

#include "io/rtf_keywords.h"

namespace lexavo::rtf {

// {\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset204\cpg1251 Courier New;}}
class FontTable {
 public:
  // A control word inside the table: \fN begins entry N, \fcharsetN and \cpgN describe it.
  void handle_word(Keyword keyword, int param);
  // Text inside the table: the entry's name, up to its ';'.
  void text(const QString& text);
  // The table's group closed: no entry is being read any more.
  void end_table() { reading_ = -1; }
  // \deffN: the font of runs that name none.
  void set_default(int font) { default_ = font; }

  // The code page of the text of font `font` (-1 for the default font), or of the entry
  // being read when `in_table`; `document_code_page` when the font gives none.
  int code_page_of(int font, bool in_table, int document_code_page) const;
  // The family name of font `font` (-1 for the default font); empty when it has none.
  QString family_of(int font) const;

 private:
  struct Entry {
    QString name;
    bool name_done = false;
    int charset = -1;
    int code_page = 0;
  };

  std::map<int, Entry> entries_;
  int reading_ = -1;  // the entry being read
  int default_ = -1;
};

// {\colortbl;\red255\green0\blue0;}: entry 0 (empty here) is the automatic colour.
class ColourTable {
 public:
  // \redN \greenN \blueN of the entry being read.
  void handle_word(Keyword keyword, int param);
  // Text inside the table: each ';' ends an entry.
  void text(const QString& text);
  // Colour N; invalid for automatic entries.
  const std::vector<QColor>& colours() const { return colours_; }

 private:
  std::vector<QColor> colours_;
  int red_ = -1, green_ = -1, blue_ = -1;
};

}  // namespace lexavo::rtf
