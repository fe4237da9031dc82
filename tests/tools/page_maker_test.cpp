#include "tools/page_maker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "tools/page_prose.h"

namespace lexavo::pages {
namespace {

// Installed by the setup (fonts-dejavu-core, fonts-dkg-handwriting).
const QString kSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kHandwriting = QStringLiteral("/usr/share/fonts/truetype/fifthhorseman/dkg.ttf");
constexpr int kMargin = 300;
constexpr int kOverhang = 10;

PageOptions Options(double point_size = 12, int prose_page = 1) {
  PageOptions options;
  options.font_file = kSans;
  options.point_size = point_size;
  options.paragraphs = ProseParagraphs(prose_page);
  return options;
}

// Format_Mono keeps the pixels' colour indexes as bits, leftmost first; index 1 is black.
bool Ink(const QImage& image, int x, int y) { return (image.constScanLine(y)[x >> 3] >> (7 - (x & 7))) & 1; }

// The bands of rows with ink between `left` and `right`.
int InkRowBands(const QImage& image, int left, int right) {
  int bands = 0;
  bool in_band = false;
  for (int y = 0; y < image.height(); ++y) {
    bool ink = false;
    for (int x = left; x < right && !ink; ++x) ink = Ink(image, x, y);
    if (ink && !in_band) ++bands;
    in_band = ink;
  }
  return bands;
}

long InkIn(const QImage& image, const QRect& box) {
  long count = 0;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) count += Ink(image, x, y);
  }
  return count;
}

// The tilt of the text lines, in degrees (positive: rising to the right): the angle at
// which the ink, projected along it onto the rows, bunches up most.
double TextTilt(const QImage& image) {
  std::vector<QPoint> ink;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) {
      if (Ink(image, x, y)) ink.emplace_back(x, y);
    }
  }
  double best_angle = 0;
  double best_score = -1;
  for (double angle = -4; angle <= 4.0001; angle += 0.05) {
    const double slope = std::tan(angle * M_PI / 180);
    std::vector<double> rows(static_cast<std::size_t>(image.height() * 2), 0);
    for (const QPoint& p : ink) {
      const auto row = static_cast<long>(p.y() + p.x() * slope) + image.height() / 2;
      if (row >= 0 && row < static_cast<long>(rows.size())) rows[static_cast<std::size_t>(row)] += 1;
    }
    double score = 0;
    for (const double count : rows) score += count * count;
    if (score > best_score) best_score = score, best_angle = angle;
  }
  return best_angle;
}

TEST(PageMakerTest, PrintsOneLineOfInkPerTranscribedLineWithinTheMargins) {
  for (const double size : {10.0, 12.0, 14.0}) {
    for (const int prose : {1, 2}) {
      SCOPED_TRACE(testing::Message() << size << " pt, page " << prose);
      const Page page = MakePage(Options(size, prose));
      EXPECT_EQ(page.image.format(), QImage::Format_Mono);
      EXPECT_EQ(page.image.size(), QSize(kPageWidth, kPageHeight));
      EXPECT_EQ(std::lround(page.image.dotsPerMeterX() * 0.0254), kPageDpi);
      EXPECT_GT(page.lines.size(), 10);
      EXPECT_EQ(InkRowBands(page.image, 0, kPageWidth), page.lines.size());
      // A letter may reach a little beyond its advance ("J" to the left, "f" to the right).
      EXPECT_EQ(InkIn(page.image, QRect(0, 0, kMargin - kOverhang, kPageHeight)), 0) << "ink in the left margin";
      EXPECT_EQ(InkIn(page.image, QRect(kPageWidth - kMargin + kOverhang, 0, kMargin - kOverhang, kPageHeight)), 0)
          << "text too wide";
      // The lines are the prose in order, cut only at word spaces and at the page's end.
      EXPECT_TRUE(ProseParagraphs(prose).join(' ').startsWith(page.lines.join(' ')));
      EXPECT_TRUE(page.replaced.isEmpty());
    }
  }
}

TEST(PageMakerTest, TextThatOverflowsThePageIsLeftOutOfPageAndTranscription) {
  PageOptions options = Options(14);
  for (int i = 0; i < 3; ++i) options.paragraphs += options.paragraphs;
  const Page page = MakePage(options);
  EXPECT_LT(page.lines.join(' ').size(), options.paragraphs.join(' ').size());
  EXPECT_EQ(InkRowBands(page.image, 0, kPageWidth), page.lines.size());
  EXPECT_EQ(InkIn(page.image, QRect(0, kPageHeight - kMargin, kPageWidth, kMargin)), 0);
}

