// The scanner layer over a fake backend: the order of the TWAIN table's operations, the
// remembered source, failures, and the asynchronous job.
#include "io/scan_source.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "tests/io/fake_scan_backend.h"
#include "tests/io/scan_job_waiter.h"

namespace lexavo {
namespace {

using test_support::FakeScanBackend;
using test_support::FakeScript;
using test_support::JobWaiter;
using test_support::MonoFrame;
using test_support::RunJob;

// Gives a scan of one page, 100 by 40 pixels at one bit each. The script is shared with the
// backend made from it, so a test can read the recorded calls after the backend is gone.
std::shared_ptr<FakeScript> Script() {
  auto script = std::make_shared<FakeScript>();
  script->frames.push_back(MonoFrame(100, 40, true));
  return script;
}

// The factory holds its own reference to the script, and backends made from it all write to the
// same list of calls. Many tests use the returned source as a temporary, so a job made by
// new_job() has to keep working after its source is destroyed.
ScanSource SourceOver(const std::shared_ptr<FakeScript>& script) {
  return ScanSource([script] { return std::make_unique<FakeScanBackend>(script); });
}

ScanRequest RapidOcr() {
  ScanRequest request;
  request.hide_ui = true;
  return request;
}

TEST(ScanSource, AcquirePageRunsTheTableInOrderAndGivesThePage) {
  auto script = Script();
  // 300 is four steps of 75, so the device can take the resolution exactly and the applied value
  // must come back as 300.
  script->resolution_step = 75;
  const ScanResult result = SourceOver(script).acquire_page(RapidOcr());
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  EXPECT_EQ(result.page.format(), QImage::Format_Mono);
  EXPECT_EQ(result.page.size(), QSize(100, 40));
  // Checks the polarity as well as the data: black and white swapped would still pass the size and
  // format checks above.
  EXPECT_EQ(result.page.pixel(50, 20), qRgb(0, 0, 0));
  EXPECT_EQ(result.device, "fake:0");
  EXPECT_EQ(result.applied.x_resolution, 300);
  EXPECT_EQ(result.applied.mode, "Lineart");
  std::vector<std::string> calls;
  for (const auto& call : script->calls) {
    // The number of reads depends on how the data is cut into chunks, so reads are left out and
    // only the order of the other operations is compared.
    if (call != "Read") calls.push_back(call);
  }
  // Settings go between Open and Start, because they must be in place before the device scans. The
  // release then runs in reverse: the scan ends, the device closes, the library unloads.
  const std::vector<std::string> expected = {"Load", "Devices", "Open fake:0", "X 300", "Y 300", "Bits 1",
                                             "Start", "EndScan", "Close", "Unload"};
  EXPECT_EQ(calls, expected);
}

TEST(ScanSource, TheFeederGivesItsPagesInOrderUntilItIsEmpty) {
  struct Case {
    const char* what;
    bool has_feeder;
    int feeder_pages;
    int frames;  // pages the device can deliver: fewer than the feeder holds is a failure on the way
    ScanResult::Status status;
    int pages;
    const char* error;  // part of the message; "" when none
  };
  // Running out of paper is a normal end once a page has come, but gives NoDocuments when there
  // was none. In the last case the feeder holds three pages and the device delivers two, so the
  // caller keeps pages 1 and 2 although the status is Failed.
  const Case cases[] = {
      {"three pages", true, 3, 3, ScanResult::Status::Scanned, 3, ""},
      {"one page", true, 1, 1, ScanResult::Status::Scanned, 1, ""},
      {"empty at once", true, 0, 3, ScanResult::Status::NoDocuments, 0, "No document in the feeder"},
      {"no feeder", false, 3, 3, ScanResult::Status::Failed, 0, "The scanner \"fake:0\" has no document feeder"},
      {"fails on the third page", true, 3, 2, ScanResult::Status::Failed, 2, "no more frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto script = std::make_shared<FakeScript>();
    script->has_feeder = c.has_feeder;
    script->feeder_pages = c.feeder_pages;
    // The width marks the page: frames 1, 2 and 3 are 10, 20 and 30 pixels wide, so the list of
    // widths shows a lost, repeated or misplaced page.
    for (int i = 1; i <= c.frames; ++i) script->frames.push_back(MonoFrame(10 * i, 5, true));
    std::vector<int> widths;
    const ScanResult result =
        SourceOver(script).acquire_feeder_pages(RapidOcr(), [&](const QImage& page) { widths.push_back(page.width()); });
    EXPECT_EQ(result.status, c.status);
    // Feeder pages reach the caller through the callback, so the result itself holds no image,
    // even on success.
    EXPECT_TRUE(result.page.isNull());
    std::vector<int> expected;
    for (int i = 1; i <= c.pages; ++i) expected.push_back(10 * i);
    EXPECT_EQ(widths, expected);
    EXPECT_NE(result.error.toStdString().find(c.error), std::string::npos) << result.error.toStdString();
    // Searching for an empty string succeeds in any text, so the check above proves nothing for
    // the cases without an error; this one does.
    if (!*c.error) {
      EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    }
    // The feeder is chosen before any scan, and everything is released however the run ends.
    EXPECT_EQ(script->called("Start"), c.has_feeder);
    EXPECT_EQ(script->calls.back(), "Unload");
  }
}

// The device is picked in this order: the one named in the request, then the one selected on the
// source, then, as the first test shows, fake:0 when neither is set.
TEST(ScanSource, TheChosenSourceIsRememberedAndUsed) {
  auto script = Script();
  ScanSource source = SourceOver(script);
  std::vector<ScanDevice> devices;
  QString error;
  ASSERT_TRUE(source.list_sources(&devices, &error));
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[1].label(), "fake:1 (Fake Feeder sheetfed scanner)");
  source.select_source(devices[1].name);
  EXPECT_EQ(source.selected_source(), "fake:1");
  ASSERT_TRUE(source.acquire_page(RapidOcr()).ok());
  EXPECT_TRUE(script->called("Open fake:1"));
  // This has to come before the second scan below, which opens fake:0 and adds to the same list of
  // calls.
  EXPECT_FALSE(script->called("Open fake:0"));
  // A device named in the request wins over the chosen one.
  ScanRequest request = RapidOcr();
  request.device = "fake:0";
  EXPECT_EQ(source.acquire_page(request).device, "fake:0");
}

TEST(ScanSource, NoDeviceFailsWithAClearMessageAndUnloads) {
  auto script = Script();
  script->devices.clear();
  const ScanResult result = SourceOver(script).acquire_page(RapidOcr());
  EXPECT_EQ(result.status, ScanResult::Status::Failed);
  EXPECT_TRUE(result.page.isNull());
  EXPECT_TRUE(result.error.startsWith("No scanner found")) << result.error.toStdString();
  EXPECT_FALSE(script->called("Start"));
  // The library did load before the device list turned out empty, so it must be unloaded. A failed
  // load, in the next test, must not be followed by Unload.
  EXPECT_TRUE(script->called("Unload"));
}

TEST(ScanSource, AMissingLibraryOrDeviceFailsWithItsMessage) {
  auto script = Script();
  script->load_error = "The scanner library SANE could not start: Out of memory.";
  ScanResult result = SourceOver(script).acquire_page(RapidOcr());
  EXPECT_EQ(result.status, ScanResult::Status::Failed);
  EXPECT_EQ(result.error, script->load_error);
  EXPECT_EQ(script->calls, std::vector<std::string>{"Load"});

  // A fresh script, so that the calls recorded for the failed load do not mix with those of the
  // missing device.
  script = Script();
  ScanSource source = SourceOver(script);
  // Selecting does not report an unknown name; the failure comes when the scan tries to use it.
  source.select_source("fake:9");
  result = source.acquire_page(RapidOcr());
  EXPECT_EQ(result.status, ScanResult::Status::Failed);
  EXPECT_TRUE(result.error.contains("fake:9"));
  EXPECT_TRUE(script->called("Unload"));
}

TEST(ScanSource, AFailedStartEndsTheScanAndClosesEverything) {
  auto script = Script();
  script->start_error = "The scan could not start: Document feeder jammed.";
  const ScanResult result = SourceOver(script).acquire_page(RapidOcr());
  EXPECT_EQ(result.status, ScanResult::Status::Failed);
  EXPECT_EQ(result.error, script->start_error);
  // EndScan is due even though Start failed, and the device and library are released after it as
  // in a full scan.
  EXPECT_TRUE(script->called("EndScan"));
  EXPECT_TRUE(script->called("Close"));
  EXPECT_TRUE(script->called("Unload"));
}

TEST(ScanSource, AFrameItCannotReadFailsWithoutAPage) {
  auto script = Script();
  script->frames[0].parameters.bytes_per_line = 3;  // 100 pixels need 13 bytes
  const ScanResult result = SourceOver(script).acquire_page(RapidOcr());
  EXPECT_EQ(result.status, ScanResult::Status::Failed);
  EXPECT_TRUE(result.page.isNull());
  EXPECT_FALSE(result.error.isEmpty());
}

// Each colour comes as its own frame of 5 by 7 samples, and the height is not announced (-1). It
// must be worked out from the data: 35 bytes at 5 bytes a row make 7 rows.
TEST(ScanSource, ThreeFramesAndUnknownLengthsMakeOnePage) {
  auto script = std::make_shared<FakeScript>();
  int index = 0;
  for (FrameFormat format : {FrameFormat::Red, FrameFormat::Green, FrameFormat::Blue}) {
    test_support::FakeFrame frame;
    // The increment happens here, before the fill value below is computed, so the frames hold 50,
    // 100 and 150, and the flag for the last frame is set on the third alone.
    frame.parameters = {format, 0, ++index == 3, 5, 5, -1, 8};
    frame.bytes.assign(5 * 7, static_cast<std::uint8_t>(index * 50));
    script->frames.push_back(frame);
  }
  // Chunks of 3 do not line up with rows of 5 bytes, so the reader has to join rows across reads.
  script->chunk = 3;
  std::vector<ScanProgress> reports;
  const ScanResult result = SourceOver(script).acquire_page(RapidOcr(), [&](const ScanProgress& p) { reports.push_back(p); });
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  EXPECT_EQ(result.page.size(), QSize(5, 7));
  EXPECT_EQ(result.page.pixel(4, 6), qRgb(50, 100, 150));
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().frame, 3);
  EXPECT_EQ(reports.back().frames, 3);
  // The count starts again with each frame: 35 bytes, not the 105 of all three.
  EXPECT_EQ(reports.back().bytes, 35);
  EXPECT_EQ(reports.back().bytes_expected, -1);
}

TEST(ScanJob, DeliversThePageOnTheWindowsThreadWithProgress) {
  auto script = Script();
  // The page has 13 * 40 = 520 bytes, so chunks of 100 spread it over several reads.
  script->chunk = 100;
  auto job = SourceOver(script).new_job(RapidOcr());
  // The waiter connects before start(), so no signal can be missed. The worker's signals are
  // delivered once wait() runs the event loop.
  JobWaiter waiter(*job);
  job->start();
  EXPECT_TRUE(job->running());
  const auto outcome = waiter.wait();
  EXPECT_EQ(outcome.endings, 1);
  ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
  EXPECT_EQ(outcome.page.size(), QSize(100, 40));
  EXPECT_FALSE(job->running());
  EXPECT_EQ(job->result().device, "fake:0");
  ASSERT_FALSE(outcome.progress.empty());
  EXPECT_EQ(outcome.progress.back().bytes_expected, 13 * 40);
  // The last report may fall short of the total, so only the upper bound is checked.
  EXPECT_LE(outcome.progress.back().bytes, 13 * 40);
}

TEST(ScanJob, FailureArrivesAsFailed) {
  auto script = Script();
  script->devices.clear();
  auto job = SourceOver(script).new_job(RapidOcr());
  const auto outcome = RunJob(*job);
  EXPECT_EQ(outcome.endings, 1);
  EXPECT_TRUE(outcome.failed);
  EXPECT_TRUE(outcome.message.startsWith("No scanner found"));
}

TEST(ScanJob, CancelInTheMiddleEndsCancelledWithoutAPage) {
  auto script = Script();
  script->chunk = 10;
  // The device holds after three reads of 10 bytes, far short of the 520 of the page, so the scan
  // cannot finish before the cancel arrives.
  script->hold_after_reads = 3;
  auto job = SourceOver(script).new_job(RapidOcr());
  JobWaiter waiter(*job, [&](const ScanProgress& p) {
    if (p.bytes > 0) job->cancel();
  });
  job->start();
  const auto outcome = waiter.wait();
  EXPECT_EQ(outcome.endings, 1);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_FALSE(outcome.finished);
  EXPECT_TRUE(outcome.page.isNull());
  EXPECT_TRUE(script->called("Cancel"));
  // The cancelled signal may come before the worker has finished its release, so the test waits
  // for Unload. EndScan comes earlier in the sequence and can then be checked directly.
  EXPECT_TRUE(script->wait_for("Unload"));  // the thread ends the scan and unloads on its own
  EXPECT_TRUE(script->called("EndScan"));
}

TEST(ScanJob, ACancelEndsTheJobEvenWhenTheDeviceHangs) {
  auto script = Script();
  script->hold_after_reads = 1;
  // With this set, the cancel does not free the held read, so the job has to end without the
  // worker's help.
  script->hang = true;
  auto job = SourceOver(script).new_job(RapidOcr());
  JobWaiter waiter(*job);
  job->start();
  // Makes sure that the worker is really stuck inside the device when the cancel comes.
  script->wait_until_held();
  job->cancel();
  EXPECT_TRUE(job->running());  // the end comes through the event loop
  const auto outcome = waiter.wait();
  EXPECT_EQ(outcome.endings, 1);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_FALSE(job->running());
  EXPECT_FALSE(script->called("Unload"));  // still hanging
  // Lets the held read return, so that the worker can go on to its own release of the device and
  // library.
  script->release();
  EXPECT_TRUE(script->wait_for("Unload"));
}

TEST(ScanJob, ACancelAfterThePageCameStillMeansNoPage) {
  auto script = Script();
  auto job = SourceOver(script).new_job(RapidOcr());
  JobWaiter waiter(*job);
  job->start();
  // Let the worker finish and post its result, but cancel before the loop delivers it.
  while (!script->called("Unload")) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // No event loop has run since start(), so the finished page cannot have been delivered yet and
  // the cancel must win over it.
  job->cancel();
  const auto outcome = waiter.wait();
  EXPECT_EQ(outcome.endings, 1);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_TRUE(job->result().page.isNull());
}

TEST(ScanJob, DestroyingARunningJobCancelsAndWaits) {
  auto script = Script();
  // Holds the device before any data is read. hang stays unset, so the cancel made by the
  // destructor can free the worker it then waits for.
  script->hold_after_reads = 0;
  auto job = SourceOver(script).new_job(RapidOcr());
  job->start();
  script->wait_until_held();
  job.reset();
  EXPECT_TRUE(script->called("Cancel"));
  // Unloaded before the job was gone: it waited for its thread rather than leave it.
  EXPECT_TRUE(script->called("Unload"));
  QCoreApplication::processEvents();  // the dropped result must not be delivered anywhere
}

}  // namespace
}  // namespace lexavo
