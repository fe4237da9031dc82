// Pages with nothing to read, as scans bring them: read gives no text and a warning that
// names the page, and reads the other pages as ever.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <random>

#include "tests/cli/cli_process.h"

namespace lexavo::test_support {
namespace {

constexpr int kWidth = 1200, kHeight = 1600;

QImage BlankPage(QColor colour) {
  QImage page(kWidth, kHeight, QImage::Format_Grayscale8);
  page.fill(colour);
  return page;
}

// A photograph as a bi-level scan gives it: a shade from light to dark, dithered.
QImage Photograph() {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  QImage page = BlankPage(Qt::white);
  for (int y = 0; y < kHeight; ++y) {
    uchar* row = page.scanLine(y);
    for (int x = 0; x < kWidth; ++x) row[x] = (16 * x / kWidth) > kBayer[y % 4][x % 4] ? 0 : 255;
  }
  return page;
}

// Lines of letter-like ink (bowls and stems of varying width, words apart), turned by 90
// degrees: a page fed into the scanner on its side.
QImage TextOnItsSide() {
  QImage page = BlankPage(Qt::white);
  std::mt19937 random(3);
  {
    QPainter painter(&page);
    painter.setPen(QPen(Qt::black, 3));
    for (int base = 120; base < kHeight - 100; base += 40) {
      for (int x = 100; x < kWidth - 140;) {
        const int letters = 2 + static_cast<int>(random() % 6);
        for (int i = 0; i < letters; ++i) {
          const int width = 10 + static_cast<int>(random() % 6);
          if (random() % 3 == 0) painter.drawLine(x, base - 24, x, base);  // a stem with an ascender
          else painter.drawRect(x, base - 16, width, 16);                  // a bowl
          x += width + 5;
        }
        x += 14;
      }
    }
  }
  return page.transformed(QTransform().rotate(90));
}

TEST(CliBadPagesTest, PagesWithNothingToReadGiveNoTextAndAWarningNamingThePage) {
  const TempDir dir;
  struct Case {
    const char* name;
    QImage image;
    const char* warning;
  };
  const Case cases[] = {
      {"white.png", BlankPage(Qt::white), "no text found on the page"},
      {"black.png", BlankPage(Qt::black), "no text found on the page"},
      {"photograph.png", Photograph(), "no text found on the page"},
      {"on-its-side.png", TextOnItsSide(), "the page seems to lie on its side"},
  };
  std::vector<std::string> all;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Path(c.name);
    ASSERT_TRUE(c.image.save(QString::fromStdString(path)));
    all.push_back(path);
    const CliResult read = RunCli({"read", path});
    EXPECT_EQ(read.exit_code, 0) << read.err;
    EXPECT_EQ(read.out.find_first_not_of(" \n"), std::string::npos) << read.out;
    EXPECT_NE(read.err.find(path + ": " + c.warning), std::string::npos) << read.err;
  }

  // Among readable pages, each warns for itself and the sheet still reads.
  const std::string sheet = RunCli({"read", LEXAVO_SAMPLE_SHEET}).out;
  ASSERT_FALSE(sheet.empty());
  const CliResult batch = RunCli({"read", "--jobs", "2", all[0], LEXAVO_SAMPLE_SHEET, all[3]});
  ASSERT_EQ(batch.exit_code, 0) << batch.err;
  EXPECT_NE(batch.out.find(sheet), std::string::npos);
  EXPECT_NE(batch.err.find(all[0] + ": no text"), std::string::npos) << batch.err;
  EXPECT_NE(batch.err.find(all[3] + ": the page seems to lie on its side"), std::string::npos) << batch.err;
  EXPECT_EQ(batch.err.find(std::string(LEXAVO_SAMPLE_SHEET) + ":"), std::string::npos) << batch.err;
}

}  // namespace
}  // namespace lexavo::test_support
