/*
 * Moves text between files and a QTextDocument, with the whole content held in memory as bytes on
 * the way. Opening picks the format from the bytes, saving from the name's extension, so a
 * conversion is an open followed by a save on a document of its own. Recognised lines are decoded
 * from Windows-1252 into a document and then take the same saving path. Faults travel as
 * std::runtime_error, and the functions that open or save a file put its path into the message.
 */
#include "io/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <stdexcept>
#include <string>

#include "engine/base/codepage_1252.h"
#include "io/rtf_reader.h"
#include "io/rtf_writer.h"

namespace lexavo {
namespace {

std::string Message(const char* what, const QString& path, const QString& fault) {
  // `what` holds the one %1 for the path. The fault is appended after arg() has run, so a percent
  // sign in it stays as it is.
  QString text = QString::fromLatin1(what).arg(QDir::toNativeSeparators(path));
  if (!fault.isEmpty()) text += QStringLiteral(": ") + fault;
  return text.toStdString();
}

// Plain text as paragraphs: one block per line, formats left to the document's defaults.
void SetPlainParagraphs(const QString& text, QTextDocument& document) {
  QString body = text;
  // Only one line end goes: "a\nb\n" gives two paragraphs, while "a\n\n" keeps its empty second
  // one. This mirrors the '\n' that TextDocumentBytes adds on saving.
  if (body.endsWith(u'\n')) body.chop(1);
  // Loading must not become a step the user can undo, so undo is off during the replacement and
  // then put back to what the caller had.
  const bool undo = document.isUndoRedoEnabled();
  document.setUndoRedoEnabled(false);
  document.setPlainText(body);
  document.setUndoRedoEnabled(undo);
  document.setModified(false);
}

}  // namespace

QFont TextViewFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(16);
  return font;
}

TextFileFormat SaveFormatFor(const QString& path) {
  // suffix() is what follows the last dot, so "notes.txt.bak" is saved as rich text.
  return QFileInfo(path).suffix().toUpper() == QStringLiteral("TXT") ? TextFileFormat::kPlain
                                                                      : TextFileFormat::kRich;
}

QString WithDefaultExtension(const QString& path, const QString& default_extension) {
  const QString name = QFileInfo(path).fileName();
  // A path ending in a slash has no file name and is returned as it is; so is ".notes", whose
  // leading dot counts as a dot.
  if (name.isEmpty() || name.contains(u'.')) return path;
  return path + u'.' + default_extension;
}

QString DecodePlainText(const QByteArray& bytes) {
  // Stateless makes a multi-byte sequence cut off at the end count as an error too, instead of
  // being held back for a next call. Such bytes then go to the Windows-1252 branch.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = QString::fromStdString(Utf8From1252(std::string_view(bytes.constData(), bytes.size())));
  // The pairs go first: were lone '\r' replaced before them, each CR LF would become two line
  // ends.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

void LoadTextDocument(const QByteArray& bytes, QTextDocument& document) {
  if (IsRichText(bytes)) {
    ReadRtf(bytes, document);
  } else {
    const QString text = DecodePlainText(bytes);
    // Checked before the document is touched, so that a refusal leaves its content alone.
    if (text.count(u'\n') > kMaxPlainTextLines) {
      throw std::runtime_error("more than " + std::to_string(kMaxPlainTextLines) + " lines");
    }
    SetPlainParagraphs(text, document);
  }
}

QByteArray TextDocumentBytes(const QTextDocument& document, TextFileFormat format) {
  if (format == TextFileFormat::kRich) return WriteRtf(document);
  // An empty document still has one empty paragraph, which would otherwise be written as a lone
  // '\n'.
  if (document.isEmpty()) return {};
  return (document.toPlainText() + u'\n').toUtf8();
}

void OpenTextFile(const QString& path, QTextDocument& document) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(Message("Cannot open file %1", path, file.errorString()));
  if (file.size() > kMaxTextFileBytes) {
    throw std::runtime_error(Message("Cannot open file %1", path, QStringLiteral("larger than %1 MiB").arg(kMaxTextFileBytes >> 20)));
  }
  // Asks for one byte beyond the limit: a file that grew since the size check, or whose size is
  // not known beforehand, is then caught below instead of being cut short silently.
  const QByteArray bytes = file.read(kMaxTextFileBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    throw std::runtime_error(Message("Cannot read file %1", path, file.errorString()));
  }
  if (bytes.size() > kMaxTextFileBytes) {
    throw std::runtime_error(Message("Cannot open file %1", path, QStringLiteral("larger than %1 MiB").arg(kMaxTextFileBytes >> 20)));
  }
  // The loader knows nothing of the path, so its fault is wrapped in a message that names the
  // file.
  try {
    LoadTextDocument(bytes, document);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(Message("Cannot read file %1", path, QString::fromStdString(e.what())));
  }
}

void SaveTextFile(const QTextDocument& document, const QString& path) {
  const QByteArray bytes = TextDocumentBytes(document, SaveFormatFor(path));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error(Message("Cannot create file %1", path, file.errorString()));
  if (file.write(bytes) != bytes.size()) {
    // Taken before cancelWriting(), so that the message reports the write's fault whatever that
    // call does to the file's state.
    const QString fault = file.errorString();
    file.cancelWriting();
    throw std::runtime_error(Message("Cannot write file %1", path, fault));
  }
  if (!file.commit()) throw std::runtime_error(Message("Cannot write file %1", path, file.errorString()));
}

void ConvertTextFile(const QString& in_path, const QString& out_path) {
  QTextDocument document;
  document.setDefaultFont(TextViewFont());
  OpenTextFile(in_path, document);
  SaveTextFile(document, out_path);
}

QString RecognisedLineText(std::string_view line) {
  QString text = QString::fromStdString(Utf8From1252(line));
  text.replace(u'\r', u' ');
  text.replace(u'\n', u' ');
  return text;
}

void SetRecognisedLines(const std::vector<std::string>& lines, QTextDocument& document) {
  QStringList paragraphs;
  paragraphs.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) paragraphs << RecognisedLineText(line);
  const bool undo = document.isUndoRedoEnabled();
  document.setUndoRedoEnabled(false);
  // RecognisedLineText has removed line ends inside the lines, so the join yields one paragraph
  // per string. No final line end is dropped here: the lines "a" and "" give two paragraphs.
  document.setPlainText(paragraphs.join(u'\n'));
  document.setUndoRedoEnabled(undo);
}

void SaveRecognisedLines(const std::vector<std::string>& lines, const QString& path) {
  QTextDocument document;
  document.setDefaultFont(TextViewFont());
  SetRecognisedLines(lines, document);
  SaveTextFile(document, path);
}

}  // namespace lexavo
