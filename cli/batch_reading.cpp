#include "batch_reading.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "page_files.h"
#include "page_text.h"

namespace lexavo::cli {
namespace {

std::vector<std::string> ReadPageFile(PageScanner& scanner, const std::string& path, ReadingMode mode) {
  return ReadPageLines(scanner, LoadPage(path), mode);
}

// A scanner whose bank holds copies of the patterns of `original`'s bank, in its order.
std::unique_ptr<PageScanner> CloneScanner(const PageScanner& original) {
  auto clone = std::make_unique<PageScanner>();
  for (std::int32_t i = 0; i < original.Bank.Count(); ++i) {
    clone->Bank.Add(std::make_unique<Pattern>(original.Bank.pattern(i)));
  }
  return clone;
}

struct PageResult {
  std::vector<std::string> lines;
  std::exception_ptr error;
};

// What the worker threads and the calling thread share.
class Board {
 public:
  explicit Board(std::size_t pages) : results_(pages) {}

  // The next page to read, or none when all are taken or the run is cancelled.
  std::optional<std::size_t> Take() {
    const std::size_t page = next_++;
    if (page >= results_.size() || cancelled_) return std::nullopt;
    return page;
  }
  void Put(std::size_t page, PageResult result) {
    {
      const std::lock_guard lock(mutex_);
      results_[page] = std::move(result);
    }
    ready_.notify_all();
  }
  PageResult Wait(std::size_t page) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return results_[page].has_value(); });
    PageResult result = std::move(*results_[page]);
    results_[page].reset();
    return result;
  }
  void Cancel() { cancelled_ = true; }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::optional<PageResult>> results_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> cancelled_{false};
};

}  // namespace

void ReadPageFiles(PageScanner& scanner, const std::vector<std::string>& paths, unsigned threads, ReadingMode mode,
                   const std::function<void(std::size_t page, const std::vector<std::string>& lines)>& on_page) {
  if (threads <= 1 || paths.size() <= 1) {
    for (std::size_t page = 0; page < paths.size(); ++page) on_page(page, ReadPageFile(scanner, paths[page], mode));
    return;
  }

  const std::size_t workers = std::min<std::size_t>(threads, paths.size());
  std::vector<std::unique_ptr<PageScanner>> clones;
  for (std::size_t i = 1; i < workers; ++i) clones.push_back(CloneScanner(scanner));

  Board board(paths.size());
  auto work = [&board, &paths, mode](PageScanner* own) {
    while (const auto page = board.Take()) {
      PageResult result;
      try {
        result.lines = ReadPageFile(*own, paths[*page], mode);
      } catch (...) {
        result.error = std::current_exception();
      }
      board.Put(*page, std::move(result));
    }
  };
  {
    std::vector<std::jthread> running;
    // Declared after the threads, so it runs before they are joined: an error on this
    // thread (a full disk under standard output) stops the workers too.
    struct CancelOnExit {
      Board& board;
      ~CancelOnExit() { board.Cancel(); }
    } cancel_on_exit{board};
    running.emplace_back(work, &scanner);
    for (const auto& clone : clones) running.emplace_back(work, clone.get());

    for (std::size_t page = 0; page < paths.size(); ++page) {
      PageResult result = board.Wait(page);
      if (result.error) std::rethrow_exception(result.error);
      on_page(page, result.lines);
    }
  }
}

}  // namespace lexavo::cli
