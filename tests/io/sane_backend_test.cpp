// The scanner layer on SANE's "test" pseudo-device (man sane-test), configured through a
// folder of the tests' own (sane_test_config.h, tests/fixtures/sane).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <thread>

#include "io/page_image.h"
#include "io/sane_backend.h"
#include "io/scan_command.h"
#include "io/scan_source.h"
#include "tests/io/sane_test_config.h"
#include "tests/io/scan_job_waiter.h"

namespace lexavo {
namespace {

using test_support::JobWaiter;
using test_support::RunJob;
using test_support::SaneTestConfig;

// The fixture's page: 80 x 100 mm, 944 x 1181 pixels at 300 dots per inch, a checkerboard
// of 10 mm squares (about 118 pixels) with the top left one white.
constexpr QSize kPageAt300(944, 1181);

// Depth is counted per pixel, so 1, 8 and 16 ask for grey and 24 for colour at three samples of 8
// bits. A test that checks only size or status passes a lower resolution, since fewer pixels make
// a shorter scan.
ScanRequest Request(int bits, int resolution = 300) {
  ScanRequest request;
  request.hide_ui = true;
  request.resolution = resolution;
  request.bit_depth = bits;
  return request;
}

// The configuration folder belongs to the whole process, so settings written by one test would
// still be there for the next. Rewriting the plain fixture both before and after each test keeps
// them independent of the order they run in. A test that needs other settings writes them before
// its first scan, because SANE reads the files when it is initialised.
class SaneTest : public ::testing::Test {
 protected:
  void SetUp() override { SaneTestConfig::instance().use_test_device(); }
  void TearDown() override { SaneTestConfig::instance().use_test_device(); }

  // White in the middle of the first square, black in the middle of its right and lower
  // neighbours, white again diagonally.
  static void expect_checkerboard(const QImage& page) {
    // The squares are about 118 pixels wide at 300 dots per inch, so the first centre is at 59 and
    // the next at 59 + 118 = 177. Sampling centres leaves room for rounding at the edges. These
    // positions hold at 300 dots per inch only; a test at another resolution must work out its
    // own.
    EXPECT_EQ(qGray(page.pixel(59, 59)), 255);
    EXPECT_EQ(qGray(page.pixel(177, 59)), 0);
    EXPECT_EQ(qGray(page.pixel(59, 177)), 0);
    EXPECT_EQ(qGray(page.pixel(177, 177)), 255);
  }
};

TEST_F(SaneTest, ListingFindsTheTestDevices) {
  std::vector<ScanDevice> devices;
  QString error;
  ASSERT_TRUE(ScanSource().list_sources(&devices, &error)) << error.toStdString();
  // An assertion rather than an expectation, because the lines below index both elements.
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].name, "test:0");
  EXPECT_EQ(devices[1].name, "test:1");
  EXPECT_EQ(devices[0].label(), "test:0 (Noname frontend-tester virtual device)");
}

TEST_F(SaneTest, LineArtAt300DotsPerInchGivesAMonoPage) {
  const ScanResult result = ScanSource().acquire_page(Request(1));
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  EXPECT_EQ(result.device, "test:0");
  EXPECT_EQ(result.applied.x_resolution, 300);
  EXPECT_EQ(result.applied.y_resolution, 300);
  EXPECT_EQ(result.applied.depth, 1);
  EXPECT_EQ(result.applied.mode, "Gray");  // the test device has no Lineart mode: Gray at 1 bit
  ASSERT_EQ(result.page.format(), QImage::Format_Mono);
  EXPECT_EQ(result.page.size(), kPageAt300);
  // The colour table and the raw indexes are checked separately: a page with both of them inverted
  // would look right through pixel() and still break code that reads the bits directly.
  EXPECT_EQ(result.page.color(0), qRgb(255, 255, 255));
  EXPECT_EQ(result.page.color(1), qRgb(0, 0, 0));
  EXPECT_EQ(result.page.pixelIndex(177, 59), 1);  // black: SANE's set bit
  EXPECT_EQ(result.page.pixelIndex(59, 59), 0);
  expect_checkerboard(result.page);
}