TEST(PageMakerTest, SameOptionsGiveTheSamePageAndAnotherSeedAnotherOne) {
  PageOptions options = Options(10, 2);
  options.columns = 2;
  options.picture = true;
  options.margin_edges = 2;
  options.skew_degrees = 1.5;
  options.specks = 0.5;
  options.seed = 7;
  const Page first = MakePage(options);
  const Page again = MakePage(options);
  EXPECT_EQ(first.image, again.image);
  EXPECT_EQ(first.lines, again.lines);
  options.seed = 8;
  EXPECT_NE(MakePage(options).image, first.image);
}

TEST(PageMakerTest, ASkewedPageIsTurnedByTheAskedAngle) {
  const QStringList straight = MakePage(Options(12, 2)).lines;
  for (const double degrees : {0.0, 1.0, -2.5, 3.0}) {
    PageOptions options = Options(12, 2);
    options.skew_degrees = degrees;
    const Page page = MakePage(options);
    EXPECT_NEAR(TextTilt(page.image), degrees, 0.15) << degrees << " degrees";
    EXPECT_EQ(page.lines, straight) << "turning leaves the text as it is";
  }
}

// Pieces of ink (touching at sides or corners) of fewer than `pixels` pixels.
int Crumbs(const QImage& image, int pixels) {
  std::vector<bool> seen(static_cast<std::size_t>(image.width()) * image.height(), false);
  const auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * image.width() + x; };
  int crumbs = 0;
  std::vector<QPoint> stack;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (seen[at(x, y)] || !Ink(image, x, y)) continue;
      seen[at(x, y)] = true;
      stack.push_back({x, y});
      int size = 0;
      while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        ++size;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = p.x() + dx, ny = p.y() + dy;
            if (nx < 0 || ny < 0 || nx >= image.width() || ny >= image.height()) continue;
            if (seen[at(nx, ny)] || !Ink(image, nx, ny)) continue;
            seen[at(nx, ny)] = true;
            stack.push_back({nx, ny});
          }
        }
      }
      crumbs += size < pixels;
    }
  }
  return crumbs;
}

TEST(PageMakerTest, TurningAPageBreaksNoStrokes) {
  // Small letters with strokes about a pixel wide: a scan of the sheet turned has no more
  // crumbs of broken strokes than the level page (none).
  PageOptions options = Options(6, 2);
  const int level = Crumbs(MakePage(options).image, 6);
  for (const double degrees : {2.0, -3.0}) {
    options.skew_degrees = degrees;
    EXPECT_LE(Crumbs(MakePage(options).image, 6), level) << degrees << " degrees";
  }
}

TEST(PageMakerTest, SpecksAreLightSaltAndPepper) {
  PageOptions options = Options();
  options.specks = 1;
  const Page clean = MakePage(Options());
  const Page speckled = MakePage(options);
  EXPECT_EQ(speckled.lines, clean.lines);
  // Black specks on the blank margin: half of the specks, each of 1 to 9 pixels (4 on
  // average), so about 2 ink pixels per thousand.
  const QRect margin(0, 0, kMargin - 10, kPageHeight);
  const double per_thousand = 1000.0 * InkIn(speckled.image, margin) / (margin.width() * margin.height());
  EXPECT_GT(per_thousand, 1.0);
  EXPECT_LT(per_thousand, 4.0);
  // White specks take ink away from the letters.
  long lost = 0;
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = kMargin; x < kPageWidth - kMargin; ++x) lost += Ink(clean.image, x, y) && !Ink(speckled.image, x, y);
  }
  EXPECT_GT(lost, 0);
}

