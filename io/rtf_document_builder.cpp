/*
 * Writes the paragraphs read from RTF into a QTextDocument through one cursor, in order. For each
 * paragraph BuildDocument sets up the block, joins it to its list if it has one, then inserts the
 * runs. Character formats come from a cache that lives for one call, so runs with equal properties
 * share one format.
 */
#include "io/rtf_document_builder.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <map>
#include <unordered_map>

#include "io/rtf_twips.h"

namespace lexavo::rtf {
namespace {

// The character format of each distinct set of properties, made once.
class CharFormats {
 public:
  CharFormats(const FontTable& fonts, const std::vector<QColor>& colours) : fonts_(fonts), colours_(colours) {}

  // The reference stays valid while later formats are added, since a std::map does not move its
  // entries.
  const QTextCharFormat& of(const CharProps& props) {
    auto it = cache_.find(props);
    if (it != cache_.end()) return it->second;
    QTextCharFormat f;
    const QString family = fonts_.family_of(props.font);
    // Without a family the property stays unset, and the document's default font supplies it.
    if (!family.isEmpty()) f.setFontFamilies({family});
    // RTF counts sizes in half points: 24 gives 12 pt, 21 gives 10.5 pt.
    f.setFontPointSize(props.half_points / 2.0);
    f.setFontWeight(props.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(props.italic);
    f.setFontUnderline(props.underline);
    f.setFontStrikeOut(props.strike);
    if (const QColor* colour = colour_at(props.colour)) f.setForeground(*colour);
    if (const QColor* colour = colour_at(props.background)) f.setBackground(*colour);
    if (props.vertical != 0) {
      f.setVerticalAlignment(props.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                : QTextCharFormat::AlignSubScript);
    }
    return cache_.emplace(props, f).first->second;
  }

 private:
  // Entry `index` of the colour table; nullptr for 0 (automatic), automatic entries and
  // numbers past the table.
  const QColor* colour_at(int index) const {
    if (index <= 0 || index >= static_cast<int>(colours_.size()) || !colours_[index].isValid()) return nullptr;
    return &colours_[index];
  }

  const FontTable& fonts_;
  const std::vector<QColor>& colours_;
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
  // A list item's indent is its list's.
  if (p.list_id < 0) {
    // As a double, so that the divisions below keep fractions of a pixel. The tests against 0 let
    // negative values through, such as the first-line indent of a hanging paragraph.
    constexpr double kTwips = kTwipsPerPixel;
    if (p.para.left != 0) f.setLeftMargin(p.para.left / kTwips);
    if (p.para.right != 0) f.setRightMargin(p.para.right / kTwips);
    if (p.para.first != 0) f.setTextIndent(p.para.first / kTwips);
  }
  return f;
}

}  // namespace

void BuildDocument(const std::vector<Paragraph>& paragraphs, const FontTable& fonts,
                   const std::vector<QColor>& colours, QTextDocument& document) {
  CharFormats formats(fonts, colours);
  const bool undo = document.isUndoRedoEnabled();
  // Switching undo off drops the history and keeps the edits below from being recorded; the
  // caller's setting is put back at the end.
  document.setUndoRedoEnabled(false);
  document.clear();
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  std::unordered_map<int, QTextList*> lists;
  bool first = true;
  for (const Paragraph& p : paragraphs) {
    const QTextBlockFormat block = BlockFormat(p);
    const QTextCharFormat& mark = formats.of(p.mark);
    // A cleared document still holds one empty block. The first paragraph takes it over; inserting
    // a block for it would leave an empty line at the top.
    if (first) {
      cursor.setBlockFormat(block);
      cursor.setBlockCharFormat(mark);
      cursor.setCharFormat(mark);
      first = false;
    } else {
      // The block format is passed explicitly because insertBlock() without one would copy the
      // previous block's, list membership included.
      cursor.insertBlock(block, mark);
    }
    if (p.list_id >= 0) {
      const auto it = lists.find(p.list_id);
      // The first paragraph of a list creates it and fixes its style and indent for the later
      // ones: level 0 gives indent 1, level 2 gives 3. Paragraphs with the same id join that list
      // even when others stand between them. The document owns the lists; the map only points to
      // them.
      if (it == lists.end()) {
        QTextListFormat list;
        list.setStyle(p.list_style);
        list.setIndent(p.list_level + 1);
        lists.emplace(p.list_id, cursor.createList(list));
      } else {
        it->second->add(cursor.block());
      }
    }
    // insertText() turns a line feed into a new block, so a run's text must hold none if it is to
    // stay in this paragraph.
    for (const Run& run : p.runs) cursor.insertText(run.text, formats.of(run.props));
  }
  cursor.endEditBlock();
  document.setUndoRedoEnabled(undo);
  // Comes last, as the edits above mark the document modified.
  document.setModified(false);
}

}  // namespace lexavo::rtf
