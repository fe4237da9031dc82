// Searchable PDF and hOCR, checked with the tools people read them with: poppler's
// pdftotext and pdfinfo, and an XML parser.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "io/hocr_writer.h"
#include "io/searchable_pdf.h"

namespace lexavo {
namespace {

// Cuts the box into equal slices, one glyph for each byte of text, so the text must not be empty
// and must be in a one-byte encoding. The step is rounded down: a width of 650 and seven letters
// give 92, and the glyphs then cover 644, a little less than the word.
ReadWord Word(const std::string& text, Rect box) {
  ReadWord word;
  word.box = box;
  const int step = box.width() / static_cast<int>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int left = box.left + step * static_cast<int>(i);
    word.glyphs.push_back({{left, box.top, left + step, box.bottom}, text.substr(i, 1), 3});
  }
  return word;
}

// Two blocks, the second a column right of the first; words with characters PDF strings
// and XML escape, and one beyond ASCII ("caf\xE9" is "café" in Windows-1252).
PageReading SamplePage() {
  PageReading page;
  // Boxes below are in pixels of a page this size, and PageImage must make its image equally
  // large.
  page.width = 2400;
  page.height = 3000;
  ReadBlock left{{100, 100, 1100, 400}, {}};
  ReadLine first{{100, 100, 1100, 160}, 150, 30, {Word("Hello", {100, 100, 400, 160}), Word("(world)", {450, 100, 1100, 160})}};
  // The number after the line's box is the baseline's y. Here 380 lies 20 above the bottom edge at
  // 400, which the hOCR test expects as "baseline 0 -20".
  ReadLine second{{100, 300, 900, 400}, 380, 40, {Word("caf\xE9", {100, 300, 500, 400}), Word("a<b&c", {560, 300, 900, 400})}};
  left.lines = {first, second};
  ReadBlock right{{1400, 100, 2200, 160}, {{{1400, 100, 2200, 160}, 150, 30, {Word("back\\slash", {1400, 100, 2200, 160})}}}};
  page.blocks = {left, right};
  return page;
}

QImage PageImage(QImage::Format format) {
  QImage image(2400, 3000, format);
  // Index 0 is mapped to white here, so filling with 0 gives a blank page, as the white fill does
  // for the other formats.
  if (format == QImage::Format_Mono) {
    image.fill(0);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  } else {
    image.fill(Qt::white);
  }
  // 11811 dots a metre times 0.0254 is 299.9994 dots an inch. The PDF's page size rests on it:
  // 2400 / 300 * 72 = 576 points and 3000 / 300 * 72 = 720.
  image.setDotsPerMeterX(11811);  // 300 dpi
  image.setDotsPerMeterY(11811);
  return image;
}

// What a finished tool left behind. An exit code of -1 stands for a tool that did not start or did
// not end in time, with QProcess's own message in err.
struct ToolRun {
  int exit_code;
  QString out;
  QString err;
};

ToolRun RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // waitForFinished is false both when the program can't be started and after 60 seconds, so a
  // tool that isn't installed shows up as a failed exit code in the tests.
  if (!process.waitForFinished(60000)) return {-1, {}, process.errorString()};
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

TEST(SearchablePdf, PdfToolsFindNoErrorAndEveryWordAtItsBox) {
  QTemporaryDir dir;
  const QString path = dir.filePath("read.pdf");
  const PageReading page = SamplePage();
  SearchablePdfWriter writer(path);
  for (const QImage::Format format : {QImage::Format_Mono, QImage::Format_Grayscale8, QImage::Format_RGB32}) {
    QImage image = PageImage(format);
    // Without this pixel the RGB32 page would be plain white, the same content as the grey page.
    if (format == QImage::Format_RGB32) image.setPixel(5, 5, qRgb(200, 0, 0));  // a colour page
    writer.add_page(image, page);
  }
  // The tools can read the path only after finish(): until then the new file is not in place, as
  // the next test shows.
  writer.finish();

  const ToolRun info = RunTool(QStringLiteral("pdfinfo"), {path});
  ASSERT_EQ(info.exit_code, 0) << info.err.toStdString();
  // Poppler can repair a damaged file and still exit with 0, but it reports the damage on stderr,
  // so stderr must be empty too.
  EXPECT_EQ(info.err, QString()) << info.err.toStdString();
  EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages: +3\\n")))) << info.out.toStdString();
  EXPECT_TRUE(info.out.contains(QStringLiteral("576 x 720 pts"))) << info.out.toStdString();  // 8 x 10 inches

  // The text in reading order: the left block's lines, then the right block.
  const ToolRun text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                        QStringLiteral("1"), path, QStringLiteral("-")});
  ASSERT_EQ(text.exit_code, 0) << text.err.toStdString();
  // simplified() folds line ends and runs of spaces into one space, so this compares the words and
  // their order and not the layout. The byte E9 of the sample must come out as é.
  EXPECT_EQ(text.out.simplified(), QStringLiteral("Hello (world) café a<b&c back\\slash")) << text.out.toStdString();

  // Each word spans its box: pdftotext -bbox gives each word's box in points (72 a 300 pixels).
  const ToolRun boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), path,
                                                         QStringLiteral("-")});
  ASSERT_EQ(boxes.exit_code, 0);
  // Group 1 is the left edge, 2 the right edge, 3 the bottom and 4 the text. The text may stop at
  // the first '<', because a '<' inside a word is written as an entity.
  const QRegularExpression word_pattern(QStringLiteral(
      "<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  // The expected words in reading order: blocks, then lines, then words. The loop pairs them with
  // the tool's words by position alone.
  std::vector<ReadWord> expected;
  for (const ReadBlock& block : page.blocks)
    for (const ReadLine& line : block.lines)
      for (const ReadWord& word : line.words) expected.push_back(word);
  std::size_t found = 0;
  for (auto match = word_pattern.globalMatch(boxes.out); match.hasNext(); ++found) {
    const auto m = match.next();
    // Stops the test when the tool finds more words than expected, before the index runs past the
    // end; the count after the loop catches too few.
    ASSERT_LT(found, expected.size());
    const Rect& box = expected[found].box;
    // 0.24 is 72 / 300, so a left edge at pixel 450 belongs at 108 points. The allowed point
    // either way is a little over 4 pixels.
    EXPECT_NEAR(m.captured(1).toDouble(), box.left * 0.24, 1.0) << m.captured(4).toStdString();
    EXPECT_NEAR(m.captured(2).toDouble(), box.right * 0.24, 1.0) << m.captured(4).toStdString();
  }
  EXPECT_EQ(found, expected.size());
}

TEST(SearchablePdf, AnUnfinishedWriteLeavesTheOldFileWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("old.pdf");
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("the old file");
  old.close();
  {
    // The page is added and the writer then destroyed at the end of the scope, so its destructor
    // must also leave the old file alone.
    SearchablePdfWriter writer(path);
    writer.add_page(PageImage(QImage::Format_Mono), SamplePage());
  }  // no finish(): a failure on the way
  {
    SearchablePdfWriter writer(path);
    EXPECT_THROW(writer.finish(), std::runtime_error);  // no pages
  }
  // Read only after both writers are gone, so whatever their destructors do has happened by now.
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("the old file"));
  // The constructor itself reports a folder that doesn't exist, before a page has been added.
  EXPECT_THROW(SearchablePdfWriter(dir.filePath("no/such/folder/x.pdf")), std::runtime_error);
}

