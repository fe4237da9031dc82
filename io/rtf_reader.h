// Reading rich text (RTF 1.x, as word processors write it) into a QTextDocument.
#pragma once

#include <QByteArray>
#include <QTextDocument>

namespace lexavo {

// Groups nested deeper than this end the reading with an error.
inline constexpr int kMaxRtfGroupDepth = 1000;
// So do documents with more paragraphs, or more runs of one format, than these: they bound
// the memory a reading takes (a few hundred bytes a paragraph or a run).
inline constexpr int kMaxRtfParagraphs = 1'000'000;
inline constexpr int kMaxRtfRuns = 2'000'000;

// True when `bytes` is rich text by its content: "{\rtf" after optional white space and an
// optional UTF-8 byte order mark. The file name plays no part.
bool IsRichText(const QByteArray& bytes);

// Replaces the content of `document` with the rich text in `rtf`: paragraphs with their
// alignment, indents and list membership (bullets and numbers become QTextLists), runs
// with their font family, size, bold, italic, underline, strike-out, colour and highlight.
// Font and colour tables, style sheets, \'hh bytes in the document's or the font's code
// page, \uN with \ucN, fields (their result only) are understood; pictures, objects,
// headers, footnotes and other destinations it does not show are skipped. The document's
// default font is kept, its undo history is cleared.
//
// Unbalanced braces, text after the document's closing brace and truncated input are
// read on a best-effort basis. Raises std::runtime_error, leaving `document` untouched,
// when `rtf` is not rich text, when groups nest deeper than kMaxRtfGroupDepth, when it has
// more than kMaxRtfParagraphs paragraphs or kMaxRtfRuns runs, or on a control word longer
// than 32 letters or a parameter longer than 10 digits.
// Needs a QGuiApplication (the offscreen platform is enough).
void ReadRtf(const QByteArray& rtf, QTextDocument& document);

}  // namespace lexavo