TEST_F(SaneTest, GreyColourAndDeepPages) {
  // The three depths run one after another, each as a complete scan. The same pixel check serves
  // them all because pixel() reduces every format to 8 bits a channel, so a 16-bit white sample of
  // 65535 also reads as 255.
  ScanResult result = ScanSource().acquire_page(Request(8));
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  EXPECT_EQ(result.page.format(), QImage::Format_Grayscale8);
  EXPECT_EQ(result.page.size(), kPageAt300);
  expect_checkerboard(result.page);

  result = ScanSource().acquire_page(Request(16));
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  EXPECT_EQ(result.page.format(), QImage::Format_Grayscale16);
  expect_checkerboard(result.page);

  result = ScanSource().acquire_page(Request(24));
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  EXPECT_EQ(result.applied.mode, "Color");
  EXPECT_EQ(result.page.format(), QImage::Format_RGB888);
  EXPECT_EQ(result.page.size(), kPageAt300);
  expect_checkerboard(result.page);
}

TEST_F(SaneTest, ThreePassColourBecomesOneRgbPage) {
  // The device sends the page as three single-colour frames, here green first, then blue, then
  // red.
  SaneTestConfig::instance().use_test_device({"three-pass true", "three-pass-order GBR"});
  std::vector<ScanProgress> reports;
  const ScanResult result =
      ScanSource().acquire_page(Request(24, 100), [&](const ScanProgress& p) { reports.push_back(p); });
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  EXPECT_EQ(result.page.format(), QImage::Format_RGB888);
  // 80 x 100 mm at 100 dots per inch is 314.96 x 393.7 pixels, cut down to whole ones. A square is
  // then about 39 pixels wide, which puts the first two centres at 20 and 59.
  EXPECT_EQ(result.page.size(), QSize(314, 393));
  // White needs all three channels at full value, so a frame that was lost would show here as a
  // tint.
  EXPECT_EQ(result.page.pixel(20, 20), qRgb(255, 255, 255));
  EXPECT_EQ(result.page.pixel(59, 20), qRgb(0, 0, 0));
  ASSERT_FALSE(reports.empty());
  // Progress counts frames from 1 and goes on over all the passes of a page, so the last report
  // must come from the third.
  EXPECT_EQ(reports.back().frame, 3);
  EXPECT_EQ(reports.back().frames, 3);
}

TEST_F(SaneTest, AHandScannerOfUnknownLengthStillGivesAPage) {
  // A hand scanner cannot announce how many lines will come, so the page has to grow as the data
  // arrives. The width is known beforehand and checked exactly; of the height the test asks only
  // that some lines came.
  SaneTestConfig::instance().use_test_device({"hand-scanner true"});
  const ScanResult result = ScanSource().acquire_page(Request(1, 100));
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  EXPECT_EQ(result.page.format(), QImage::Format_Mono);
  EXPECT_EQ(result.page.width(), 433);  // 11 cm at 100 dots per inch
  EXPECT_GT(result.page.height(), 0);
}

TEST_F(SaneTest, ADeviceThatOffersASelectDescriptorIsReadThroughIt) {
  SaneTestConfig::instance().use_test_device({"select-fd true", "non-blocking true"});
  // Returning to 1 bit after an 8-bit scan shows that neither the depth nor the descriptor of one
  // scan disturbs the next.
  for (int bits : {1, 8, 1}) {
    const ScanResult result = ScanSource().acquire_page(Request(bits, 50));
    ASSERT_TRUE(result.ok()) << bits << ": " << result.error.toStdString();
    EXPECT_EQ(result.page.size(), QSize(157, 196));
  }
}

TEST_F(SaneTest, ResolutionIsTheNearestTheDeviceOffers) {
  // With a minimum and a step of 75 the device offers 75, 150, 225, 300, 375 and so on, which
  // makes the rounding below predictable.
  SaneTestConfig::instance().use_test_device({"resolution_min 75.0", "resolution_quant 75.0"});
  ScanSession session(MakeSaneBackend());
  ASSERT_TRUE(session.load_source_manager()) << session.last_error().toStdString();
  ASSERT_TRUE(session.open_source()) << session.last_error().toStdString();
  EXPECT_TRUE(session.set_current_units(0));
  EXPECT_FALSE(session.set_current_units(1));
  // Each setter returns the value that took effect, not the one asked for. 320 is 20 from 300 and
  // 55 from 375, so it goes down; 340 is 40 from 300 and 35 from 375, so it goes up. Requests
  // outside the range end at its limits, 1200 and 75.
  EXPECT_EQ(session.set_current_x_resolution(300), 300);
  EXPECT_EQ(session.set_current_y_resolution(320), 300);
  EXPECT_EQ(session.set_current_x_resolution(340), 375);
  EXPECT_EQ(session.set_current_x_resolution(5000), 1200);
  EXPECT_EQ(session.set_current_x_resolution(1), 75);
  // The depth changes in one open session, from grey to colour and back, so the choice of colour
  // must not stick.
  EXPECT_EQ(session.set_bit_depth(1), 1);
  EXPECT_EQ(session.set_bit_depth(24), 24);
  EXPECT_EQ(session.set_bit_depth(8), 8);
}

