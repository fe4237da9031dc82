#include "cli/batch_reading.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "cli/page_files.h"
#include "io/page_image.h"

namespace lexavo::cli {
namespace {

// Every page of every file in order. A file that cannot be opened stands as one page whose
// reading raises the file's error, so that it fails in its place.
struct PagePlan {
  std::vector<PageOfFile> pages;
  std::vector<std::exception_ptr> open_errors;  // by file
};

PagePlan PlanPages(const std::vector<std::string>& paths) {
  PagePlan plan;
  plan.open_errors.resize(paths.size());
  for (std::size_t file = 0; file < paths.size(); ++file) {
    int count = 1;
    try {
      count = OpenPageFile(paths[file]).page_count();
    } catch (...) {
      plan.open_errors[file] = std::current_exception();
    }
    for (int index = 0; index < count; ++index) plan.pages.push_back({file, index, count});
  }
  return plan;
}

// Reads pages with one scanner, keeping the last file open for its next pages.
class PageReader {
 public:
  PageReader(PageScanner& scanner, const std::vector<std::string>& paths, const PagePlan& plan,
             const BatchReadingOptions& options)
      : scanner_(scanner), paths_(paths), plan_(plan), options_(options) {}

  ReadPageResult read(const PageOfFile& page) {
    if (plan_.open_errors[page.file]) std::rethrow_exception(plan_.open_errors[page.file]);
    if (!file_ || open_file_ != page.file) {
      file_.reset();
      file_.emplace(OpenPageFile(paths_[page.file]));
      open_file_ = page.file;
    }
    ReadPageResult result;
    QImage image = file_->page(page.index);
    result.reading = ReadPageWith(scanner_, ImagePage(image), options_.mode);
    if (options_.keep_images) result.image = std::move(image);
    return result;
  }

 private:
  PageScanner& scanner_;
  const std::vector<std::string>& paths_;
  const PagePlan& plan_;
  const BatchReadingOptions& options_;
  std::optional<PageFile> file_;
  std::size_t open_file_ = 0;
};

// A scanner whose bank holds copies of the patterns of `original`'s bank, in its order.
std::unique_ptr<PageScanner> CloneScanner(const PageScanner& original) {
  auto clone = std::make_unique<PageScanner>();
  clone->copy_bank_from(original);
  return clone;
}

struct PageResult {
  ReadPageResult read;
  std::exception_ptr error;
};

// What the worker threads and the calling thread share.
class Board {
 public:
  explicit Board(std::size_t pages) : results_(pages) {}

  // The next page to read, or none when all are taken or the run is cancelled.
  std::optional<std::size_t> take() {
    const std::size_t page = next_++;
    if (page >= results_.size() || cancelled_) return std::nullopt;
    return page;
  }
  void put(std::size_t page, PageResult result) {
    {
      const std::lock_guard lock(mutex_);
      results_[page] = std::move(result);
    }
    ready_.notify_all();
  }
  PageResult wait(std::size_t page) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return results_[page].has_value(); });
    PageResult result = std::move(*results_[page]);
    results_[page].reset();
    return result;
  }
  void cancel() { cancelled_ = true; }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::optional<PageResult>> results_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> cancelled_{false};
};

PageResult ReadCatching(PageReader& reader, const PageOfFile& page) {
  PageResult result;
  try {
    result.read = reader.read(page);
  } catch (...) {
    result.error = std::current_exception();
  }
  return result;
}

// Hands one result on in order: to on_page, or for a failure to on_failure (once a file;
// the file's later pages are dropped) or up the stack.
class HandOn {
 public:
  HandOn(const BatchReadingOptions& options,
         const std::function<void(const PageOfFile&, ReadPageResult&)>& on_page, std::size_t files)
      : options_(options), on_page_(on_page), failed_(files, false) {}

  void operator()(const PageOfFile& page, PageResult& result) {
    if (failed_[page.file]) return;
    if (!result.error) {
      on_page_(page, result.read);
      return;
    }
    if (!options_.on_failure) std::rethrow_exception(result.error);
    failed_[page.file] = true;
    try {
      std::rethrow_exception(result.error);
    } catch (const std::exception& error) {
      options_.on_failure(page.file, error.what());
    }
  }

 private:
  const BatchReadingOptions& options_;
  const std::function<void(const PageOfFile&, ReadPageResult&)>& on_page_;
  std::vector<bool> failed_;
};

}  // namespace

void ReadPageFiles(PageScanner& scanner, const std::vector<std::string>& paths, const BatchReadingOptions& options,
                   const std::function<void(const PageOfFile& page, ReadPageResult& result)>& on_page) {
  const PagePlan plan = PlanPages(paths);
  HandOn hand_on(options, on_page, paths.size());
  if (options.threads <= 1 || plan.pages.size() <= 1) {
    PageReader reader(scanner, paths, plan, options);
    for (const PageOfFile& page : plan.pages) {
      PageResult result = ReadCatching(reader, page);
      hand_on(page, result);
    }
    return;
  }

  const std::size_t workers = std::min<std::size_t>(options.threads, plan.pages.size());
  std::vector<std::unique_ptr<PageScanner>> clones;
  for (std::size_t i = 1; i < workers; ++i) clones.push_back(CloneScanner(scanner));

  Board board(plan.pages.size());
  auto work = [&](PageScanner* own) {
    PageReader reader(*own, paths, plan, options);
    while (const auto page = board.take()) board.put(*page, ReadCatching(reader, plan.pages[*page]));
  };
  {
    std::vector<std::jthread> running;
    // Declared after the threads, so it runs before they are joined: an error on this
    // thread (a full disk under standard output) stops the workers too.
    struct CancelOnExit {
      Board& board;
      ~CancelOnExit() { board.cancel(); }
    } cancel_on_exit{board};
    running.emplace_back(work, &scanner);
    for (const auto& clone : clones) running.emplace_back(work, clone.get());

    for (std::size_t page = 0; page < plan.pages.size(); ++page) {
      PageResult result = board.wait(page);
      hand_on(plan.pages[page], result);
    }
  }
}

}  // namespace lexavo::cli