TEST(PageMakerTest, TwoColumnsWithAPictureAndScannerMarginsReadLeftColumnFirst) {
  PageOptions options = Options(12, 2);
  options.columns = 2;
  options.picture = true;
  options.margin_edges = 2;
  const Page page = MakePage(options);
  EXPECT_TRUE(ProseParagraphs(2).join(' ').startsWith(page.lines.join(' '))) << "reading order is the prose's";
  // Both columns hold text, in more lines than one column of the same width would need
  // at the same height: the left column is read to its end before the right one starts.
  const int middle = kPageWidth / 2;
  EXPECT_GT(InkIn(page.image, QRect(kMargin, kMargin, middle - kMargin - 40, kPageHeight - 2 * kMargin)), 0);
  EXPECT_GT(InkIn(page.image, QRect(middle + 40, kMargin, middle - kMargin - 40, kPageHeight - 2 * kMargin)), 0);
  // The margins are solid black along the left and the top edge, and nowhere else.
  EXPECT_EQ(InkIn(page.image, QRect(0, 0, 20, kPageHeight)), 20L * kPageHeight);
  EXPECT_EQ(InkIn(page.image, QRect(0, 0, kPageWidth, 20)), 20L * kPageWidth);
  EXPECT_EQ(InkIn(page.image, QRect(kPageWidth - 200, 200, 200, kPageHeight - 200)), 0);
  EXPECT_EQ(InkIn(page.image, QRect(200, kPageHeight - 200, kPageWidth - 200, 200)), 0);
}

TEST(PageMakerTest, ThePictureIsADenseBoxAtTheTopOfAColumn) {
  for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    PageOptions options = Options(12, 2);
    options.columns = 2;
    options.picture = true;
    options.seed = seed;
    const Page page = MakePage(options);
    // The first rows under the top margin: a text line has far less ink than a picture.
    long left = InkIn(page.image, QRect(kMargin, kMargin, 600, 100));
    long right = InkIn(page.image, QRect(kPageWidth / 2 + 100, kMargin, 600, 100));
    EXPECT_GT(std::max(left, right), 600 * 100 / 5) << "seed " << seed;
  }
}

TEST(PageMakerTest, CharactersTheFaceLacksAreSetAsPlainStandIns) {
  PageOptions options = Options();
  options.font_file = kHandwriting;  // no euro sign, no dash
  const Page page = MakePage(options);
  EXPECT_TRUE(page.replaced.contains(QChar(0x20AC)));
  const QString text = page.lines.join(' ');
  EXPECT_FALSE(text.contains(QChar(0x20AC)));
  EXPECT_TRUE(text.contains("EUR20"));
}

TEST(PageMakerTest, BadOptionsAreRefused) {
  const struct {
    const char* what;
    void (*spoil)(PageOptions&);
  } cases[] = {
      {"tiny", [](PageOptions& o) { o.point_size = 2; }},
      {"three columns", [](PageOptions& o) { o.columns = 3; }},
      {"three margins", [](PageOptions& o) { o.margin_edges = 3; }},
      {"skew", [](PageOptions& o) { o.skew_degrees = 12; }},
      {"not a number", [](PageOptions& o) { o.skew_degrees = NAN; }},
      {"specks", [](PageOptions& o) { o.specks = -1; }},
  };
  for (const auto& c : cases) {
    PageOptions options = Options();
    c.spoil(options);
    EXPECT_THROW(MakePage(options), std::invalid_argument) << c.what;
  }
}

TEST(PageMakerTest, AFontFileThatIsMissingOrNoFontIsNamedInTheError) {
  for (const QString& path : {QStringLiteral("/nonexistent/face.ttf"), QStringLiteral(__FILE__)}) {
    PageOptions options = Options();
    options.font_file = path;
    try {
      MakePage(options);
      ADD_FAILURE() << "no error for " << path.toStdString();
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(path.toStdString()), std::string::npos) << error.what();
    }
  }
}

TEST(PageMakerTest, SavesTheImageAndTheTranscriptionAsUtf8Lines) {
  const Page page = MakePage(Options(12, 1));
  const QString dir = QDir::tempPath() + "/lexavo_page_maker_test";
  QDir().mkpath(dir);
  for (const char* name : {"page.png", "page.pbm"}) {
    SavePage(page, dir + "/" + name, dir + "/page.txt");
    QImage loaded(dir + "/" + name);
    ASSERT_FALSE(loaded.isNull()) << name;
    EXPECT_EQ(loaded.convertToFormat(QImage::Format_Mono).pixelIndex(0, 0), 0);
    EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32), page.image.convertToFormat(QImage::Format_RGB32)) << name;
  }
  QFile text(dir + "/page.txt");
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(text.readAll()), page.lines.join('\n') + '\n');
  EXPECT_THROW(SavePage(page, "/nonexistent/dir/page.png", dir + "/page.txt"), std::runtime_error);
  QDir(dir).removeRecursively();
}

}  // namespace
}  // namespace lexavo::pages
