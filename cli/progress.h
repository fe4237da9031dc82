// Progress of a run over many pages, on standard error when that is a terminal.
#pragma once

#include <cstddef>
#include <string>

namespace lexavo::cli {

class Progress {
 public:
  // Shows nothing for a single page, or when standard error is not a terminal.
  Progress(std::string verb, std::size_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Announces the next page.
  void step(const std::string& item);

 private:
  std::string verb_;
  std::size_t total_;
  std::size_t done_ = 0;
  bool shown_;
};

}  // namespace lexavo::cli
