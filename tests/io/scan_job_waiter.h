// Runs the event loop until a ScanJob ends, and keeps what it said.
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <vector>

#include "io/scan_source.h"

namespace lexavo::test_support {

struct JobOutcome {
  bool finished = false;
  bool failed = false;
  bool cancelled = false;
  bool timed_out = false;
  int endings = 0;  // must be exactly 1
  QImage page;
  QString message;
  std::vector<ScanProgress> progress;
};

class JobWaiter {
 public:
  // Connects to `job`; `on_progress` runs on the event loop's thread at each progress signal.
  explicit JobWaiter(ScanJob& job, std::function<void(const ScanProgress&)> on_progress = {}) {
    QObject::connect(&job, &ScanJob::progress, &loop_, [this, on_progress](const ScanProgress& p) {
      outcome.progress.push_back(p);
      if (on_progress) on_progress(p);
    });
    QObject::connect(&job, &ScanJob::finished, &loop_, [this](const QImage& page) {
      outcome.finished = true;
      outcome.page = page;
      end();
    });
    QObject::connect(&job, &ScanJob::failed, &loop_, [this](const QString& message) {
      outcome.failed = true;
      outcome.message = message;
      end();
    });
    QObject::connect(&job, &ScanJob::cancelled, &loop_, [this] {
      outcome.cancelled = true;
      end();
    });
  }

  // Waits for the end, then a little longer to catch a second, wrong ending.
  JobOutcome wait(int timeout_ms = 60000) {
    QTimer::singleShot(timeout_ms, &loop_, [this] {
      outcome.timed_out = true;
      loop_.quit();
    });
    if (outcome.endings == 0) loop_.exec();
    QEventLoop linger;
    QTimer::singleShot(50, &linger, &QEventLoop::quit);
    linger.exec();
    return outcome;
  }

  JobOutcome outcome;

 private:
  void end() {
    ++outcome.endings;
    loop_.quit();
  }
  QEventLoop loop_;
};

// Starts `job` and waits for its end.
inline JobOutcome RunJob(ScanJob& job) {
  JobWaiter waiter(job);
  job.start();
  return waiter.wait();
}

}  // namespace lexavo::test_support
