/*
 * Keeps one status line on standard error, which each step overwrites in place and the destructor
 * erases.
 */
#include "cli/progress.h"

#include <unistd.h>

#include <cstdio>

namespace lexavo::cli {

Progress::Progress(std::string verb, std::size_t total)
    : verb_(std::move(verb)), total_(total), shown_(total > 1 && isatty(STDERR_FILENO) == 1) {}

Progress::~Progress() {
  // Leaves the terminal's line clean for whatever follows.
  if (shown_) std::fputs("\r\033[K", stderr);
}

void Progress::step(const std::string& item) {
  // Counted before printing, so the first of 12 pages shows 1/12.
  ++done_;
  if (!shown_) return;
  std::fprintf(stderr, "\r\033[K%s %zu/%zu: %s", verb_.c_str(), done_, total_, item.c_str());
  std::fflush(stderr);
}

}  // namespace lexavo::cli
