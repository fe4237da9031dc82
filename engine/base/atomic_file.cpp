#include "engine/base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace lexavo {
namespace {

// The file a save replaces: the one a symbolic link names, so that the link is kept.
std::string FileBehindLinks(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string target = real;
  std::free(real);
  return target;
}

// A new file beside `target` that no one else holds, under a name of its own; -1 when none
// can be made. Sets `temporary` to its name.
int CreateTemporaryBeside(const std::string& target, std::string& temporary) {
  // Shared by every thread that saves, so that two saves never reach for one name.
  static std::atomic<unsigned> counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Writes every byte and flushes them to the disk; returns 0, or the errno of the fault.
int WriteAllAndSync(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return ::fsync(fd) != 0 ? errno : 0;
}

// Makes a rename in the folder of `target` durable; a failure here leaves a complete file
// either way, so it is not reported.
void SyncFolderOf(const std::string& target) {
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::string target = FileBehindLinks(path);
  struct stat old {};
  const bool replaces = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

  std::string temporary;
  int fd = CreateTemporaryBeside(target, temporary);
  if (fd < 0) throw std::runtime_error("Cannot create file " + path);
  const auto abandon = [&](const std::string& message) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    throw std::runtime_error(message);
  };
  const auto write_fault = [&](int error) { abandon("Cannot write file " + path + ": " + std::strerror(error)); };

  if (replaces) ::fchmod(fd, old.st_mode & 07777);
  if (const int error = WriteAllAndSync(fd, bytes)) write_fault(error);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) write_fault(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) abandon("Cannot create file " + path);
  SyncFolderOf(target);
}

}  // namespace lexavo