TEST(Hocr, AParserFindsEveryPageLineAndWordWithItsBox) {
  QTemporaryDir dir;
  const QString path = dir.filePath("read.hocr");
  const PageReading page = SamplePage();
  // The same reading goes in twice under two names, so the counts below are doubled: 4 areas, 6
  // lines and 10 words.
  SaveHocr({{QStringLiteral("one \"page\".tif"), page}, {QStringLiteral("two.tif"), page}}, path);

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  std::vector<std::pair<QString, QString>> words;  // text, title
  QStringList pages, lines, areas;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QString kind = xml.attributes().value(QStringLiteral("class")).toString();
    const QString title = xml.attributes().value(QStringLiteral("title")).toString();
    if (kind == QLatin1String("ocr_page")) pages << title;
    if (kind == QLatin1String("ocr_carea")) areas << title;
    if (kind == QLatin1String("ocr_line")) lines << title;
    // This comes last because readElementText moves the reader on to the end tag, after which the
    // attributes are gone. It also raises an error on a child element, so a word may hold nothing
    // but text.
    if (kind == QLatin1String("ocrx_word")) words.emplace_back(xml.readElementText(), title);
  }
  // The loop ends on a syntax error as well as at the end of the document, so this comes before
  // the counts are trusted.
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  ASSERT_EQ(pages.size(), 2);
  // The quotes in the file name must be backslash-escaped inside the quoted image name of the
  // title.
  EXPECT_TRUE(pages[0].startsWith(QStringLiteral("image \"one \\\"page\\\".tif\"; bbox 0 0 2400 3000"))) << pages[0].toStdString();
  EXPECT_EQ(areas, QStringList({QStringLiteral("bbox 100 100 1100 400"), QStringLiteral("bbox 1400 100 2200 160"),
                                QStringLiteral("bbox 100 100 1100 400"), QStringLiteral("bbox 1400 100 2200 160")}));
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[1], QStringLiteral("bbox 100 300 900 400; baseline 0 -20"));
  ASSERT_EQ(words.size(), 10u);
  const QStringList texts = {QStringLiteral("Hello"), QStringLiteral("(world)"), QStringLiteral("café"),
                             QStringLiteral("a<b&c"), QStringLiteral("back\\slash")};
  const QStringList boxes = {QStringLiteral("bbox 100 100 400 160"), QStringLiteral("bbox 450 100 1100 160"),
                             QStringLiteral("bbox 100 300 500 400"), QStringLiteral("bbox 560 300 900 400"),
                             QStringLiteral("bbox 1400 100 2200 160")};
  // Words 5 to 9 are the second page's and repeat the first five, hence i % 5. The parser has
  // undone the XML escapes, so the texts are compared in plain form.
  for (std::size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(words[i].first, texts[static_cast<int>(i % 5)]);
    // Each glyph that Word makes carries a 3, and each word is expected to show 97.
    EXPECT_EQ(words[i].second, boxes[static_cast<int>(i % 5)] + QStringLiteral("; x_wconf 97"));
  }
}

}  // namespace
}  // namespace lexavo
