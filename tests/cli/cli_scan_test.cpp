// lexavo-cli scan against SANE's "test" pseudo-device: each test gives the child process a
// SANE configuration folder of its own (a copy of tests/fixtures/sane).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"

namespace lexavo::test_support {
namespace {

// The fixture's test page, 80 x 100 mm, at 300 dots per inch.
constexpr std::uint32_t kPageWidth = 944;
constexpr std::uint32_t kPageHeight = 1181;

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

struct ImageHeader {
  std::string format;  // "bmp", "png" or "" when neither
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bits_per_pixel = 0;
};

// Enough of a BMP or PNG header to tell the size and depth.
ImageHeader ReadImageHeader(const std::string& bytes) {
  ImageHeader header;
  if (bytes.size() >= 30 && bytes.compare(0, 2, "BM") == 0) {
    header.format = "bmp";
    header.width = LittleEndian(bytes, 18, 4);
    header.height = LittleEndian(bytes, 22, 4);  // positive: stored bottom-up
    header.bits_per_pixel = static_cast<int>(LittleEndian(bytes, 28, 2));
  } else if (bytes.size() >= 26 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    header.format = "png";
    header.width = BigEndian32(bytes, 16);
    header.height = BigEndian32(bytes, 20);
    const int colour_type = static_cast<unsigned char>(bytes[25]);
    header.bits_per_pixel = static_cast<unsigned char>(bytes[24]) * (colour_type == 2 ? 3 : 1);
  }
  return header;
}

class CliScanTest : public ::testing::Test {
 protected:
  CliScanTest() {
    std::filesystem::create_directory(dir_.path("sane"));
    WriteFile(dir_.path("sane/test.conf"), ReadFile(LEXAVO_FIXTURES "/sane/test.conf"));
    use_test_device(true);
  }

  CliResult scan(std::vector<std::string> args) const {
    args.insert(args.begin(), "scan");
    // No trailing ':' : SANE then searches this folder only, never /etc/sane.d.
    // SANE's test backend can leave a buffer behind when its reader thread ends late, and
    // sane_exit unloads it, so no suppression can name it: a sanitizer build's child skips
    // the leak check (its other checks stay on; the scanner layer's own leak tests are the
    // io tests, which keep the backend loaded).
    return RunCli(args, {}, {"SANE_CONFIG_DIR=" + dir_.path("sane"), "LSAN_OPTIONS=detect_leaks=0"});
  }

  // dll.conf lists the test device, or (an empty one) no device at all.
  void use_test_device(bool listed) const {
    WriteFile(dir_.path("sane/dll.conf"), listed ? ReadFile(LEXAVO_FIXTURES "/sane/dll.conf") : "# no backends\n");
  }

