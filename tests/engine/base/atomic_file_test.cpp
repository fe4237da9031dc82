// What a save leaves in its folder: the whole new file, or after any fault the old file as
// it was, and never a temporary file beside it.
#include "engine/base/atomic_file.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/hex_bytes.h"
#include "tests/support/temp_dir.h"

namespace lexavo {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

const Bytes kOld = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const Bytes kNew = {0xAA, 0xBB, 0xCC};

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("no file " + path);
  return st.st_mode & 07777;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The message of the error the save raises; empty when it succeeds.
std::string ErrorOfSave(const std::string& path, const Bytes& bytes) {
  try {
    WriteFileAtomically(path, bytes);
    return "";
  } catch (const std::runtime_error& error) {
    return error.what();
  }
}

// A full disk, simulated by a file size limit (which holds for root too).
std::string ErrorOfSaveOnAFullDisk(const std::string& path, const Bytes& bytes) {
  rlimit saved{};
  if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) throw std::runtime_error("getrlimit failed");
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const std::string error = ErrorOfSave(path, bytes);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  return error;
}

// Root writes in any folder, so root saves from a child process that has become nobody.
std::string ErrorOfSaveAsNobody(const std::string& path, const Bytes& bytes) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    const bool nobody = ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
                        ::setresuid(65534, 65534, 65534) == 0;
    const std::string error = nobody ? ErrorOfSave(path, bytes) : "could not become nobody";
    [[maybe_unused]] const ssize_t sent = ::write(pipe_ends[1], error.data(), error.size());
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::string error;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_ends[0]);
  ::waitpid(child, nullptr, 0);
  return error;
}

std::string ErrorOfSaveInAReadOnlyFolder(const std::string& path, const Bytes& bytes) {
  const fs::path folder = fs::path(path).parent_path();
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const std::string error = ::geteuid() == 0 ? ErrorOfSaveAsNobody(path, bytes) : ErrorOfSave(path, bytes);
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
  return error;
}

// Each way a save succeeds: the path holds the new bytes alone, a file it replaces keeps
// its permissions, a link to it stays a link, and no temporary file is left.
TEST(AtomicFile, ASaveLeavesTheWholeNewFileAlone) {
  struct Case {
    const char* what;
    int old_mode;  // -1: no file there before
    bool through_link;
    Bytes bytes;
  };
  const Case cases[] = {
      {"a new file", -1, false, kNew},
      {"an empty new file", -1, false, {}},
      {"over a longer file", 0644, false, kNew},
      {"over a file of mode 0640", 0640, false, kNew},
      {"over a read-only file", 0444, false, kNew},
      {"empty over a file", 0600, false, {}},
      {"through a link, replacing the file it names", 0640, true, kNew},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string file = dir.file("file");
    const std::string link = dir.file("link");
    if (c.old_mode >= 0) {
      WriteAll(file, kOld);
      ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(c.old_mode)), 0);
    }
    if (c.through_link) {
      ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    }

    EXPECT_EQ(ErrorOfSave(c.through_link ? link : file, c.bytes), "") << c.what;
    EXPECT_EQ(Hex(ReadAll(file)), Hex(c.bytes)) << c.what;
    EXPECT_EQ(ModeOf(file), c.old_mode >= 0 ? static_cast<mode_t>(c.old_mode) : NewFileMode()) << c.what;
    EXPECT_EQ(fs::is_symlink(link), c.through_link) << c.what;
    const std::vector<std::string> left = c.through_link ? std::vector<std::string>{"file", "link"} : std::vector<std::string>{"file"};
    EXPECT_EQ(dir.names(), left) << c.what;
  }
}

// Every file below `folder` with its content.
std::map<std::string, Bytes> FilesBelow(const std::string& folder) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    files[entry.path().string()] = entry.is_regular_file() ? ReadAll(entry.path().string()) : Bytes{};
  }
  return files;
}

// Each fault, at each step of a save: the error names the file and says which step failed,
// and the folder holds what it held, the old file as it was and no temporary file.
TEST(AtomicFile, AFaultLeavesTheOldFileWholeAndNoTemporary) {
  enum class Before { kOldFile, kFolderInItsPlace, kNoFolder };
  struct Case {
    const char* what;
    Before before;
    std::string (*save)(const std::string& path, const Bytes& bytes);
    const char* says;
  };
  const Case cases[] = {
      {"a folder it may not write in", Before::kOldFile, ErrorOfSaveInAReadOnlyFolder, "Cannot create file "},
      {"a full disk", Before::kOldFile, ErrorOfSaveOnAFullDisk, "Cannot write file "},
      {"a folder in its place, so that the rename fails", Before::kFolderInItsPlace, ErrorOfSave, "Cannot create file "},
      {"a missing folder", Before::kNoFolder, ErrorOfSave, "Cannot create file "},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // Open to all, so that nobody can reach the folder the save goes to.
    fs::permissions(dir.file(""), fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
    const std::string folder = dir.file("folder");
    fs::create_directory(folder);
    const std::string path = folder + (c.before == Before::kNoFolder ? "/missing/file" : "/file");
    if (c.before == Before::kOldFile) WriteAll(path, kOld);
    if (c.before == Before::kFolderInItsPlace) {
      fs::create_directory(path);
      WriteAll(path + "/inside", kOld);
    }
    const auto before = FilesBelow(folder);

    const std::string error = c.save(path, Bytes(kOld.size() * 2, 0x55));
    EXPECT_EQ(error.rfind(c.says + path, 0), 0u) << c.what << ": " << error;
    EXPECT_EQ(FilesBelow(folder), before) << c.what;
  }
}

}  // namespace
}  // namespace lexavo
