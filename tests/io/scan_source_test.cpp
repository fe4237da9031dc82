// The scanner layer over a fake backend: the order of the TWAIN table's operations, the
// remembered source, failures, and the asynchronous job.
#include "io/scan_source.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include "tests/io/fake_scan_backend.h"
#include "tests/io/scan_job_waiter.h"

namespace lexavo {
namespace {

using test_support::FakeScanBackend;
using test_support::FakeScript;
using test_support::JobWaiter;
using test_support::MonoFrame;

std::shared_ptr<FakeScript> Script() {
  auto script = std::make_shared<FakeScript>();
  script->frames.push_back(MonoFrame(100, 40, true));
  return script;
}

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
  script->resolution_step = 75;
  const ScanResult result = SourceOver(script).AcquirePage(RapidOcr());
  ASSERT_TRUE(result.Ok()) << result.error.toStdString();
  EXPECT_EQ(result.page.format(), QImage::Format_Mono);
  EXPECT_EQ(result.page.size(), QSize(100, 40));
  EXPECT_EQ(result.page.pixel(50, 20), qRgb(0, 0, 0));
  EXPECT_EQ(result.device, "fake:0");
  EXPECT_EQ(result.applied.x_resolution, 300);
  EXPECT_EQ(result.applied.mode, "Lineart");
  std::vector<std::string> calls;
  for (const auto& call : script->calls) {
    if (call != "Read") calls.push_back(call);
  }
  const std::vector<std::string> expected = {"Load", "Devices", "Open fake:0", "X 300", "Y 300", "Bits 1",
                                             "Start", "EndScan", "Close", "Unload"};
  EXPECT_EQ(calls, expected);
}

TEST(ScanSource, TheChosenSourceIsRememberedAndUsed) {
  auto script = Script();
  ScanSource source = SourceOver(script);
  std::vector<ScanDevice> devices;
  QString error;
  ASSERT_TRUE(source.ListSources(&devices, &error));
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[1].Label(), "fake:1 (Fake Feeder sheetfed scanner)");
  source.SelectSource(devices[1].name);
  EXPECT_EQ(source.SelectedSource(), "fake:1");
  ASSERT_TRUE(source.AcquirePage(RapidOcr()).Ok());
  EXPECT_TRUE(script->Called("Open fake:1"));
  EXPECT_FALSE(script->Called("Open fake:0"));
  // A device named in the request wins over the chosen one.
  ScanRequest request = RapidOcr();
  request.device = "fake:0";
  EXPECT_EQ(source.AcquirePage(request).device, "fake:0");
}

TEST(ScanSource, NoDeviceFailsWithAClearMessageAndUnloads) {
  auto script = Script();
  script->devices.clear();
  const ScanResult result = SourceOver(script).AcquirePage(RapidOcr());
  EXPECT_EQ(result.status, ScanResult::Status::Failed);
  EXPECT_TRUE(result.page.isNull());
  EXPECT_TRUE(result.error.startsWith("No scanner found")) << result.error.toStdString();
  EXPECT_FALSE(script->Called("Start"));
  EXPECT_TRUE(script->Called("Unload"));
}

TEST(ScanSource, AMissingLibraryOrDeviceFailsWithItsMessage) {
  auto script = Script();
  script->load_error = "The scanner library SANE could not start: Out of memory.";
  ScanResult result = SourceOver(script).AcquirePage(RapidOcr());
  EXPECT_EQ(result.status, ScanResult::Status::Failed);
  EXPECT_EQ(result.error, script->load_error);
  EXPECT_EQ(script->calls, std::vector<std::string>{"Load"});

  script = Script();
  ScanSource source = SourceOver(script);
  source.SelectSource("fake:9");
  result = source.AcquirePage(RapidOcr());
  EXPECT_EQ(result.status, ScanResult::Status::Failed);
  EXPECT_TRUE(result.error.contains("fake:9"));
  EXPECT_TRUE(script->Called("Unload"));
}

TEST(ScanSource, AFailedStartEndsTheScanAndClosesEverything) {
  auto script = Script();
  script->start_error = "The scan could not start: Document feeder jammed.";
  const ScanResult result = SourceOver(script).AcquirePage(RapidOcr());
  EXPECT_EQ(result.status, ScanResult::Status::Failed);
  EXPECT_EQ(result.error, script->start_error);
  EXPECT_TRUE(script->Called("EndScan"));
  EXPECT_TRUE(script->Called("Close"));
  EXPECT_TRUE(script->Called("Unload"));
}

TEST(ScanSource, AFrameItCannotReadFailsWithoutAPage) {
  auto script = Script();
  script->frames[0].parameters.bytes_per_line = 3;  // 100 pixels need 13 bytes
  const ScanResult result = SourceOver(script).AcquirePage(RapidOcr());
  EXPECT_EQ(result.status, ScanResult::Status::Failed);
  EXPECT_TRUE(result.page.isNull());
  EXPECT_FALSE(result.error.isEmpty());
}

