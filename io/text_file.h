// Text files of the text view: opening plain or rich text by content, saving
// plain or rich text by the name's extension, the save dialog's naming rule, and the
// command-line conversions that go through the very same functions.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QTextDocument>
#include <string>
#include <string_view>
#include <vector>

namespace lexavo {

// Files larger than this, or plain text of more lines, are refused on opening.
inline constexpr qint64 kMaxTextFileBytes = 32 * 1024 * 1024;
inline constexpr qsizetype kMaxPlainTextLines = 1'000'000;

enum class TextFileFormat { kPlain, kRich };

// The text view's font: "Courier New", 16 pixels. Documents made outside the view (the
// command line) take it as their default font so that they save as the view would.
QFont TextViewFont();

// Save As: the extension TXT, in any mix of case, writes plain text; any other extension,
// or none, rich text.
TextFileFormat SaveFormatFor(const QString& path);

// The save dialog's naming rule (QFileDialog's default suffix rule): a file name typed
// without an extension (no dot in its last component) receives "." and `default_extension`
// ("RTF"); any other name is kept. "notes" -> "notes.RTF", "notes.txt" -> "notes.txt",
// "dir.d/notes" -> "dir.d/notes.RTF".
QString WithDefaultExtension(const QString& path, const QString& default_extension = QStringLiteral("RTF"));

// Plain text of a file: UTF-8 (a leading byte order mark dropped) when the bytes are valid
// UTF-8, else Windows-1252. Line ends (CR LF, CR, LF) become '\n'.
QString DecodePlainText(const QByteArray& bytes);

// Replaces the content of `document` with `bytes`: rich text when the content is RTF
// (IsRichText), else plain text (DecodePlainText, one paragraph per line, one final line
// end dropped, unformatted). Raises std::runtime_error (document untouched) on malformed
// rich text or more than kMaxPlainTextLines lines of plain text.
void LoadTextDocument(const QByteArray& bytes, QTextDocument& document);

// The bytes a save writes: plain text as UTF-8, each paragraph ended by '\n' (nothing for an
// empty document), or rich text (WriteRtf).
QByteArray TextDocumentBytes(const QTextDocument& document, TextFileFormat format);

// Open: reads `path` into `document` as LoadTextDocument does. Raises std::runtime_error
// naming the file and the fault ("Cannot open file ...", "Cannot read file ..."); the
// document keeps its content then.
void OpenTextFile(const QString& path, QTextDocument& document);

// Save As: writes `document` to `path` atomically (a temporary file beside it renamed over
// it), as plain text when SaveFormatFor(path) says so, else as rich text. An existing file
// is overwritten. Raises std::runtime_error naming the file and the fault
// ("Cannot create file ...", "Cannot write file ...").
void SaveTextFile(const QTextDocument& document, const QString& path);

// `lexavo-cli convert IN OUT`: opens IN as Open does and saves OUT as Save As does.
void ConvertTextFile(const QString& in_path, const QString& out_path);

// One recognised line (Windows-1252 bytes) as the text of its paragraph. A line-end
// character, which a pattern loaded from a bank file may carry, becomes a space, so that a
// line stays one paragraph.
QString RecognisedLineText(std::string_view line);

// Recognised lines (Windows-1252 bytes, one string per text line) as a document: one
// paragraph per line (RecognisedLineText), unformatted.
void SetRecognisedLines(const std::vector<std::string>& lines, QTextDocument& document);

// `lexavo-cli read ... -o FILE`: the recognised lines saved as Save As would save the text
// view after a recognition (in the view's font; plain text for .txt, rich text otherwise).
void SaveRecognisedLines(const std::vector<std::string>& lines, const QString& path);

}  // namespace lexavo
