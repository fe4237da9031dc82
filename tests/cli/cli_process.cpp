/*
 * Starts a child program with its three standard streams tied to files in a temporary directory,
 * waits for it, and returns its exit code with the bytes it wrote. RunCli puts the path of the
 * command-line tool in front of the arguments and hands over to RunProgram, which does the work.
 * The file helpers and TempDir serve both that and the tests themselves.
 */
#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace lexavo::test_support {

TempDir::TempDir() {
  // mkdtemp overwrites the X's in place with a unique suffix, so it needs a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "lexavo-cli-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failed deletion there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

namespace {

// The test's own environment with `changes` (NAME=VALUE) added or put in place.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string inherited = *entry;
    bool replaced = false;
    // Whole names are compared, so a change to PATH leaves an inherited PATH_EXTRA alone.
    for (const std::string& change : changes) replaced = replaced || name_of(change) == name_of(inherited);
    if (!replaced) entries.push_back(inherited);
  }
  entries.insert(entries.end(), changes.begin(), changes.end());
  return entries;
}

// The pointers lead into `words`, which must outlive the result and stay unchanged while it is in
// use.
std::vector<char*> NullTerminated(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::string& input,
                 const std::vector<std::string>& environment) {
  std::vector<std::string> words{LEXAVO_CLI};
  words.insert(words.end(), args.begin(), args.end());
  return RunProgram(words, input, environment);
}

CliResult RunProgram(const std::vector<std::string>& program_and_args, const std::string& input,
                     const std::vector<std::string>& environment) {
  // Files rather than pipes: no deadlock whatever the child writes, and binary-safe.
  const TempDir io;
  const std::string in_path = io.Path("in"), out_path = io.Path("out"), err_path = io.Path("err");
  WriteFile(in_path, input);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  std::vector<std::string> words = program_and_args;
  std::vector<char*> argv = NullTerminated(words);
  std::vector<std::string> env_entries = ChildEnvironment(environment);
  std::vector<char*> envp = NullTerminated(env_entries);

  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, words[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  // Released before the check, so the throw below does not leak it.
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + words[0]);
  int status = 0;
  // The outputs are complete only once the child has ended, so this comes before reading them.
  waitpid(pid, &status, 0);

  CliResult result;
  // A child ended by a signal has no exit status and gives -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  return result;
}

// A last line without a newline counts too: "a\n\nb" gives "a" and "b".
std::vector<std::string> NonEmptyLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace lexavo::test_support
