#include "page_prose.h"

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

// A bank learned from page 1 can only read on page 2 what page 1 showed it.
TEST(ProseTest, PageOneHoldsEveryCharacterOfPageTwoAndEveryLetterAndDigit) {
  const QSet<QChar> one = CharactersOf(ProseParagraphs(1));
  for (const QChar ch : CharactersOf(ProseParagraphs(2))) EXPECT_TRUE(one.contains(ch)) << QString(ch).toStdString();
  for (const char ch : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")) {
    EXPECT_TRUE(one.contains(QLatin1Char(ch))) << ch;
  }
  EXPECT_NE(ProseParagraphs(1), ProseParagraphs(2));
  EXPECT_THROW(ProseParagraphs(3), std::invalid_argument);
}

TEST(ProseTest, ParagraphsOfATextAreSplitByBlankLines) {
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