  // What the test's folder holds besides the SANE configuration.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path(""))) {
      if (entry.path().filename() != "sane") names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TempDir dir_;
};

TEST_F(CliScanTest, SavesThePageAtThreeHundredDotsPerInchLineArtInTheFormatOfTheName) {
  struct Case {
    std::string file;
    std::string format;
  };
  const Case cases[] = {{"page.bmp", "bmp"}, {"page.png", "png"}, {"page.scan", "bmp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir_.path(c.file);
    const CliResult scanned = scan({"--device", "test:0", "-o", path});
    ASSERT_EQ(scanned.exit_code, 0) << scanned.err;
    EXPECT_EQ(scanned.out, "");
    const ImageHeader header = ReadImageHeader(ReadFile(path));
    EXPECT_EQ(header.format, c.format);
    EXPECT_EQ(header.width, kPageWidth);
    EXPECT_EQ(header.height, kPageHeight);
    EXPECT_EQ(header.bits_per_pixel, 1);
  }
}

TEST_F(CliScanTest, ReadPrintsThePagesLinesOrSavesThemWhole) {
  // The test device's checkerboard is no text: text reading leaves its solid squares out
  // as a picture, and the page reads as nothing, printed or saved.
  const CliResult printed = scan({"--read"});
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  EXPECT_TRUE(NonEmptyLines(printed.out).empty()) << printed.out;

  const std::string text = dir_.path("page.txt");
  const CliResult saved = scan({"--read", "--bank", LEXAVO_DEFAULT_BANK, "-o", text});
  ASSERT_EQ(saved.exit_code, 0) << saved.err;
  EXPECT_EQ(saved.out, "");
  EXPECT_EQ(ReadFile(text), printed.out);
}

TEST_F(CliScanTest, FeederReadsEveryPageInOrderUntilItIsEmpty) {
  // The test device's feeder holds 10 pages (man sane-test); a 20 mm page keeps ten reads
  // quick. A later line of test.conf wins.
  WriteFile(dir_.path("sane/test.conf"), ReadFile(LEXAVO_FIXTURES "/sane/test.conf") + "br_x 20.0\nbr_y 20.0\n");
  const std::string hocr = dir_.path("pages.hocr");
  const CliResult read = scan({"--device", "test:0", "--read", "--feeder", "-o", hocr});
  ASSERT_EQ(read.exit_code, 0) << read.err;
  EXPECT_EQ(read.out, "");
  // Each page under its number, in the order the feeder gave them.
  const std::string text = ReadFile(hocr);
  std::vector<std::string> pages;
  for (std::size_t at = text.find("image &quot;"); at != std::string::npos; at = text.find("image &quot;", at + 1)) {
    const std::size_t start = at + std::string("image &quot;").size();
    pages.push_back(text.substr(start, text.find("&quot;", start) - start));
  }
  std::vector<std::string> expected;
  for (int i = 1; i <= 10; ++i) expected.push_back("scan page " + std::to_string(i));
  EXPECT_EQ(pages, expected) << text.substr(0, 2000);

  const CliResult printed = scan({"--device", "test:0", "--read", "--feeder"});
  ASSERT_EQ(printed.exit_code, 0) << printed.err;

  const CliResult without_read = scan({"--feeder", "-o", dir_.path("page.bmp")});
  EXPECT_EQ(without_read.exit_code, 2);
  EXPECT_NE(without_read.err.find("--feeder needs --read"), std::string::npos) << without_read.err;
}

TEST_F(CliScanTest, ListNamesEveryDeviceSaneFinds) {
  const CliResult listed = scan({"--list"});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  const auto lines = NonEmptyLines(listed.out);
  ASSERT_EQ(lines.size(), 2u) << listed.out;  // number_of_devices 2
  EXPECT_EQ(lines[0].rfind("test:0 ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("test:1 ", 0), 0u) << lines[1];

  use_test_device(false);
  const CliResult none = scan({"--list"});
  EXPECT_EQ(none.exit_code, 0) << none.err;
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("No scanner found"), std::string::npos) << none.err;
}

TEST_F(CliScanTest, AFailedScanSaysWhyAndLeavesTheOutputFileAsItWas) {
  struct Case {
    std::string what;
    bool test_device;
    std::vector<std::string> args;
    std::string reported;
  };
  const std::string old_file = dir_.path("old.bmp");
  const std::string missing_bank = dir_.path("missing.OCR");
  const Case cases[] = {
      {"no scanner, image", false, {"-o", old_file}, "No scanner found"},
      {"no scanner, text", false, {"--read", "-o", old_file}, "No scanner found"},
      {"no scanner, standard output", false, {"--read"}, "No scanner found"},
      {"no such device", true, {"--device", "nosuch:0", "-o", old_file}, "nosuch:0"},
      {"a bank that is not there", true, {"--read", "--bank", missing_bank, "-o", old_file}, missing_bank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    use_test_device(c.test_device);
    WriteFile(old_file, "the user's own file");
    const CliResult failed = scan(c.args);
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err.rfind("lexavo-cli scan: ", 0), 0u) << failed.err;
    EXPECT_NE(failed.err.find(c.reported), std::string::npos) << failed.err;
    EXPECT_EQ(ReadFile(old_file), "the user's own file");
    EXPECT_EQ(files(), std::vector<std::string>{"old.bmp"});  // no temporary file left either
  }
}

}  // namespace
}  // namespace lexavo::test_support
