// lexavo-pages run as a process, the way the benchmark uses it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the page maker's executable and checks what its caller can observe: exit code, standard
// error and the files left behind. Pages does each run and returns a Finished; one test follows a
// successful run, the other a table of refused ones.
struct Finished {
  int exit_code;
  QString errors;
};

Finished Pages(const QStringList& arguments) {
  QProcess process;
  // LEXAVO_PAGES has to expand to a string literal, as QStringLiteral accepts nothing else.
  process.start(QStringLiteral(LEXAVO_PAGES), arguments);
  process.waitForFinished(60000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

const QString kSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

TEST(PageMakerMainTest, WritesThePageAndItsTranscriptionBesideIt) {
  QTemporaryDir dir;
  const Finished run = Pages({"--font", kSans, "--size", "10", "--page", "2", "--skew", "-1.5", "-o", dir.filePath("p.png")});
  ASSERT_EQ(run.exit_code, 0) << run.errors.toStdString();
  const QImage image(dir.filePath("p.png"));
  EXPECT_EQ(image.size(), QSize(2480, 3508));
  // No argument names this file: its path is that of the image with txt as the extension.
  QFile text(dir.filePath("p.txt"));
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_TRUE(text.readAll().startsWith("Every spring the village"));
}

TEST(PageMakerMainTest, BadArgumentsAreNamed) {
  QTemporaryDir dir;
  const QString out = dir.filePath("p.png");
  const struct {
    QStringList arguments;
    // 2 where the command line itself is refused, as for --columns 3; 1 for a skew of 45 or a file
    // that does not exist.
    int exit_code;
    // Only a part of the error output, matched with contains.
    const char* message;
  } cases[] = {
      {{"--font", kSans}, 2, "no -o given"},
      {{"-o", out}, 2, "no --font given"},
      {{"--font", kSans, "--columns", "3", "-o", out}, 2, "--columns needs a whole number from 1 to 2"},
      {{"--font", kSans, "--size", "big", "-o", out}, 2, "--size needs a number"},
      {{"--font", kSans, "--page", "1", "--prose", "x.txt", "-o", out}, 2, "exclude each other"},
      {{"--font", kSans, "--wobble", "-o", out}, 2, "unknown option \"--wobble\""},
      {{"--font", kSans, "--skew", "45", "-o", out}, 1, "out of range"},
      {{"--font", "/nonexistent/face.ttf", "-o", out}, 1, "/nonexistent/face.ttf"},
      {{"--font", kSans, "--prose", "/nonexistent/prose.txt", "-o", out}, 1, "/nonexistent/prose.txt"},
  };
  for (const auto& c : cases) {
    const Finished run = Pages(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments.join(' ').toStdString();
    EXPECT_TRUE(run.errors.contains(c.message)) << run.errors.toStdString();
  }
  // The cases share one output path, so a single check after the loop covers them all.
  EXPECT_FALSE(QFile::exists(out)) << "nothing written on an error";
}

}  // namespace
