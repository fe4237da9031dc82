// Lists in rich text, in the two ways word processors write them: list definitions with
// overrides that paragraphs name (\ls and \ilvl), and the older per-paragraph numbering
// (\pn). Readers without list support see the list text (\listtext, \pntext) instead.
#pragma once

#include <QString>
#include <QTextListFormat>
#include <map>
#include <optional>
#include <vector>

#include "io/rtf_content.h"
#include "io/rtf_keywords.h"

namespace lexavo::rtf {

// {\*\listtable{\list{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}}...\listid7}}
// {\*\listoverridetable{\listoverride\listid7\ls1}}
class ListTable {
 public:
  // A control word inside the list table: \list begins a definition, \listlevel one of
  // its levels, \levelnfcN numbers that level, \listidN names the definition.
  void list_word(Keyword keyword, int param);
  // The text of the last level's {\leveltext ...} (its bullet, or the number's pattern).
  void set_level_text(const QString& text);
  // A control word inside the override table: \listoverride begins an override,
  // \listidN names the definition it uses, \lsN the number paragraphs give it.
  void override_word(Keyword keyword, int param);

  // The style of level `level` of the list that paragraphs with \ls`ls` belong to; none
  // when no definition with levels stands behind that number.
  std::optional<QTextListFormat::Style> style_of(int ls, int level);

 private:
  struct Level {
    int nfc = 23;  // \levelnfc: 0 decimal, 1-4 roman and letters, 23 bullet, 255 none
    QString text;
  };
  struct Definition {
    int id = 0;
    std::vector<Level> levels;
  };
  struct Override {
    int id = 0;
    int ls = 0;
  };
  const Definition* definition_of(int ls);

  std::vector<Definition> lists_;
  std::vector<Override> overrides_;
  std::optional<std::map<int, const Definition*>> definition_of_ls_;  // built once read
};

// A control word inside {\pn ...}: the paragraph's numbering style and level.
void ApplyNumberingWord(Keyword keyword, int param, PnProps& numbering);

// The style of a list item known only by its literal list text ("•", "1.", "a)").
QTextListFormat::Style StyleOfListText(const QString& text);

}  // namespace lexavo::rtf