TEST_F(SaneTest, TheFeederGivesItsTenPagesThenEndsAsEmpty) {
  // The test device's feeder holds 10 pages (man sane-test); 50 dots per inch keeps it quick.
  std::vector<QSize> sizes;
  // Pages go to the callback one by one. Running out of paper after the tenth is the normal end of
  // a feeder scan, so the result must be ok and not an error.
  const ScanResult result =
      ScanSource().acquire_feeder_pages(Request(1, 50), [&](const QImage& page) { sizes.push_back(page.size()); });
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  EXPECT_EQ(result.device, "test:0");
  // Comparing whole vectors checks the number of pages and the size of each in one step.
  EXPECT_EQ(sizes, std::vector<QSize>(10, QSize(157, 196)));
}

TEST_F(SaneTest, NoDeviceConfiguredFailsWithAClearMessage) {
  SaneTestConfig::instance().use_no_device();
  std::vector<ScanDevice> devices;
  QString error;
  // Finding no scanner is a valid answer for a listing, which succeeds with an empty list; a scan
  // under the same configuration must fail.
  ASSERT_TRUE(ScanSource().list_sources(&devices, &error)) << error.toStdString();
  EXPECT_TRUE(devices.empty());

  const ScanResult result = ScanSource().acquire_page(Request(1));
  EXPECT_EQ(result.status, ScanResult::Status::Failed);
  EXPECT_TRUE(result.page.isNull());
  EXPECT_TRUE(result.error.startsWith("No scanner found")) << result.error.toStdString();

  // The same through the window's asynchronous job.
  auto job = ScanSource().new_job(Request(1));
  const auto outcome = RunJob(*job);
  // A job must report exactly one ending, be it finished, failed or cancelled; a second one would
  // make its listener handle the same scan twice.
  EXPECT_EQ(outcome.endings, 1);
  EXPECT_TRUE(outcome.failed);
  EXPECT_TRUE(outcome.message.startsWith("No scanner found"));
}

TEST_F(SaneTest, AChosenDeviceThatIsGoneFailsWithItsName) {
  ScanSource source;
  // The listing knows test:0 and test:1 only. The error has to name the missing device, and the
  // scan must not fall back to another one.
  source.select_source("test:7");
  const ScanResult result = source.acquire_page(Request(1));
  EXPECT_EQ(result.status, ScanResult::Status::Failed);
  EXPECT_TRUE(result.error.contains("test:7")) << result.error.toStdString();

  // The same source object is used again, so a failed scan must not spoil a later choice.
  source.select_source("test:1");
  EXPECT_EQ(source.acquire_page(Request(1, 50)).device, "test:1");
}

TEST_F(SaneTest, SaneIsLoadedOnceAtATimeAndTheNextWaitsForIt) {
  ScanSession first(MakeSaneBackend());
  ASSERT_TRUE(first.load_source_manager());
  // Released soon: the second waits and gets it.
  ScanSession second(MakeSaneBackend());
  // The first session is released from another thread because this one is about to block in the
  // second load.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    first.unload_source_manager();
  });
  // An expectation on purpose: an assertion would return from the test before join(), and
  // destroying a thread that is still joinable ends the process.
  EXPECT_TRUE(second.load_source_manager()) << second.last_error().toStdString();
  releaser.join();
  // Not released: the third gives up after its wait with a clear message.
  ScanSession third(std::make_unique<SaneBackend>(std::chrono::milliseconds(50)));
  // The second session still holds SANE here, so the 50 ms run out.
  EXPECT_FALSE(third.load_source_manager());
  EXPECT_EQ(third.last_error(), "The scanner is busy with another scan.");
  // Released: the next gets it at once.
  second.unload_source_manager();
  // With no time to wait, this load succeeds only if the release above took effect at once.
  ScanSession fourth(std::make_unique<SaneBackend>(std::chrono::milliseconds(0)));
  EXPECT_TRUE(fourth.load_source_manager()) << fourth.last_error().toStdString();
}

