// Writing a QTextDocument as rich text (RTF 1.x) that word processors read.
#pragma once

#include <QByteArray>
#include <QTextDocument>

namespace lexavo {

// The document as RTF 1.x in the ANSI code page 1252: a font table, a colour table, and for
// every run its font, size (\fs, half-points), colour, bold, italic, underline and
// strike-out; for every paragraph its alignment (\ql \qc \qr \qj) and indents. Lists become
// real lists (\listtable, \listoverridetable, \ls and \ilvl), each item preceded by its
// \listtext (the bullet or number and a tab) that readers without list support show as
// text. Every character outside ASCII is written as \uN followed by its Windows-1252 byte
// (\'hh) or '?' as the fallback; \, { and } are escaped, tabs become \tab and line
// separators inside a paragraph \line. Properties a run leaves unset are taken from the
// document's default font. Needs a QGuiApplication (the offscreen platform is enough).
QByteArray WriteRtf(const QTextDocument& document);

}  // namespace lexavo
