// Helpers shared by the rich-text tests: what a reader of the document sees.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <vector>

namespace lexavo::test_support {

// The effective format of one character, resolved against the document's default font.
struct Look {
  QString family;
  double points = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  QColor colour;  // invalid: automatic
};

inline Look LookOf(const QTextCharFormat& format, const QFont& base) {
  Look look;
  const QFont font = format.font().resolve(base);
  look.family = font.family();
  look.points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
  look.bold = font.weight() >= QFont::DemiBold;
  look.italic = font.italic();
  look.underline = font.underline();
  look.strike = font.strikeOut();
  if (format.hasProperty(QTextFormat::ForegroundBrush)) look.colour = format.foreground().color();
  return look;
}

// The look of the character at `offset` in block `block_number`.
inline Look LookAt(const QTextDocument& document, int block_number, int offset) {
  const QTextBlock block = document.findBlockByNumber(block_number);
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    const int start = f.position() - block.position();
    if (offset >= start && offset < start + f.length()) return LookOf(f.charFormat(), document.defaultFont());
  }
  return {};
}

// Block texts joined by '\n', keeping line separators (U+2028) as they are.
inline QString BlockTexts(const QTextDocument& document) {
  QStringList texts;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) texts << b.text();
  return texts.join(u'\n');
}

inline QTextListFormat::Style ListStyleOf(const QTextDocument& document, int block_number) {
  const QTextList* list = document.findBlockByNumber(block_number).textList();
  return list == nullptr ? QTextListFormat::ListStyleUndefined : list->format().style();
}

inline Qt::Alignment AlignmentOf(const QTextDocument& document, int block_number) {
  return document.findBlockByNumber(block_number).blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}

}  // namespace lexavo::test_support
