// Runs lexavo-cli as a child process with given standard input, and collects what it
// wrote and how it ended.
#pragma once

#include <string>
#include <vector>

namespace lexavo::test_support {

struct CliResult {
  int exit_code = -1;  // -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// `environment` adds NAME=VALUE entries to the child's environment, or replaces the
// inherited ones of the same name.
CliResult RunCli(const std::vector<std::string>& args, const std::string& input = {},
                 const std::vector<std::string>& environment = {});
// The same for any program, found on PATH as a shell finds it: the first word names it.
CliResult RunProgram(const std::vector<std::string>& program_and_args, const std::string& input = {},
                     const std::vector<std::string>& environment = {});

// A fresh directory for one test's files, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// The text's lines, without the empty ones.
std::vector<std::string> NonEmptyLines(const std::string& text);

}  // namespace lexavo::test_support
