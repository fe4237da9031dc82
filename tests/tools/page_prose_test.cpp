/*
 * Checks the page texts, the splitting of raw text into paragraphs and the plain replacements for
 * single characters. The coverage tests reduce a page to the set of its characters and look each
 * required one up in it, so order and repeats do not matter, and a failure prints the character or
 * byte that was not found.
 */
#include "tools/page_prose.h"

#include <gtest/gtest.h>

#include <QSet>
#include <stdexcept>

namespace lexavo::pages {
namespace {

QSet<QChar> CharactersOf(const QStringList& paragraphs) {
  QSet<QChar> set;
  for (const QString& paragraph : paragraphs) {
    for (const QChar ch : paragraph) set.insert(ch);
  }
  return set;
}

// The character of a Windows-1252 byte: Latin-1 but for 0x80 to 0x9F.
QChar Windows1252(int byte) {
  // Indexed by byte - 0x80, with 0 where the code page assigns no character: 0x80 takes entry 0,
  // U+20AC, while 0xE9 bypasses the table and stays U+00E9.
  static const char16_t kHigh[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
                                     0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
                                     0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
  return byte >= 0x80 && byte < 0xA0 ? QChar(kHigh[byte - 0x80]) : QChar(byte);
}

// A bank learned from page 1 can only read on page 2 what page 1 showed it.
TEST(ProseTest, PageOneHoldsEveryCharacterOfPageTwoAndEveryLetterAndDigit) {
  const QSet<QChar> one = CharactersOf(ProseParagraphs(1));
  // One direction only: page 1 may hold characters that page 2 lacks.
  for (const QChar ch : CharactersOf(ProseParagraphs(2))) EXPECT_TRUE(one.contains(ch)) << QString(ch).toStdString();
  for (const char ch : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")) {
    EXPECT_TRUE(one.contains(QLatin1Char(ch))) << ch;
  }
  EXPECT_NE(ProseParagraphs(1), ProseParagraphs(2));
  EXPECT_THROW(ProseParagraphs(0), std::invalid_argument);
  EXPECT_THROW(ProseParagraphs(kProsePages + 1), std::invalid_argument);
}

TEST(ProseTest, PageThreeShowsEveryPrintableCharacterOfWindows1252) {
  const QSet<QChar> three = CharactersOf(ProseParagraphs(3));
  for (int byte = 0x21; byte <= 0xFF; ++byte) {
    // Not printable: DEL, the five bytes the code page leaves out, no-break and soft hyphen.
    if (byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D ||
        byte == 0xA0 || byte == 0xAD) {
      continue;
    }
    EXPECT_TRUE(three.contains(Windows1252(byte))) << std::hex << byte;
  }
}

TEST(ProseTest, ParagraphsOfATextAreSplitByBlankLines) {
  // A line holding only a space counts as blank, and several blank lines in a row make one break,
  // not an empty paragraph.
  EXPECT_EQ(ParagraphsOf("One line\nand its  next.\n\n \n\nTwo.\n"), QStringList({"One line and its next.", "Two."}));
  EXPECT_EQ(ParagraphsOf("\n\n"), QStringList());
}

TEST(ProseTest, StandInsArePlainText) {
  EXPECT_EQ(PlainStandIn(QChar(0x2014)), "-");
  EXPECT_EQ(PlainStandIn(QChar(0x20AC)), "EUR");
  EXPECT_EQ(PlainStandIn(QChar(0x00E9)), "e");
  EXPECT_EQ(PlainStandIn(QChar(0x00C7)), "C");
  EXPECT_EQ(PlainStandIn(QLatin1Char('a')), "");
}

}  // namespace
}  // namespace lexavo::pages
