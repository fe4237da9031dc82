// lexavo-cli over documents: every page of a TIFF and a PDF, searchable PDF and hOCR out,
// one output per page file in a folder, and GNU parallel spreading it over a folder.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "tests/cli/cli_process.h"
#include "tests/support/document_fixtures.h"

namespace lexavo::test_support {
namespace {

constexpr int kExitFault = 1;

// Whether `read` is `expected` but for a few glyphs a line: a drawn PDF page is not the
// scan pixel for pixel, so a glyph the bank hardly tells from another may read otherwise.
bool NearlyTheSameLines(const std::string& read, const std::string& expected) {
  const std::vector<std::string> a = NonEmptyLines(read), b = NonEmptyLines(expected);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    std::size_t differ = 0;
    for (std::size_t k = 0; k < a[i].size(); ++k) differ += a[i][k] != b[i][k];
    if (differ > 3) return false;
  }
  return true;
}

// Two pages of the built-in sample sheet's kind (seeds 1 and 2), cut to whole points so
// that a PDF keeps their size at 300 dpi, each as a page file of its own and in documents.
class CliDocumentsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "cli_tests";
    static char* argv[] = {name, nullptr};
    // Only while the documents are made: none is left for the program's exit to tear down.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    shared_ = std::make_unique<TempDir>();
    std::vector<QImage> pages;
    for (const char* seed : {"1", "2"}) {
      const std::string sheet = shared_->path(std::string("sheet") + seed + ".bmp");
      ASSERT_EQ(RunCli({"sample-sheet", "--seed", seed, "-o", sheet}).exit_code, 0);
      const QImage cut = QImage(QString::fromStdString(sheet)).copy(0, 0, 1750, 3075);
      ASSERT_TRUE(cut.save(QString::fromStdString(sheet)));
      pages.push_back(cut);
    }
    ASSERT_TRUE(WriteTiffPages(QString::fromStdString(path("pages.tif")), pages));
    ASSERT_TRUE(WritePdfPages(QString::fromStdString(path("pages.pdf")), pages, 300));
  }
  static void TearDownTestSuite() { shared_.reset(); }

  static std::string path(const std::string& name) { return shared_->path(name); }
  static std::string read_out(const std::vector<std::string>& args) {
    const CliResult read = RunCli(args);
    EXPECT_EQ(read.exit_code, 0) << read.err;
    return read.out;
  }

  static std::unique_ptr<TempDir> shared_;
  TempDir dir_;
};

std::unique_ptr<TempDir> CliDocumentsTest::shared_;

TEST_F(CliDocumentsTest, EveryPageOfATiffAndAPdfIsReadAndLearnedInOrder) {
  // The exact pass: one glyph a band of ink, as the sheets are drawn for.
  const std::string both = read_out({"read", "--exact", path("sheet1.bmp")}) + read_out({"read", "--exact", path("sheet2.bmp")});
  ASSERT_FALSE(both.empty());
  for (const char* document : {"pages.tif", "pages.pdf"}) {
    SCOPED_TRACE(document);
    for (const char* jobs : {"1", "2"}) {
      const std::string read = read_out({"read", "--exact", "--jobs", jobs, path(document)});
      // A TIFF holds the very pixels of the page files.
      if (std::string(document) == "pages.tif") {
        EXPECT_EQ(read, both);
      }
      EXPECT_TRUE(NearlyTheSameLines(read, both)) << read;
    }

    // The truth's lines go page after page: 26 lines a sheet, "A" to "Z" on each.
    std::string truth;
    for (int page = 0; page < 2; ++page)
      for (char c = 'A'; c <= 'Z'; ++c) truth += std::string(15, c) + "\n";
    WriteFile(dir_.path("truth.txt"), truth);
    const CliResult learned =
        RunCli({"learn", path(document), "--truth", dir_.path("truth.txt"), "-o", dir_.path("bank.OCR")});
    EXPECT_EQ(learned.exit_code, 0) << learned.err;
    EXPECT_NE(learned.err.find(path(document) + " page 2: learned"), std::string::npos) << learned.err;
    EXPECT_EQ(learned.err.find("not used"), std::string::npos) << learned.err;
  }
}

TEST_F(CliDocumentsTest, SearchablePdfAndHocrHoldThePagesText) {
  const std::string pdf = dir_.path("read.pdf");
  const std::string hocr = dir_.path("read.html");
  const std::string text = read_out({"read", path("pages.tif")});
  read_out({"read", path("pages.tif"), "-o", pdf});
  read_out({"read", path("pages.tif"), "-o", hocr});

  const CliResult info = RunProgram({"pdfinfo", pdf});
  EXPECT_EQ(info.exit_code, 0);
  EXPECT_EQ(info.err, "");
  EXPECT_NE(info.out.find("420 x 738 pts"), std::string::npos) << info.out;  // 1750 x 3075 pixels at 300 dpi
  // pdftotext gives the lines back in their order (with a form feed after each page and
  // an empty line where it sees a paragraph end).
  std::string back = RunProgram({"pdftotext", pdf, "-"}).out;
  std::erase(back, '\f');
  EXPECT_EQ(NonEmptyLines(back), NonEmptyLines(text));

  const std::string xml = ReadFile(hocr);
  EXPECT_NE(xml.find("class=\"ocr_page\""), std::string::npos);
  EXPECT_NE(xml.find(">AAAAAAAAAAAAAAA</span>"), std::string::npos);
}