TEST_F(SaneTest, AScanJobDeliversThePageWithProgress) {
  auto job = ScanSource().new_job(Request(1));
  const auto outcome = RunJob(*job);
  EXPECT_EQ(outcome.endings, 1);
  ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
  EXPECT_EQ(outcome.page.format(), QImage::Format_Mono);
  EXPECT_EQ(outcome.page.size(), kPageAt300);
  ASSERT_FALSE(outcome.progress.empty());
  // 944 pixels at 1 bit are 118 bytes a line, times 1181 lines.
  EXPECT_EQ(outcome.progress.back().bytes_expected, 118 * 1181);
  EXPECT_EQ(outcome.progress.back().lines_expected, 1181);
}

// A slow scan (the device waits after each piece it sends, some 27 s for the page) cancelled
// once the first bytes have come.
void CancelInTheMiddle(const QStringList& device_settings) {
  // An 8-bit page at 300 dots per inch has 944 x 1181 = 1,114,864 bytes, about 273 pieces of 4096.
  // A tenth of a second after each gives the 27 s, ample time for the cancel to arrive before the
  // page is complete.
  SaneTestConfig::instance().use_test_device(QStringList{"read-limit true", "read-limit-size 4096", "read-delay true",
                                                       "read-delay-duration 100000"} +
                                           device_settings);
  ScanRequest request;
  request.bit_depth = 8;
  auto job = ScanSource().new_job(request);
  // The waiter is attached before start() so that no report is missed. Reports without data are
  // passed over, which makes sure the cancel falls inside the reading and not before it.
  JobWaiter waiter(*job, [&](const ScanProgress& p) {
    if (p.bytes > 0) job->cancel();  // some of the page has come
  });
  job->start();
  const auto outcome = waiter.wait();
  EXPECT_EQ(outcome.endings, 1);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_FALSE(outcome.finished);
  EXPECT_FALSE(outcome.failed) << outcome.message.toStdString();
  EXPECT_TRUE(outcome.page.isNull());
  EXPECT_TRUE(job->result().page.isNull());
  // The reading stopped at the cancel, not at the end of the page.
  ASSERT_FALSE(outcome.progress.empty());
  EXPECT_LT(outcome.progress.back().bytes, outcome.progress.back().bytes_expected);
  // SANE is free again: the next scan works.
  SaneTestConfig::instance().use_test_device();
  const ScanResult next = ScanSource().acquire_page(Request(1, 50));
  EXPECT_TRUE(next.ok()) << next.error.toStdString();
}

TEST_F(SaneTest, CancelInTheMiddleOfABlockingRead) { CancelInTheMiddle({}); }

// With a descriptor to wait on and non-blocking reads, the cancel has to end a wait for data
// rather than a read that blocks.
TEST_F(SaneTest, CancelInTheMiddleOfAReadThatWaitsOnTheDevice) {
  CancelInTheMiddle({"select-fd true", "non-blocking true"});
}

TEST_F(SaneTest, AScanNeverTouchesTheClipboard) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // A known text is put there first, so that a scan that replaced or cleared it would be noticed.
  clipboard->setText(QStringLiteral("what the user copied"));
  ASSERT_TRUE(ScanSource().acquire_page(Request(1)).ok());
  EXPECT_EQ(clipboard->text(), QStringLiteral("what the user copied"));
}

TEST_F(SaneTest, TheCommandLineScansToAFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("page.bmp");
  QString error;
  // No device is named and no request is passed, so the size below also checks the resolution that
  // the command line chooses itself.
  ASSERT_TRUE(ScanPageToFile(ScanSource(), QString(), path, &error)) << error.toStdString();
  const QImage page = LoadPageImage(path);
  EXPECT_EQ(page.size(), kPageAt300);
  EXPECT_EQ(qGray(page.pixel(59, 59)), 255);
  EXPECT_EQ(qGray(page.pixel(177, 59)), 0);

  const ScanResult result = ScanPageForCommandLine(ScanSource(), "test:1");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.device, "test:1");
  EXPECT_EQ(result.page.format(), QImage::Format_Mono);

  SaneTestConfig::instance().use_no_device();
  EXPECT_FALSE(ScanPageToFile(ScanSource(), QString(), dir.filePath("none.bmp"), &error));
  EXPECT_TRUE(error.startsWith("No scanner found"));
  // A failed scan must not leave an empty or partial file behind.
  EXPECT_FALSE(QFile::exists(dir.filePath("none.bmp")));
}

}  // namespace
}  // namespace lexavo
