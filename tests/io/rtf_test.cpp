/*
 * Takes documents through WriteRtf and ReadRtf and compares their text, character looks, alignment
 * and lists. One document built by MakeEveryFormat goes out and back and is then written again to
 * compare bytes. The writer tests search the output for exact control words, while the reader
 * tests feed in small RTF strings, many of them from one table of cases. The last tests give the
 * reader malformed, oversized and random input. A refusal must come as std::runtime_error, and
 * several tests fill the document with "kept" beforehand to see that a failed read leaves it as it
 * was.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTextCursor>
#include <stdexcept>

#include "io/rtf_reader.h"
#include "io/rtf_writer.h"
#include "io/text_file.h"
#include "tests/io/rtf_test_support.h"

namespace lexavo {
namespace {

using test_support::AlignmentOf;
using test_support::BlockTexts;
using test_support::ListStyleOf;
using test_support::Look;
using test_support::LookAt;

// An invalid colour, the default, sets no foreground at all. That is not the same as black:
// ExpectSameLook tells the two apart.
QTextCharFormat Format(const QString& family, double points, QColor colour = {}) {
  QTextCharFormat f;
  f.setFontFamilies({family});
  f.setFontPointSize(points);
  if (colour.isValid()) f.setForeground(colour);
  return f;
}

void AddBlock(QTextCursor& cursor, bool first, Qt::Alignment align) {
  QTextBlockFormat block;
  block.setAlignment(align);
  // A new document already has one empty block. The first paragraph reuses it, because inserting
  // another would leave an empty paragraph at the top.
  if (first) {
    cursor.setBlockFormat(block);
  } else {
    cursor.insertBlock(block);
  }
}

// A document with every format the text view sets, in the view's default font.
void MakeEveryFormat(QTextDocument& doc) {
  doc.setDefaultFont(TextViewFont());
  QTextCursor c(&doc);
  AddBlock(c, true, Qt::AlignLeft);
  c.insertText("Default ");
  // Each word gets a fresh format with one property set, so the flags don't add up from word to
  // word. Family and size are left out and come from the default font.
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  c.insertText("Bold ", bold);
  QTextCharFormat italic;
  italic.setFontItalic(true);
  c.insertText("Italic ", italic);
  QTextCharFormat under;
  under.setFontUnderline(true);
  c.insertText("Under ", under);
  QTextCharFormat strike;
  strike.setFontStrikeOut(true);
  c.insertText("Strike", strike);

  AddBlock(c, false, Qt::AlignHCenter);
  c.insertText("Red Arial 18", Format("Arial", 18, QColor(255, 0, 0)));

  AddBlock(c, false, Qt::AlignRight);
  QTextCharFormat all = Format("Times New Roman", 9, QColor(0, 0, 128));
  all.setFontWeight(QFont::Bold);
  all.setFontItalic(true);
  all.setFontUnderline(true);
  all.setFontStrikeOut(true);
  c.insertText("Navy 9 all styles", all);

  AddBlock(c, false, Qt::AlignJustify);
  // One sample for each way of writing a character: é and € have a Windows-1252 byte, Ω has none,
  // the emoji needs two UTF-16 units, and backslash and braces need escapes. The line separator
  // breaks the line but not the paragraph.
  c.insertText(QString::fromUtf8("é€Ω “q” 😀 \\ { } a\tb") + QChar(QChar::LineSeparator) + "next line",
               Format("DejaVu Sans", 13));

  AddBlock(c, false, Qt::AlignLeft);
  c.insertText("First bullet", Format("Liberation Serif", 12, QColor(0, 128, 0)));
  // createList makes the current block the first item. insertBlock() without a format then copies
  // the block's format, list included, so "Second bullet" joins the same list.
  c.createList(QTextListFormat::ListDisc);
  c.insertBlock();
  c.insertText("Second bullet");

  // A block format of its own, with no list in it, is what takes the next paragraphs out of the
  // list before them.
  QTextBlockFormat plain;
  c.insertBlock(plain);
  c.insertText("Numbered one");
  c.createList(QTextListFormat::ListDecimal);

  c.insertBlock(plain, Format("Courier New", 24));  // an empty paragraph at 24 points
}

void ExpectSameLook(const Look& a, const Look& b, const QString& where) {
  EXPECT_EQ(a.family, b.family) << where.toStdString();
  EXPECT_DOUBLE_EQ(a.points, b.points) << where.toStdString();
  EXPECT_EQ(a.bold, b.bold) << where.toStdString();
  EXPECT_EQ(a.italic, b.italic) << where.toStdString();
  EXPECT_EQ(a.underline, b.underline) << where.toStdString();
  EXPECT_EQ(a.strike, b.strike) << where.toStdString();
  // A valid black has the value 0xff000000 and an unset colour counts as 0, so a run without a
  // colour does not pass as a black one.
  EXPECT_EQ(a.colour.isValid() ? a.colour.rgb() : 0u, b.colour.isValid() ? b.colour.rgb() : 0u) << where.toStdString();
}

TEST(RtfRoundTrip, EveryFormatSurvivesOurWriterAndReader) {
  QTextDocument original;
  MakeEveryFormat(original);
  const QByteArray rtf = WriteRtf(original);
  ASSERT_TRUE(IsRichText(rtf));

  QTextDocument read;
  read.setDefaultFont(QFont("Sans Serif", 7));  // the reader must not depend on it
  ReadRtf(rtf, read);

  // Stops before the loop, which addresses the blocks of both documents with the same numbers.
  ASSERT_EQ(read.blockCount(), original.blockCount()) << rtf.toStdString();
  EXPECT_EQ(BlockTexts(read), BlockTexts(original));
  for (int b = 0; b < original.blockCount(); ++b) {
    EXPECT_EQ(AlignmentOf(read, b), AlignmentOf(original, b)) << "block " << b;
    EXPECT_EQ(ListStyleOf(read, b), ListStyleOf(original, b)) << "block " << b;
    // length() counts the paragraph separator too, hence the - 1. An empty block gives 0 and its
    // loop doesn't run, so the last paragraph is checked on its own below.
    const int length = original.findBlockByNumber(b).length() - 1;
    // Offsets are UTF-16 units, so the emoji is compared at two offsets.
    for (int i = 0; i < length; ++i) {
      ExpectSameLook(LookAt(read, b, i), LookAt(original, b, i), QStringLiteral("block %1 offset %2").arg(b).arg(i));
    }
  }
  // The two bullets are one list; the empty last paragraph keeps its 24 points.
  EXPECT_EQ(read.findBlockByNumber(4).textList(), read.findBlockByNumber(5).textList());
  // An empty paragraph has no characters to look at; its font is kept in the block's character
  // format.
  EXPECT_DOUBLE_EQ(test_support::LookOf(read.lastBlock().charFormat(), read.defaultFont()).points, 24);
  EXPECT_EQ(test_support::LookOf(read.lastBlock().charFormat(), read.defaultFont()).family, "Courier New");

  // Writing what was read gives the same bytes again.
  read.setDefaultFont(TextViewFont());
  // Stricter than the looks compared above: the tables and the order of the control words must
  // come out the same too.
  EXPECT_EQ(WriteRtf(read), rtf);
}

TEST(RtfWriter, WritesTablesEscapesAndFallbacks) {
  QTextDocument doc;
  MakeEveryFormat(doc);
  const std::string rtf = WriteRtf(doc).toStdString();
  // rfind with position 0 can match only at the start, so this asks whether the file begins with
  // the header.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0", 0), 0u);
  EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}"), std::string::npos);
  EXPECT_NE(rtf.find("\\red255\\green0\\blue0;"), std::string::npos);
  EXPECT_NE(rtf.find("\\u233\\'e9"), std::string::npos);    // é with its 1252 byte
  EXPECT_NE(rtf.find("\\u8364\\'80"), std::string::npos);   // €
  EXPECT_NE(rtf.find("\\u937?"), std::string::npos);        // Ω has no 1252 byte
  EXPECT_NE(rtf.find("\\u-10179?\\u-8704?"), std::string::npos);  // 😀 as two UTF-16 units
  EXPECT_NE(rtf.find("\\\\ \\{ \\}"), std::string::npos);
  EXPECT_NE(rtf.find("a\\tab b\\line next line"), std::string::npos);
  // \fs counts half points, so 18 points are written as \fs36 and 9 points as \fs18.
  EXPECT_NE(rtf.find("\\fs36"), std::string::npos);
  EXPECT_NE(rtf.find("\\fs18"), std::string::npos);
  // At 96 pixels an inch, 16 pixels are 12 points, which makes 24 half points.
  EXPECT_NE(rtf.find("\\fs24"), std::string::npos);  // 16 px
  EXPECT_NE(rtf.find("\\qc"), std::string::npos);
  EXPECT_NE(rtf.find("\\qr"), std::string::npos);
  EXPECT_NE(rtf.find("\\qj"), std::string::npos);
  EXPECT_NE(rtf.find("\\b\\i\\ul\\strike"), std::string::npos);
  EXPECT_NE(rtf.find("{\\*\\listtable"), std::string::npos);
  // Number format 23 is the bullet in RTF's list table.
  EXPECT_NE(rtf.find("\\levelnfc23"), std::string::npos);
  // \listtext holds the marker as plain text for readers without list support. Our reader must
  // drop it where it makes a list item, or the bullet would stand in the text as well.
  EXPECT_NE(rtf.find("{\\listtext\\pard\\plain"), std::string::npos);
  EXPECT_NE(rtf.find("\\u8226\\'95\\tab}"), std::string::npos);
  EXPECT_NE(rtf.find("1.\\tab}"), std::string::npos);
  EXPECT_NE(rtf.find("\\ls1\\ilvl0"), std::string::npos);
  // Nothing outside ASCII in the file itself.
  for (unsigned char c : rtf) ASSERT_LT(c, 0x80);
}

// A QTextDocument has at least one block even when empty, so the paragraph that is written must
// not come back as two.
TEST(RtfWriter, EmptyDocumentReadsBackAsOneEmptyParagraph) {
  QTextDocument doc;
  doc.setDefaultFont(TextViewFont());
  QTextDocument read;
  ReadRtf(WriteRtf(doc), read);
  EXPECT_EQ(read.blockCount(), 1);
  EXPECT_TRUE(read.isEmpty());
}

// --- Reader cases -----------------------------------------------------------------------

struct ReaderCase {
  // Becomes part of the test's name in gtest, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  // Turned into a QByteArray as a C string, so a zero byte would end the input early.
  const char* rtf;
  const char* text;  // UTF-8, blocks joined by '\n'
};

// The case's name is the test's name already; its bytes would only clutter the listing.
void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

// Needs no members: it only ties the parameter type to the tests.
class RtfReaderText : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(RtfReaderText, ReadsTheText) {
  const ReaderCase& c = GetParam();
  QTextDocument doc;
  ReadRtf(QByteArray(c.rtf), doc);
  // Compared as UTF-8 std::string so that gtest prints both texts readably, with the RTF source
  // after them.
  EXPECT_EQ(BlockTexts(doc).toStdString(), std::string(c.text)) << c.rtf;
}

const ReaderCase kReaderCases[] = {
    {"hex_1252", R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'80 \'93q\'94})", "café € “q”"},
    {"hex_default_ansi", R"({\rtf1\ansi caf\'E9})", "café"},
    {"hex_1251", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})", "При"},
    {"hex_font_charset", R"({\rtf1\ansi{\fonttbl{\f0\fcharset0 A;}{\f1\fcharset204 B;}}\f1 \'cf\f0 \'e9})", "Пé"},
    {"hex_shift_jis", R"({\rtf1\ansi\ansicpg932 \'93\'fa\'96\'7b})", "日本"},
    {"unicode_uc1", R"({\rtf1\uc1 \u8364?x})", "€x"},
    {"unicode_uc2", R"({\rtf1\uc2 \u8364??x\u233\'e9\'e9y})", "€xéy"},
    {"unicode_uc0", R"({\rtf1\uc0\u8364 x})", "€x"},
    {"unicode_default_uc", R"({\rtf1 \u233\'e9t\u233 e})", "été"},
    {"unicode_negative", R"({\rtf1 \u-10179?\u-8704?})", "😀"},
    {"unicode_uc_in_group", R"({\rtf1 {\uc2 \u937??}\u937?})", "ΩΩ"},
    {"unicode_skip_ends_at_brace", R"({\rtf1\uc3 {\u937?}x})", "Ωx"},
    {"nested_groups", R"({\rtf1 a{b{c{d}}e}f})", "abcdef"},
    {"ignorable_unknown", R"({\rtf1 a{\*\unknownthing hidden {deeper}}b})", "ab"},
    {"ignorable_known", R"({\rtf1 a{\*\generator Word;}{\*\bkmkstart x}b})", "ab"},
    {"unknown_word_shows_text", R"({\rtf1 a{\unknownword b}c})", "abc"},
    {"pict_skipped", R"({\rtf1 a{\pict\pngblip\picw4 89504e470d0a1a0a}b})", "ab"},
    {"shppict_nonshppict", R"({\rtf1 a{\*\shppict{\pict 00}}{\nonshppict{\pict 00}}b})", "ab"},
    {"object_skipped", R"({\rtf1 a{\object\objemb{\*\objdata 0102}{\result {\pict 00}}}b})", "ab"},
    {"field_result", R"({\rtf1 see {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt {\ul shown}}} end})", "see shown end"},
    {"field_unstarred_inst", R"({\rtf1 {\field{\fldinst PAGE}{\fldrslt 7}}})", "7"},
    {"info_header_footnote", R"({\rtf1 {\info{\title T}{\author A}}{\header H}x{\footnote F}y})", "xy"},
    {"bin_skipped", "{\\rtf1 a{\\pict\\bin4 }{\\}}b}", "ab"},
    {"bin_in_text", "{\\rtf1 a\\bin3 xyzb}", "ab"},
    {"escapes", R"({\rtf1 \{\}\\})", "{}\\"},
    {"par_line_tab", R"({\rtf1 a\par b\line c\tab d})", "a\nb\u2028c\td"},
    {"trailing_par_ends_last", R"({\rtf1 a\par b\par })", "a\nb"},
    {"empty_paragraphs", R"({\rtf1 \par\par })", "\n"},
    {"empty_document", R"({\rtf1})", ""},
    {"special_characters", R"({\rtf1 \emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet a\~b})", "—–‘’“”•a\u00A0b"},
    {"hidden_text", R"({\rtf1 {\v hidden}shown})", "shown"},
    {"upr_ud", R"({\rtf1 {\upr{ansi}{\*\ud{uni}}}})", "uni"},
    {"cr_lf_ignored", "{\\rtf1 a\r\nb\n}", "ab"},
    {"backslash_newline_is_par", "{\\rtf1 a\\\nb}", "a\nb"},
    {"bom_and_space", "\xEF\xBB\xBF \r\n{\\rtf1 x}", "x"},
    {"table_cells", R"({\rtf1 \trowd\cellx100\cellx200 \intbl A\cell B\cell\row after})", "A\tB\t\nafter"},
    {"stylesheet_names_hidden", R"({\rtf1{\stylesheet{\s0 Normal;}{\*\cs1 Char;}}x})", "x"},
    {"fonttable_names_hidden", R"({\rtf1{\fonttbl{\f0\froman Times{\*\falt T};}\f1 Old;}x})", "x"},
    {"colour_table_hidden", R"({\rtf1{\colortbl;\red1\green2\blue3;}x})", "x"},
    // Best effort.
    {"unclosed_groups", R"({\rtf1 a{b{c)", "abc"},
    {"extra_closing_braces", R"({\rtf1 a}}}b)", "a"},
    {"text_after_document", R"({\rtf1 a}trailing {junk})", "a"},
    {"lone_backslash_at_end", "{\\rtf1 a\\", "a"},
    {"bad_hex", R"({\rtf1 a\'zzb\'4})", "azzb"},
    {"bin_past_end", R"({\rtf1 a\bin999999 bcd})", "a"},
    {"huge_uc", R"({\rtf1\uc2000000000 \u937 abc{x}})", "Ωx"},
    {"listtext_not_duplicated", R"({\rtf1{\listtext\'95\tab}Item\par})", "Item"},
    {"pntext_not_duplicated", R"({\rtf1{\pntext\f0\'B7\tab}{\*\pn\pnlvlblt{\pntxtb\'B7}}Item\par})", "Item"},
};

// Names the tests after the cases instead of numbering them; gtest refuses duplicate names when it
// registers the tests.
INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderText, ::testing::ValuesIn(kReaderCases),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(RtfReader, CharacterProperties) {
  // The line ends inside this raw string are no part of the text, since RTF ignores them. Each
  // capital letter carries one step of formatting.
  const QByteArray rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss\fcharset0 Arial;}}
{\colortbl;\red255\green0\blue0;\red0\green0\blue128;}
\pard\plain A\f1\fs36\cf1\b\i\ul\strike B\b0\i0\ulnone\strike0 C\plain D{\cf2\fs17 E}F\ul G\ul0 H\uldb I\i J\plain\i1\b1 K})";
  QTextDocument doc;
  ReadRtf(rtf, doc);
  // A is at offset 0 and K at 10, so the offset in each LookAt below picks one letter.
  ASSERT_EQ(BlockTexts(doc), "ABCDEFGHIJK");
  const Look a = LookAt(doc, 0, 0);
  EXPECT_EQ(a.family, "Times New Roman");
  // No size is given for A, and RTF's default is 24 half points.
  EXPECT_DOUBLE_EQ(a.points, 12);
  EXPECT_FALSE(a.bold || a.italic || a.underline || a.strike);
  EXPECT_FALSE(a.colour.isValid());
  const Look b = LookAt(doc, 0, 1);
  EXPECT_EQ(b.family, "Arial");
  EXPECT_DOUBLE_EQ(b.points, 18);
  EXPECT_TRUE(b.bold && b.italic && b.underline && b.strike);
  EXPECT_EQ(b.colour, QColor(255, 0, 0));
  const Look c = LookAt(doc, 0, 2);
  EXPECT_EQ(c.family, "Arial");
  EXPECT_FALSE(c.bold || c.italic || c.underline || c.strike);
  EXPECT_EQ(c.colour, QColor(255, 0, 0));
  // \plain goes back to the default font and clears the colour, where the switches before C did
  // not.
  const Look d = LookAt(doc, 0, 3);
  EXPECT_EQ(d.family, "Times New Roman");
  EXPECT_FALSE(d.colour.isValid());
  const Look e = LookAt(doc, 0, 4);
  EXPECT_EQ(e.colour, QColor(0, 0, 128));
  // \fs17 is an odd number of half points, so sizes can't be held as whole points.
  EXPECT_DOUBLE_EQ(e.points, 8.5);
  EXPECT_DOUBLE_EQ(LookAt(doc, 0, 5).points, 12);  // the group ended
  EXPECT_TRUE(LookAt(doc, 0, 6).underline);
  EXPECT_FALSE(LookAt(doc, 0, 7).underline);
  EXPECT_TRUE(LookAt(doc, 0, 8).underline);  // double underline reads as underline
  EXPECT_TRUE(LookAt(doc, 0, 9).italic);
  // \i1 and \b1 mean the same as \i and \b; only the number 0 switches them off.
  EXPECT_TRUE(LookAt(doc, 0, 10).italic && LookAt(doc, 0, 10).bold);
}

TEST(RtfReader, ParagraphProperties) {
  // G's \par stands inside the braces, so the paragraph ends while \qc is still in force. D
  // follows after the group has closed.
  const QByteArray rtf = R"({\rtf1 \pard\ql L\par\pard\qc C\par\pard\qr R\par\pard\qj J\par\pard\li1440\ri720\fi-360 I\par{\pard\qc G\par}D})";
  QTextDocument doc;
  ReadRtf(rtf, doc);
  ASSERT_EQ(BlockTexts(doc), "L\nC\nR\nJ\nI\nG\nD");
  EXPECT_EQ(AlignmentOf(doc, 0), Qt::AlignLeft);
  EXPECT_EQ(AlignmentOf(doc, 1), Qt::AlignHCenter);
  EXPECT_EQ(AlignmentOf(doc, 2), Qt::AlignRight);
  EXPECT_EQ(AlignmentOf(doc, 3), Qt::AlignJustify);
  const QTextBlockFormat indented = doc.findBlockByNumber(4).blockFormat();
  // Twips become pixels at 96 an inch: 1440 twips are one inch, so 96; 720 give 48, and the
  // first-line indent of -360 gives -24.
  EXPECT_DOUBLE_EQ(indented.leftMargin(), 96);
  EXPECT_DOUBLE_EQ(indented.rightMargin(), 48);
  EXPECT_DOUBLE_EQ(indented.textIndent(), -24);
  EXPECT_EQ(AlignmentOf(doc, 5), Qt::AlignHCenter);
  // Outside the group the properties of "I" are in force again.
  EXPECT_EQ(AlignmentOf(doc, 6), Qt::AlignLeft);
  EXPECT_DOUBLE_EQ(doc.findBlockByNumber(6).blockFormat().leftMargin(), 96);
}

TEST(RtfReader, StyleSheetPropertiesApply) {
  // The paragraphs name their styles by \s and \cs only and don't repeat the properties, so bold,
  // size and alignment can come from nowhere but the style sheet.
  const QByteArray rtf = R"({\rtf1{\fonttbl{\f0 Times;}{\f1 Arial;}}{\stylesheet{\s0\f0\fs22 Normal;}{\s1\sbasedon0\b\qc\fs40 Heading;}{\*\cs2\additive\i\cf0 Emphasis;}}
\pard\plain\s0 N\par\pard\plain\s1 H{\cs2 E}\par})";
  QTextDocument doc;
  ReadRtf(rtf, doc);
  ASSERT_EQ(BlockTexts(doc), "N\nHE");
  EXPECT_DOUBLE_EQ(LookAt(doc, 0, 0).points, 11);
  EXPECT_EQ(LookAt(doc, 0, 0).family, "Times");
  // The heading has its own \b and \fs40, which is 20 points. Its font Times comes from style 0
  // through \sbasedon0.
  const Look h = LookAt(doc, 1, 0);
  EXPECT_TRUE(h.bold);
  EXPECT_DOUBLE_EQ(h.points, 20);
  EXPECT_EQ(h.family, "Times");
  EXPECT_EQ(AlignmentOf(doc, 1), Qt::AlignHCenter);
  // The character style adds italic on top of the heading, which must stay bold.
  EXPECT_TRUE(LookAt(doc, 1, 1).italic);
  EXPECT_TRUE(LookAt(doc, 1, 1).bold);
}

TEST(RtfReader, DefaultCharacterPropertiesOfWord) {
  const QByteArray rtf = R"({\rtf1{\fonttbl{\f0 Calibri;}}{\*\defchp \f0\fs22}\pard\plain x})";
  QTextDocument doc;
  ReadRtf(rtf, doc);
  // \defchp replaces the built-in defaults that \plain goes back to, so \fs22 gives 11 points here
  // and not 12.
  EXPECT_DOUBLE_EQ(LookAt(doc, 0, 0).points, 11);
  EXPECT_EQ(LookAt(doc, 0, 0).family, "Calibri");
}

TEST(RtfReader, ListsFromListTable) {
  const QByteArray rtf = R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}}{\listlevel\levelnfc4{\leveltext\'02\'01.;}}\listid7}{\list{\listlevel\levelnfc0{\leveltext\'02\'00.;}}\listid9}}
{\listoverridetable{\listoverride\listid7\listoverridecount0\ls1}{\listoverride\listid9\listoverridecount0\ls2}}
{\listtext\pard\plain \u8226\'95\tab}\pard\ls1\ilvl0 One\par
{\listtext\pard\plain o\tab}\pard\ls1\ilvl1 Sub\par
{\listtext\pard\plain \u8226\'95\tab}\pard\ls1\ilvl0 Two\par
\pard Plain\par
{\listtext\pard\plain 1.\tab}\pard\ls2 N1\par
\pard\ls2 N2\par})";
  QTextDocument doc;
  ReadRtf(rtf, doc);
  ASSERT_EQ(BlockTexts(doc), "One\nSub\nTwo\nPlain\nN1\nN2");
  // The way to a style is \ls1 to the override, from there to list id 7, and then the level picked
  // by \ilvl. Level 0 has number format 23, a bullet.
  EXPECT_EQ(ListStyleOf(doc, 0), QTextListFormat::ListDisc);
  // The marker text of this item is "o", but its level says format 4, lower-case letters. The list
  // table wins over the marker.
  EXPECT_EQ(ListStyleOf(doc, 1), QTextListFormat::ListLowerAlpha);
  EXPECT_EQ(doc.findBlockByNumber(1).textList()->format().indent(), 2);
  EXPECT_EQ(ListStyleOf(doc, 2), QTextListFormat::ListDisc);
  // "Two" goes back to the list that "One" began, with a deeper item in between.
  EXPECT_EQ(doc.findBlockByNumber(0).textList(), doc.findBlockByNumber(2).textList());
  // \pard without an \ls after it ends the list.
  EXPECT_EQ(ListStyleOf(doc, 3), QTextListFormat::ListStyleUndefined);
  EXPECT_EQ(ListStyleOf(doc, 4), QTextListFormat::ListDecimal);
  EXPECT_EQ(ListStyleOf(doc, 5), QTextListFormat::ListDecimal);
  // N2 has no \listtext of its own, so \ls2 alone must make it an item, and the count goes on from
  // N1.
  EXPECT_EQ(doc.findBlockByNumber(5).textList()->itemText(doc.findBlockByNumber(5)), "2.");
}

TEST(RtfReader, ListsFromOldStyleNumberingAndListTextAlone) {
  const QByteArray rtf = R"({\rtf1{\fonttbl{\f1\fcharset2 Symbol;}}
{\pntext\f1\'b7\tab}\pard{\*\pn\pnlvlblt\pnf1\pnindent360{\pntxtb\'b7}}\fi-360\li720 Bullet\par
{\pntext 1.\tab}\pard{\*\pn\pnlvlbody\pndec\pnstart1{\pntxta .}}\fi-360\li720 Numbered\par
\pard Plain\par
{\listtext 3)\tab}Guessed\par})";
  QTextDocument doc;
  ReadRtf(rtf, doc);
  ASSERT_EQ(BlockTexts(doc), "Bullet\nNumbered\nPlain\nGuessed");
  // Older files describe the list in a \pn group in front of the paragraph: \pnlvlblt gives a
  // bullet, and \pndec a decimal number.
  EXPECT_EQ(ListStyleOf(doc, 0), QTextListFormat::ListDisc);
  EXPECT_EQ(ListStyleOf(doc, 1), QTextListFormat::ListDecimal);
  EXPECT_EQ(ListStyleOf(doc, 2), QTextListFormat::ListStyleUndefined);
  // There is neither \pn nor \ls here, only the marker "3)", and the style has to be worked out
  // from that text.
  EXPECT_EQ(ListStyleOf(doc, 3), QTextListFormat::ListDecimal);
  // \li720 would be 48 pixels of margin on top of the list's own indent, so an item keeps no left
  // margin.
  EXPECT_DOUBLE_EQ(doc.findBlockByNumber(0).blockFormat().leftMargin(), 0);  // the list indents
}

// --- Malformed input --------------------------------------------------------------------

QTextDocument* WithContent(QTextDocument& doc) {
  // A known text that the tests look for after a failed read, to see that nothing of the document
  // was replaced.
  doc.setPlainText("kept");
  return &doc;
}

TEST(RtfReader, DeepNestingIsAClearErrorAndLeavesTheDocument) {
  QByteArray rtf = "{\\rtf1 ";
  rtf += QByteArray(5000, '{') + "x" + QByteArray(5000, '}') + "}";
  QTextDocument doc;
  WithContent(doc);
  try {
    ReadRtf(rtf, doc);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("nested deeper than 1000"), std::string::npos) << e.what();
  }
  // An error found far into the input must still leave the old content, so nothing of the new text
  // may reach the document before the read has succeeded.
  EXPECT_EQ(doc.toPlainText(), "kept");
}

TEST(RtfReader, NestingUpToTheLimitIsRead) {
  QByteArray rtf = "{\\rtf1 ";
  // The group opened by {\rtf1 counts as one level, so kMaxRtfGroupDepth - 1 more braces reach the
  // limit exactly without going over it.
  rtf += QByteArray(kMaxRtfGroupDepth - 1, '{') + "x" + QByteArray(kMaxRtfGroupDepth - 1, '}') + "}";
  QTextDocument doc;
  ReadRtf(rtf, doc);
  EXPECT_EQ(doc.toPlainText(), "x");
}

TEST(RtfReader, HugeControlWordsAndNumbersAreClearErrors) {
  QTextDocument doc;
  WithContent(doc);
  // A control word of 33 letters is one too long; the last read in this test accepts 32.
  EXPECT_THROW(ReadRtf("{\\rtf1 \\" + QByteArray(33, 'a') + " x}", doc), std::runtime_error);
  // A number with too many digits is an error and is not clamped. The read further down shows that
  // 9999999999, already more than a 32-bit int holds, is still accepted.
  EXPECT_THROW(ReadRtf("{\\rtf1 \\fs123456789012 x}", doc), std::runtime_error);
  EXPECT_THROW(ReadRtf("{\\rtf1 \\u-99999999999 x}", doc), std::runtime_error);
  EXPECT_EQ(doc.toPlainText(), "kept");
  // The longest allowed ones are read; sizes and colours are clamped.
  ReadRtf("{\\rtf1 \\" + QByteArray(32, 'a') + " \\fs2147483647\\cf9999999999\\li-2147483647\\u2147483647 ?x}", doc);
  // \fs2147483647 would be over a billion points and is held to 1638.
  EXPECT_DOUBLE_EQ(LookAt(doc, 0, 1).points, 1638);
}

TEST(RtfReader, TooManyParagraphsOrRunsAreClearErrors) {
  QTextDocument doc;
  WithContent(doc);
  QByteArray paragraphs = "{\\rtf1 ";
  // The <= runs the loop once more than the limit, so there is one \par too many.
  for (int i = 0; i <= kMaxRtfParagraphs; ++i) paragraphs += "\\par ";
  EXPECT_THROW(ReadRtf(paragraphs + "}", doc), std::runtime_error);
  QByteArray runs = "{\\rtf1 ";
  // Each round adds a bold run and a plain run. With kMaxRtfRuns / 2 + 1 rounds there are more
  // runs than allowed, whether the limit is odd or even.
  for (int i = 0; i <= kMaxRtfRuns / 2; ++i) runs += "\\b a\\b0 a";
  EXPECT_THROW(ReadRtf(runs + "}", doc), std::runtime_error);
  EXPECT_EQ(doc.toPlainText(), "kept");
}

TEST(RtfReader, NotRichTextIsAnError) {
  QTextDocument doc;
  EXPECT_THROW(ReadRtf("plain text", doc), std::runtime_error);
  EXPECT_THROW(ReadRtf("", doc), std::runtime_error);
  // The input ends inside the signature, which must be refused like plain text.
  EXPECT_THROW(ReadRtf("{\\rt", doc), std::runtime_error);
}

TEST(RtfReader, JunkNeverCrashes) {
  // A fixed seed gives the same junk on each run, so a failing round can be repeated.
  QRandomGenerator random(6);
  // Mostly control words that open tables, lists, skipped bytes or fields, so that random order
  // puts the reader into states which plain random bytes would seldom reach.
  const QByteArray tokens[] = {"{", "}", "\\", "\\'", "\\u", "\\uc", "\\bin", "\\*", "\\par", "\\f", "\\fonttbl",
                               "\\colortbl", "\\listtext", "\\pn", "\\ls", "\\s", "\\stylesheet", "\\fs", "-",
                               "9", "99999", " ", ";", "x", "\xe9", "\x00", "\\pict", "\\field", "\\fldrslt"};
  for (int round = 0; round < 3000; ++round) {
    // Starts with the signature so that the reader goes on into the junk and doesn't turn it away
    // at once.
    QByteArray rtf = "{\\rtf1";
    const int length = random.bounded(1, 200);
    for (int i = 0; i < length; ++i) {
      // About one piece in four is a single random byte, the rest come from the tokens.
      if (random.bounded(4) == 0) {
        rtf += static_cast<char>(random.bounded(256));
      } else {
        rtf += tokens[random.bounded(static_cast<int>(std::size(tokens)))];
      }
    }
    QTextDocument doc;
    try {
      // Two outcomes are accepted: a std::runtime_error, or a document that survives the writer.
      // An exception of another type leaves the try block and fails the test.
      ReadRtf(rtf, doc);
      // What was read writes and reads again to the same text.
      QTextDocument again;
      ReadRtf(WriteRtf(doc), again);
      // The input is shown in hex because it holds bytes that can't be printed.
      ASSERT_EQ(BlockTexts(again), BlockTexts(doc)) << rtf.toHex().toStdString();
    } catch (const std::runtime_error&) {
    }
  }
}

TEST(RtfReader, RecognisedByContentNotByName) {
  EXPECT_TRUE(IsRichText("{\\rtf1 x}"));
  // A byte order mark may come first, and {\rtf is enough without its version number.
  EXPECT_TRUE(IsRichText("\xEF\xBB\xBF{\\rtf"));
  EXPECT_TRUE(IsRichText(" \r\n\t{\\rtf1"));
  EXPECT_FALSE(IsRichText("x{\\rtf1"));
  // Control words mind case in RTF, so capitals are not the signature.
  EXPECT_FALSE(IsRichText("{\\RTF1"));
  EXPECT_FALSE(IsRichText("{\\rt"));
  EXPECT_FALSE(IsRichText(""));
}

}  // namespace
}  // namespace lexavo