TEST_F(CliDocumentsTest, AnOutputFolderGetsOneFileAPageFileAndTheFailuresAreNamed) {
  const std::string in = dir_.path("in");
  const std::string out = dir_.path("out");
  std::filesystem::create_directories(in);
  std::filesystem::create_directories(out);
  std::filesystem::copy_file(path("sheet1.bmp"), in + "/one.bmp");
  std::filesystem::copy_file(path("pages.pdf"), in + "/two.pdf");
  // A page file cut off half way is refused, not read as a shorter page.
  const std::string whole = ReadFile(path("sheet2.bmp"));
  WriteFile(in + "/cut.bmp", whole.substr(0, whole.size() / 2));
  const std::vector<std::string> pages = {in + "/one.bmp", in + "/cut.bmp", in + "/two.pdf"};

  std::vector<std::string> args = {"read", "--output-dir", out, "--format", "txt"};
  args.insert(args.end(), pages.begin(), pages.end());
  const CliResult first = RunCli(args);
  EXPECT_EQ(first.exit_code, kExitFault);
  EXPECT_NE(first.err.find("cut.bmp: the file is truncated"), std::string::npos) << first.err;
  EXPECT_NE(first.err.find("1 of 3 page files failed: " + in + "/cut.bmp"), std::string::npos) << first.err;
  EXPECT_EQ(ReadFile(out + "/one.txt"), read_out({"read", path("sheet1.bmp")}));
  EXPECT_EQ(ReadFile(out + "/two.txt"), read_out({"read", path("pages.pdf")}));
  EXPECT_FALSE(FileExists(out + "/cut.txt"));

  // Outputs already there are kept, unless --force.
  WriteFile(out + "/one.txt", "kept");
  std::filesystem::remove(in + "/cut.bmp");
  const std::vector<std::string> again = {"read", "--output-dir", out, in + "/one.bmp", in + "/two.pdf"};
  EXPECT_EQ(RunCli(again).exit_code, 0);
  EXPECT_EQ(ReadFile(out + "/one.txt"), "kept");
  std::vector<std::string> forced = again;
  forced.push_back("--force");
  EXPECT_EQ(RunCli(forced).exit_code, 0);
  EXPECT_EQ(ReadFile(out + "/one.txt"), read_out({"read", path("sheet1.bmp")}));

  for (const char* format : {"pdf", "hocr", "rtf"}) {
    EXPECT_EQ(RunCli({"read", "--output-dir", out, "--format", format, in + "/two.pdf"}).exit_code, 0);
    EXPECT_TRUE(FileExists(out + "/two." + format)) << format;
  }

  // A folder that is not there yet is made with its parents; a file in its place is an error.
  const std::string fresh = dir_.path("new/deeper/out");
  EXPECT_EQ(RunCli({"read", "--output-dir", fresh, in + "/one.bmp"}).exit_code, 0);
  EXPECT_EQ(ReadFile(fresh + "/one.txt"), read_out({"read", path("sheet1.bmp")}));
  WriteFile(dir_.path("plain"), "a file");
  const CliResult onto_file = RunCli({"read", "--output-dir", dir_.path("plain"), in + "/one.bmp"});
  EXPECT_NE(onto_file.exit_code, 0);
  EXPECT_NE(onto_file.err.find("Cannot write into " + dir_.path("plain") + ": it is a file, not a folder"),
            std::string::npos)
      << onto_file.err;
}

TEST_F(CliDocumentsTest, GnuParallelReadsAFolderOnePageFileAJob) {
  const std::string in = dir_.path("scans");
  // Not there yet, nor its parent: the jobs make it (several of them at once, maybe).
  const std::string out = dir_.path("results/text");
  std::filesystem::create_directories(in);
  std::filesystem::copy_file(path("sheet1.bmp"), in + "/a.bmp");
  std::filesystem::copy_file(path("sheet2.bmp"), in + "/b.bmp");
  std::filesystem::copy_file(path("pages.tif"), in + "/c.tif");
  // As the README shows it: one lexavo-cli a page file, --jobs 1 as parallel runs one job a core.
  const CliResult run = RunProgram({"sh", "-c",
                                    "parallel --will-cite --halt soon,fail=1 " LEXAVO_CLI
                                    " read --jobs 1 --output-dir \"$1\" {} ::: \"$2\"/*",
                                    "sh", out, in});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadFile(out + "/a.txt"), read_out({"read", path("sheet1.bmp")}));
  EXPECT_EQ(ReadFile(out + "/b.txt"), read_out({"read", path("sheet2.bmp")}));
  EXPECT_EQ(ReadFile(out + "/c.txt"), read_out({"read", path("pages.tif")}));
}

}  // namespace
}  // namespace lexavo::test_support
