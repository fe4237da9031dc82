// Files that LibreOffice Writer saved as RTF (tests/fixtures/rtf/README.md) read with
// their formatting.
#include <gtest/gtest.h>

#include <QFile>

#include "io/rtf_reader.h"
#include "tests/io/rtf_test_support.h"

namespace lexavo {
namespace {

using test_support::AlignmentOf;
using test_support::BlockTexts;
using test_support::ListStyleOf;
using test_support::Look;
using test_support::LookAt;

// EXPECT is used because ASSERT can't return from a function that gives a value. If the file
// doesn't open, the test goes on with empty bytes and fails later on the content too.
QByteArray Fixture(const char* name) {
  QFile file(QStringLiteral(LEXAVO_FIXTURES "/rtf/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

// Gives the first match, with case, as an offset in the block's text, or -1 when the text isn't
// there. The tests compare the block texts before they call it, so the searched words are known to
// exist.
int OffsetOf(const QTextDocument& doc, int block, const QString& text) {
  return static_cast<int>(doc.findBlockByNumber(block).text().indexOf(text));
}

TEST(LibreOfficeRtf, FormatsFontsColoursSizesStylesAlignmentAndLists) {
  const QByteArray rtf = Fixture("libreoffice-formats.rtf");
  ASSERT_TRUE(IsRichText(rtf));
  QTextDocument doc;
  ReadRtf(rtf, doc);
  // An ASSERT, because all checks below address blocks by number and would look at the wrong
  // paragraph if one were missing or extra. No bullet or number may show up in the text itself.
  ASSERT_EQ(BlockTexts(doc), QString::fromUtf8("Plain serif 12. Bold Italic Under Strike\n"
                                               "Centred red sans 18\n"
                                               "Right blue mono 9\n"
                                               "Accents: é€Ω “quotes” – dash\n"
                                               "First bullet \nSecond bullet \nOne\nTwo\nAfter the list."));
  const Look plain = LookAt(doc, 0, 0);
  EXPECT_EQ(plain.family, "Liberation Serif");
  EXPECT_DOUBLE_EQ(plain.points, 12);
  EXPECT_FALSE(plain.bold || plain.italic || plain.underline || plain.strike);
  // Each word is checked for its own format, and a few for the absence of a neighbour's, so that a
  // format which is not switched off again is noticed.
  const Look bold = LookAt(doc, 0, OffsetOf(doc, 0, "Bold"));
  EXPECT_TRUE(bold.bold);
  EXPECT_FALSE(bold.italic);
  EXPECT_TRUE(LookAt(doc, 0, OffsetOf(doc, 0, "Italic")).italic);
  EXPECT_TRUE(LookAt(doc, 0, OffsetOf(doc, 0, "Under")).underline);
  EXPECT_TRUE(LookAt(doc, 0, OffsetOf(doc, 0, "Strike")).strike);
  EXPECT_FALSE(LookAt(doc, 0, OffsetOf(doc, 0, "Strike")).underline);
  EXPECT_EQ(AlignmentOf(doc, 0), Qt::AlignLeft);

  const Look red = LookAt(doc, 1, 0);
  EXPECT_EQ(red.family, "Liberation Sans");
  EXPECT_DOUBLE_EQ(red.points, 18);
  // Family, size and colour all differ from the first paragraph, so none of them can pass by being
  // left over from it.
  EXPECT_EQ(red.colour, QColor(255, 0, 0));
  EXPECT_EQ(AlignmentOf(doc, 1), Qt::AlignHCenter);

  const Look blue = LookAt(doc, 2, 0);
  EXPECT_EQ(blue.family, "Liberation Mono");
  EXPECT_DOUBLE_EQ(blue.points, 9);
  EXPECT_EQ(blue.colour, QColor(0, 0, 255));
  EXPECT_EQ(AlignmentOf(doc, 2), Qt::AlignRight);

  // The paragraph just before the bullets must not be drawn into their list.
  EXPECT_EQ(ListStyleOf(doc, 3), QTextListFormat::ListStyleUndefined);
  EXPECT_EQ(ListStyleOf(doc, 4), QTextListFormat::ListDisc);
  EXPECT_EQ(ListStyleOf(doc, 5), QTextListFormat::ListDisc);
  // The two bullets must share one QTextList object. With a list each they would look the same
  // here, but numbered items treated like that would all start again at 1.
  EXPECT_EQ(doc.findBlockByNumber(4).textList(), doc.findBlockByNumber(5).textList());
  EXPECT_EQ(ListStyleOf(doc, 6), QTextListFormat::ListDecimal);
  // Item text "2." shows that "Two" goes on counting from "One" in the same list.
  EXPECT_EQ(doc.findBlockByNumber(7).textList()->itemText(doc.findBlockByNumber(7)), "2.");
  EXPECT_EQ(ListStyleOf(doc, 8), QTextListFormat::ListStyleUndefined);
}

TEST(LibreOfficeRtf, ObjectsFieldsPicturesScriptsAndNestedLists) {
  QTextDocument doc;
  ReadRtf(Fixture("libreoffice-objects.rtf"), doc);
  // The picture leaves no text, only the two spaces that stood around it. The line break stays
  // inside its paragraph as U+2028, so the justified text is one block and the lists begin at
  // block 3.
  ASSERT_EQ(BlockTexts(doc), QString::fromUtf8("Link: the result text end.\n"
                                               "Picture  after.\n"
                                               "Justified: Привет мир, Ελληνικά, 日本語.\u2028Second line after a break.\n"
                                               "Outer\nInner one\nInner two\nOuter again\n"
                                               "Thirteen green mono"));
  // The field shows its result with the result's own formatting; the blocks compared above have no
  // trace of the field's instruction.
  const Look link = LookAt(doc, 0, OffsetOf(doc, 0, "the result"));
  EXPECT_TRUE(link.underline);
  EXPECT_EQ(link.colour, QColor(0, 0, 128));
  EXPECT_EQ(AlignmentOf(doc, 2), Qt::AlignJustify);
  EXPECT_EQ(ListStyleOf(doc, 3), QTextListFormat::ListDisc);
  EXPECT_EQ(ListStyleOf(doc, 4), QTextListFormat::ListDisc);
  // Nesting is kept as separate lists at indent 1 and 2, both with the same bullet style here.
  EXPECT_EQ(doc.findBlockByNumber(3).textList()->format().indent(), 1);
  EXPECT_EQ(doc.findBlockByNumber(4).textList()->format().indent(), 2);
  // "Outer again" must return to the list that "Outer" began, although the inner list came between
  // them. A reader that starts a new list at each change of level would fail here.
  EXPECT_EQ(doc.findBlockByNumber(3).textList(), doc.findBlockByNumber(6).textList());
  EXPECT_EQ(doc.findBlockByNumber(4).textList(), doc.findBlockByNumber(5).textList());
  EXPECT_DOUBLE_EQ(LookAt(doc, 7, 0).points, 13);
  // The font and colour are taken at the word "green", not at the start of the paragraph, so the
  // look of a run inside the line is what counts.
  const Look mono = LookAt(doc, 7, OffsetOf(doc, 7, "green"));
  EXPECT_EQ(mono.family, "DejaVu Sans Mono");
  EXPECT_EQ(mono.colour, QColor(0, 128, 0));
}

TEST(LibreOfficeRtf, StylesSpansAndAlignment) {
  QTextDocument doc;
  ReadRtf(Fixture("libreoffice-styles.rtf"), doc);
  ASSERT_EQ(BlockTexts(doc), QString::fromUtf8("Styled title\n"
                                               "Body in the default eleven points with italic underline and teal struck fourteen.\n"
                                               "Right aligned, Ω≠∞, naïve café."));
  const Look title = LookAt(doc, 0, 0);
  EXPECT_EQ(title.family, "Liberation Sans");
  EXPECT_DOUBLE_EQ(title.points, 20);
  EXPECT_TRUE(title.bold);
  // Purple, bold and 20 points are the title's alone: the body paragraph below must show none of
  // its weight or size.
  EXPECT_EQ(title.colour, QColor(128, 0, 128));
  EXPECT_EQ(AlignmentOf(doc, 0), Qt::AlignHCenter);

  const Look body = LookAt(doc, 1, 0);
  EXPECT_EQ(body.family, "DejaVu Serif");
  EXPECT_DOUBLE_EQ(body.points, 11);
  EXPECT_FALSE(body.bold);
  // One run can hold two formats at once, so both flags are asked for at the same offset.
  const Look span = LookAt(doc, 1, OffsetOf(doc, 1, "italic"));
  EXPECT_TRUE(span.italic && span.underline);
  const Look teal = LookAt(doc, 1, OffsetOf(doc, 1, "teal"));
  EXPECT_TRUE(teal.strike);
  // 14 points inside a paragraph of 11: the size belongs to the run, not to the block.
  EXPECT_DOUBLE_EQ(teal.points, 14);
  EXPECT_EQ(teal.colour, QColor(0, 128, 128));
  EXPECT_EQ(AlignmentOf(doc, 2), Qt::AlignRight);
}

// Our writer's file, opened and saved again by LibreOffice, reads as we wrote it; so does
// our own file.
TEST(LibreOfficeRtf, OurFileResavedByLibreOfficeKeepsEveryFormat) {
  for (const char* name : {"lexavo-sample.rtf", "libreoffice-resaved-lexavo.rtf"}) {
    // Adds the fixture's name to each failure, since both files go through the same checks.
    SCOPED_TRACE(name);
    QTextDocument doc;
    ReadRtf(Fixture(name), doc);
    // Both files must give these nine blocks, numbered 0 to 8. The line break in the fourth
    // doesn't start a new one.
    ASSERT_EQ(BlockTexts(doc), QString::fromUtf8("Default Courier New 12 (16 px). Bold Italic Underline Strike\n"
                                                 "Centred red Liberation Sans 24\n"
                                                 "Right navy serif 9 bold italic underline\n"
                                                 "Non-ASCII: é€Ω “quotes” — Привет tab\there\u2028after line break\n"
                                                 "First bullet\nSecond bullet, olive 16\n"
                                                 "After the list, 36 gray\nNumbered one\nNumbered two"));
    const Look plain = LookAt(doc, 0, 0);
    EXPECT_EQ(plain.family, "Courier New");
    EXPECT_DOUBLE_EQ(plain.points, 12);
    EXPECT_FALSE(plain.bold || plain.italic || plain.underline || plain.strike);
    const Look bold = LookAt(doc, 0, OffsetOf(doc, 0, "Bold"));
    // The search minds case, so "Bold" finds the word in the first paragraph. Testing the other
    // flags as false shows that the formats stay apart.
    EXPECT_TRUE(bold.bold && !bold.italic && !bold.underline);
    const Look italic = LookAt(doc, 0, OffsetOf(doc, 0, "Italic"));
    EXPECT_TRUE(italic.italic && !italic.bold);
    EXPECT_TRUE(LookAt(doc, 0, OffsetOf(doc, 0, "Underline")).underline);
    EXPECT_TRUE(LookAt(doc, 0, OffsetOf(doc, 0, "Strike")).strike);
    EXPECT_EQ(AlignmentOf(doc, 0), Qt::AlignLeft);

    const Look red = LookAt(doc, 1, 0);
    EXPECT_EQ(red.family, "Liberation Sans");
    EXPECT_DOUBLE_EQ(red.points, 24);
    EXPECT_EQ(red.colour, QColor(255, 0, 0));
    EXPECT_EQ(AlignmentOf(doc, 1), Qt::AlignHCenter);

    const Look navy = LookAt(doc, 2, 0);
    EXPECT_EQ(navy.family, "Liberation Serif");
    EXPECT_DOUBLE_EQ(navy.points, 9);
    // Three flags on and strike off, so a reader that sets all four together would not pass.
    EXPECT_TRUE(navy.bold && navy.italic && navy.underline && !navy.strike);
    EXPECT_EQ(navy.colour, QColor(0, 0, 128));
    EXPECT_EQ(AlignmentOf(doc, 2), Qt::AlignRight);

    EXPECT_EQ(LookAt(doc, 3, 0).colour, QColor(0, 128, 0));
    EXPECT_EQ(LookAt(doc, 3, 0).family, "DejaVu Sans");
    EXPECT_DOUBLE_EQ(LookAt(doc, 3, 0).points, 14);
    // This finds the word "tab" that stands before the tab character. The colour has changed from
    // green to purple within the same block.
    EXPECT_EQ(LookAt(doc, 3, OffsetOf(doc, 3, "tab")).colour, QColor(128, 0, 128));

    EXPECT_EQ(ListStyleOf(doc, 4), QTextListFormat::ListDisc);
    EXPECT_EQ(ListStyleOf(doc, 5), QTextListFormat::ListDisc);
    EXPECT_EQ(LookAt(doc, 5, 0).colour, QColor(128, 128, 0));
    EXPECT_DOUBLE_EQ(LookAt(doc, 5, 0).points, 16);
    // The paragraph after the bullets must leave their list, and the numbered items after it then
    // form a list of their own.
    EXPECT_EQ(ListStyleOf(doc, 6), QTextListFormat::ListStyleUndefined);
    EXPECT_DOUBLE_EQ(LookAt(doc, 6, 0).points, 36);
    EXPECT_EQ(LookAt(doc, 6, 0).colour, QColor(128, 128, 128));
    EXPECT_EQ(ListStyleOf(doc, 7), QTextListFormat::ListDecimal);
    // Block 8 is the second numbered item, so its marker must be "2." and not a fresh "1.".
    EXPECT_EQ(doc.findBlockByNumber(8).textList()->itemText(doc.findBlockByNumber(8)), "2.");
  }
}

}  // namespace
}  // namespace lexavo
