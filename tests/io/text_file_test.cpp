/*
 * Checks how text documents are decoded, saved, opened and converted, using real files in
 * temporary folders that vanish with each test. Saving picks plain or rich text from the file's
 * extension, while opening looks at the content, so most tests save a document, check the raw
 * bytes and open it again to compare text and formatting. Failures come as exceptions, and a
 * failed load must leave the target document as it was. Recognised lines take a path of their own
 * into a document, as single-byte text rather than UTF-8.
 */
#include "io/text_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <stdexcept>

#include "io/rtf_reader.h"
#include "tests/io/rtf_test_support.h"
#include "tests/support/error_of.h"

namespace lexavo {
namespace {

using test_support::BlockTexts;
using test_support::ErrorOf;
using test_support::LookAt;

// A file that does not open is recorded as a failure and gives an empty array. The fatal ASSERT
// form cannot be used here, because it needs a function that returns void.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// The file is closed, and its data flushed, when it goes out of scope, so the content is ready to
// open on return. A failed ASSERT leaves this helper only; the calling test goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A little formatted document as the view holds it.
void MakeFormatted(QTextDocument& doc) {
  doc.setDefaultFont(TextViewFont());
  QTextCursor c(&doc);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  bold.setFontPointSize(24);
  // The é exists in Latin-1 but the € does not, so the pair shows up a writer that handles only
  // Latin-1.
  c.insertText(QString::fromUtf8("Gras é€"), bold);
  QTextBlockFormat centre;
  centre.setAlignment(Qt::AlignHCenter);
  // Starts the second paragraph; the centring applies to it alone, and the first keeps its default
  // alignment.
  c.insertBlock(centre);
  QTextCharFormat red;
  red.setForeground(QColor(255, 0, 0));
  // The explicit format replaces the one at the cursor, so bold and 24 points do not carry over to
  // this word.
  c.insertText("red", red);
}

TEST(TextFile, SaveFormatByExtensionInAnyCase) {
  // Only the last extension counts, in any mix of cases: c.tar.txt is plain, but a.txt.rtf below
  // is rich. A dot in a folder name does not count, so dir.txt/b has no extension and is rich,
  // like every name that does not end in .txt.
  for (const char* name : {"a.txt", "a.TXT", "a.TxT", "dir/b.tXt", "c.tar.txt"}) {
    EXPECT_EQ(SaveFormatFor(name), TextFileFormat::kPlain) << name;
  }
  for (const char* name : {"a.rtf", "a.RTF", "a.doc", "a", "a.txt.rtf", "a.text", "dir.txt/b", "a."}) {
    EXPECT_EQ(SaveFormatFor(name), TextFileFormat::kRich) << name;
  }
}

TEST(TextFile, NameWithoutExtensionGetsTheDefaultRtf) {
  EXPECT_EQ(WithDefaultExtension("notes"), "notes.RTF");
  // The dot in dir.d belongs to the folder, so the name still counts as having no extension.
  EXPECT_EQ(WithDefaultExtension("/tmp/dir.d/notes"), "/tmp/dir.d/notes.RTF");
  EXPECT_EQ(WithDefaultExtension("notes.txt"), "notes.txt");
  EXPECT_EQ(WithDefaultExtension("notes.TXT"), "notes.TXT");
  EXPECT_EQ(WithDefaultExtension("notes.rtf"), "notes.rtf");
  // An extension that is there is kept even when it is not a known one.
  EXPECT_EQ(WithDefaultExtension("notes.doc"), "notes.doc");
  EXPECT_EQ(WithDefaultExtension("notes", "TXT"), "notes.TXT");
  EXPECT_EQ(SaveFormatFor(WithDefaultExtension("notes")), TextFileFormat::kRich);
}

TEST(TextFile, PlainTextIsUtf8WhenValidElseWindows1252) {
  // C3 A9 and E2 82 AC are the UTF-8 forms of é and €.
  EXPECT_EQ(DecodePlainText(QByteArray("caf\xC3\xA9 \xE2\x82\xAC")), QString::fromUtf8("café €"));
  // E9 followed by a space is not valid UTF-8, so the bytes are read as Windows-1252, where 80 is
  // € and 93 and 94 are the curly quotes.
  EXPECT_EQ(DecodePlainText(QByteArray("caf\xE9 \x80 \x93q\x94")), QString::fromUtf8("café € “q”"));
  EXPECT_EQ(DecodePlainText(QByteArray("\xEF\xBB\xBFx")), "x");  // the byte order mark goes
  // CR LF counts as one line end, and a lone CR as one too.
  EXPECT_EQ(DecodePlainText(QByteArray("a\r\nb\rc\nd")), "a\nb\nc\nd");
  EXPECT_EQ(DecodePlainText(QByteArray("")), "");
  // One invalid sequence is enough to read the whole file as 1252.
  EXPECT_EQ(DecodePlainText(QByteArray("\xC3\xA9 \xE9")), QString::fromUtf8("Ã© é"));
}

TEST(TextFile, SaveTxtInAnyCaseWritesPlainUtf8AndOpensAgain) {
  QTemporaryDir dir;
  QTextDocument doc;
  MakeFormatted(doc);
  for (const char* name : {"plain.txt", "PLAIN.TXT", "Mixed.TxT"}) {
    const QString path = dir.filePath(name);
    SaveTextFile(doc, path);
    // Each paragraph ends with a line feed, the last one included. On opening, that final line
    // feed closes the last line and does not start a third, so the text comes back as two
    // paragraphs.
    EXPECT_EQ(ReadAll(path), QByteArray("Gras \xC3\xA9\xE2\x82\xAC\nred\n")) << name;
    QTextDocument opened;
    opened.setDefaultFont(TextViewFont());
    OpenTextFile(path, opened);
    EXPECT_EQ(BlockTexts(opened), QString::fromUtf8("Gras é€\nred"));
    EXPECT_FALSE(LookAt(opened, 0, 0).bold);  // unformatted
    EXPECT_EQ(LookAt(opened, 0, 0).family, "Courier New");
  }
}

TEST(TextFile, SaveRtfOrOtherWritesRichTextAndOpensWithItsFormatting) {
  QTemporaryDir dir;
  QTextDocument doc;
  MakeFormatted(doc);
  for (const char* name : {"rich.rtf", "rich.RTF", "rich.doc", "noextension"}) {
    const QString path = dir.filePath(name);
    SaveTextFile(doc, path);
    EXPECT_TRUE(ReadAll(path).startsWith("{\\rtf1")) << name;
    // No default font is set here, unlike in the plain test, so the formatting found below has to
    // come from the file.
    QTextDocument opened;
    OpenTextFile(path, opened);
    EXPECT_EQ(BlockTexts(opened), QString::fromUtf8("Gras é€\nred"));
    EXPECT_TRUE(LookAt(opened, 0, 0).bold);
    EXPECT_DOUBLE_EQ(LookAt(opened, 0, 0).points, 24);
    EXPECT_EQ(LookAt(opened, 1, 0).colour, QColor(255, 0, 0));
    EXPECT_EQ(test_support::AlignmentOf(opened, 1), Qt::AlignHCenter);
  }
}

TEST(TextFile, OpenDecidesByContentNotByName) {
  QTemporaryDir dir;
  const QString rich_as_txt = dir.filePath("looks-plain.txt");
  WriteAll(rich_as_txt, "{\\rtf1 {\\b bold}}");
  QTextDocument doc;
  OpenTextFile(rich_as_txt, doc);
  EXPECT_EQ(doc.toPlainText(), "bold");
  EXPECT_TRUE(LookAt(doc, 0, 0).bold);

  const QString plain_as_rtf = dir.filePath("looks-rich.rtf");
  WriteAll(plain_as_rtf, "{\\b not rtf}\r\nline 2\r\n");
  // The document still holds the bold text from above, so this also checks that opening replaces
  // the old content.
  OpenTextFile(plain_as_rtf, doc);
  // An opening brace alone does not make RTF: without the \rtf header the text is kept as it
  // stands, control word and braces included.
  EXPECT_EQ(BlockTexts(doc), "{\\b not rtf}\nline 2");
}

TEST(TextFile, EmptyDocumentSavesAnEmptyPlainFile) {
  QTemporaryDir dir;
  QTextDocument doc;
  const QString path = dir.filePath("empty.txt");
  SaveTextFile(doc, path);
  // A document with no text still has one empty paragraph, but it must give a file of zero bytes,
  // not a single line feed.
  EXPECT_EQ(ReadAll(path), QByteArray());
  OpenTextFile(path, doc);
  EXPECT_TRUE(doc.isEmpty());
}

TEST(TextFile, SaveOverwritesAtomicallyAndLeavesNoTemporaryFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.txt");
  // Were the file overwritten in place without being cut, the tail of this longer text would
  // remain after the new one.
  WriteAll(path, "old content that is longer than the new one");
  QTextDocument doc;
  doc.setPlainText("new");
  SaveTextFile(doc, path);
  EXPECT_EQ(ReadAll(path), "new\n");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.txt"});
}

TEST(TextFile, ErrorsNameTheFileAndTheDocumentKeepsItsContent) {
  QTemporaryDir dir;
  QTextDocument doc;
  doc.setPlainText("kept");

  const QString missing = dir.filePath("missing.rtf");
  std::string error = ErrorOf([&] { OpenTextFile(missing, doc); });
  EXPECT_NE(error.find("Cannot open file"), std::string::npos) << error;
  EXPECT_NE(error.find("missing.rtf"), std::string::npos) << error;

  const QString broken = dir.filePath("broken.rtf");
  // The header makes this count as RTF, and the 2000 open groups go past the depth that the reader
  // accepts. The message must carry both the file name and the reader's reason.
  WriteAll(broken, "{\\rtf1 " + QByteArray(2000, '{'));
  error = ErrorOf([&] { OpenTextFile(broken, doc); });
  EXPECT_NE(error.find("Cannot read file"), std::string::npos) << error;
  EXPECT_NE(error.find("broken.rtf"), std::string::npos) << error;
  EXPECT_NE(error.find("nested"), std::string::npos) << error;
  // The reader fails partway through the file, so its result must not touch the document before
  // the whole content has been read.
  EXPECT_EQ(doc.toPlainText(), "kept");

  // Saving does not create missing folders; it fails instead.
  const QString unwritable = dir.filePath("no/such/folder/out.rtf");
  error = ErrorOf([&] { SaveTextFile(doc, unwritable); });
  EXPECT_NE(error.find("Cannot create file"), std::string::npos) << error;
  EXPECT_NE(error.find("out.rtf"), std::string::npos) << error;

  // Only the word common to the messages is checked, so a failure at opening and one at reading
  // both pass.
  error = ErrorOf([&] { OpenTextFile(dir.path(), doc); });  // a folder
  EXPECT_NE(error.find("Cannot"), std::string::npos) << error;
  EXPECT_EQ(doc.toPlainText(), "kept");
}

TEST(TextFile, TooManyPlainLinesAreRefused) {
  QTextDocument doc;
  doc.setPlainText("kept");
  // As the 1000 line feeds below give 1000 paragraphs, this input has two lines more than the
  // limit. The refusal must come before the document is changed.
  EXPECT_THROW(LoadTextDocument(QByteArray(kMaxPlainTextLines + 2, '\n'), doc), std::runtime_error);
  EXPECT_EQ(doc.toPlainText(), "kept");
  LoadTextDocument(QByteArray(1000, '\n'), doc);
  EXPECT_EQ(doc.blockCount(), 1000);
}

TEST(TextFile, ConvertGoesThroughOpenAndSave) {
  QTemporaryDir dir;
  QTextDocument doc;
  MakeFormatted(doc);
  const QString rich = dir.filePath("in.rtf");
  SaveTextFile(doc, rich);

  const QString plain = dir.filePath("out.TXT");
  ConvertTextFile(rich, plain);
  EXPECT_EQ(ReadAll(plain), QByteArray("Gras \xC3\xA9\xE2\x82\xAC\nred\n"));

  // The target has no extension, so it is written as RTF. Reading the same path back shows that
  // saving uses the name as given and does not add the default extension.
  const QString back = dir.filePath("back");
  ConvertTextFile(plain, back);
  const QByteArray rtf = ReadAll(back);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.toStdString();
  EXPECT_NE(rtf.indexOf("Courier New"), -1);  // plain text takes the view's font

  const QString copy = dir.filePath("copy.rtf");
  ConvertTextFile(rich, copy);
  QTextDocument opened;
  OpenTextFile(copy, opened);
  EXPECT_TRUE(LookAt(opened, 0, 0).bold);
  EXPECT_EQ(LookAt(opened, 1, 0).colour, QColor(255, 0, 0));

  EXPECT_THROW(ConvertTextFile(dir.filePath("none.rtf"), copy), std::runtime_error);
}

TEST(TextFile, RecognisedLinesOneParagraphPerLine) {
  // The lines are Windows-1252 bytes: E9 is é and 80 is €. The escape \x80 ends before the u,
  // which is not a hexadecimal digit. The empty string must stay as an empty paragraph.
  const std::vector<std::string> lines = {"caf\xE9", "\x80uro", "", "END~"};
  QTextDocument doc;
  SetRecognisedLines(lines, doc);
  EXPECT_EQ(BlockTexts(doc), QString::fromUtf8("café\n€uro\n\nEND~"));
  // A line-end code (a pattern's character) does not split its line.
  SetRecognisedLines({"a\rb\nc"}, doc);
  // Each line-end code becomes a space. BlockTexts puts a line feed between paragraphs, so this
  // result also proves that there is just one.
  EXPECT_EQ(BlockTexts(doc), "a b c");

  QTemporaryDir dir;
  const QString rtf = dir.filePath("page.rtf");
  SaveRecognisedLines(lines, rtf);
  const QByteArray bytes = ReadAll(rtf);
  EXPECT_NE(bytes.indexOf("caf\\u233\\'e9"), -1) << bytes.toStdString();
  QTextDocument opened;
  OpenTextFile(rtf, opened);
  EXPECT_EQ(BlockTexts(opened), QString::fromUtf8("café\n€uro\n\nEND~"));
  EXPECT_EQ(LookAt(opened, 0, 0).family, "Courier New");
  EXPECT_DOUBLE_EQ(LookAt(opened, 0, 0).points, 12);

  const QString txt = dir.filePath("page.txt");
  SaveRecognisedLines(lines, txt);
  // Four lines give four line feeds; the empty third line shows as two in a row.
  EXPECT_EQ(ReadAll(txt), QByteArray("caf\xC3\xA9\n\xE2\x82\xACuro\n\nEND~\n"));
}

}  // namespace
}  // namespace lexavo
