// Saving a whole file so that a crash, a full disk or a fault part-way never leaves it half
// written: the bank file and the sample sheet's bitmap are saved this way.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace lexavo {

// Writes `bytes` to `path` through a temporary file beside it (so that the rename stays on
// one file system), flushed to the disk and renamed over it; the folder is synced after,
// so that the rename lasts too. `path` then holds either its old content or all of the new
// one. Through a symbolic link, the file it names is replaced and the link kept; the new
// file keeps the permissions of the one it replaces. Raises std::runtime_error
// "Cannot create file PATH" when the file cannot be created or put in place, and
// "Cannot write file PATH: reason" when writing fails (a full disk); the temporary file is
// then removed and an existing file stays as it was.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace lexavo
