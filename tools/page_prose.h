// The prose of the generated text pages, our own writing: two pages that differ, in the
// letters, digits and punctuation of Windows-1252 text, for learning from one and reading
// the other; and a third that shows every printable character of the code page, for
// learning banks.
#pragma once

#include <QString>
#include <QStringList>

namespace lexavo::pages {

inline constexpr int kProsePages = 3;

// The paragraphs of page `page` (1 to kProsePages). Every character of page 2 also occurs
// on page 1, so that a bank learned from page 1 knows every character that page 2 asks
// for. Page 3 holds every printable character of Windows-1252.
QStringList ProseParagraphs(int page);

// The plain text set in place of `ch` in a face that has no glyph for it ("\u2014" as "-",
// "\u20AC" as "EUR", "\u00E9" as "e"), or an empty string when there is none.
QString PlainStandIn(QChar ch);

// Paragraphs from a text: blank lines separate paragraphs; the lines within one join with
// a space.
QStringList ParagraphsOf(const QString& text);

}  // namespace lexavo::pages