TEST(ScanSource, ThreeFramesAndUnknownLengthsMakeOnePage) {
  auto script = std::make_shared<FakeScript>();
  int index = 0;
  for (FrameFormat format : {FrameFormat::Red, FrameFormat::Green, FrameFormat::Blue}) {
    test_support::FakeFrame frame;
    frame.parameters = {format, 0, ++index == 3, 5, 5, -1, 8};
    frame.bytes.assign(5 * 7, static_cast<std::uint8_t>(index * 50));
    script->frames.push_back(frame);
  }
  script->chunk = 3;
  std::vector<ScanProgress> reports;
  const ScanResult result = SourceOver(script).AcquirePage(RapidOcr(), [&](const ScanProgress& p) { reports.push_back(p); });
  ASSERT_TRUE(result.Ok()) << result.error.toStdString();
  EXPECT_EQ(result.page.size(), QSize(5, 7));
  EXPECT_EQ(result.page.pixel(4, 6), qRgb(50, 100, 150));
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().frame, 3);
  EXPECT_EQ(reports.back().frames, 3);
  EXPECT_EQ(reports.back().bytes, 35);
  EXPECT_EQ(reports.back().bytes_expected, -1);
}

TEST(ScanJob, DeliversThePageOnTheWindowsThreadWithProgress) {
  auto script = Script();
  script->chunk = 100;
  auto job = SourceOver(script).NewJob(RapidOcr());
  JobWaiter waiter(*job);
  job->Start();
  EXPECT_TRUE(job->Running());
  const auto outcome = waiter.Wait();
  EXPECT_EQ(outcome.endings, 1);
  ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
  EXPECT_EQ(outcome.page.size(), QSize(100, 40));
  EXPECT_FALSE(job->Running());
  EXPECT_EQ(job->Result().device, "fake:0");
  ASSERT_FALSE(outcome.progress.empty());
  EXPECT_EQ(outcome.progress.back().bytes_expected, 13 * 40);
  EXPECT_LE(outcome.progress.back().bytes, 13 * 40);
}

TEST(ScanJob, FailureArrivesAsFailed) {
  auto script = Script();
  script->devices.clear();
  auto job = SourceOver(script).NewJob(RapidOcr());
  JobWaiter waiter(*job);
  job->Start();
  const auto outcome = waiter.Wait();
  EXPECT_EQ(outcome.endings, 1);
  EXPECT_TRUE(outcome.failed);
  EXPECT_TRUE(outcome.message.startsWith("No scanner found"));
}

TEST(ScanJob, CancelInTheMiddleEndsCancelledWithoutAPage) {
  auto script = Script();
  script->chunk = 10;
  script->hold_after_reads = 3;
  auto job = SourceOver(script).NewJob(RapidOcr());
  JobWaiter waiter(*job, [&](const ScanProgress& p) {
    if (p.bytes > 0) job->Cancel();
  });
  job->Start();
  const auto outcome = waiter.Wait();
  EXPECT_EQ(outcome.endings, 1);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_FALSE(outcome.finished);
  EXPECT_TRUE(outcome.page.isNull());
  EXPECT_TRUE(script->Called("Cancel"));
  EXPECT_TRUE(script->WaitFor("Unload"));  // the thread ends the scan and unloads on its own
  EXPECT_TRUE(script->Called("EndScan"));
}

TEST(ScanJob, ACancelEndsTheJobEvenWhenTheDeviceHangs) {
  auto script = Script();
  script->hold_after_reads = 1;
  script->hang = true;
  auto job = SourceOver(script).NewJob(RapidOcr());
  JobWaiter waiter(*job);
  job->Start();
  script->WaitUntilHeld();
  QElapsedTimer timer;
  timer.start();
  job->Cancel();
  EXPECT_TRUE(job->Running());  // the end comes through the event loop
  const auto outcome = waiter.Wait();
  EXPECT_LT(timer.elapsed(), 2000);
  EXPECT_EQ(outcome.endings, 1);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_FALSE(job->Running());
  EXPECT_FALSE(script->Called("Unload"));  // still hanging
  script->Release();
  EXPECT_TRUE(script->WaitFor("Unload"));
}

TEST(ScanJob, ACancelAfterThePageCameStillMeansNoPage) {
  auto script = Script();
  auto job = SourceOver(script).NewJob(RapidOcr());
  JobWaiter waiter(*job);
  job->Start();
  // Let the worker finish and post its result, but cancel before the loop delivers it.
  while (!script->Called("Unload")) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  job->Cancel();
  const auto outcome = waiter.Wait();
  EXPECT_EQ(outcome.endings, 1);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_TRUE(job->Result().page.isNull());
}

TEST(ScanJob, DestroyingARunningJobCancelsAndWaits) {
  auto script = Script();
  script->hold_after_reads = 0;
  auto job = SourceOver(script).NewJob(RapidOcr());
  job->Start();
  script->WaitUntilHeld();
  QElapsedTimer timer;
  timer.start();
  job.reset();
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_TRUE(script->Called("Cancel"));
  EXPECT_TRUE(script->Called("Unload"));
  QCoreApplication::processEvents();  // the dropped result must not be delivered anywhere
}

}  // namespace
}  // namespace lexavo
