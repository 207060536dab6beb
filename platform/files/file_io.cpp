#include "platform/files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

namespace {

// errno for a path that holds something other than a regular file.
int notRegularError(mode_t mode) { return S_ISDIR(mode) ? EISDIR : ENXIO; }

}  // namespace

int openRegularFile(const std::string& path, int flags) {
  // Looked at before it is opened: opening a device may do something of its own.
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    errno = notRegularError(info.st_mode);
    return -1;
  }
  // Not blocking, so a FIFO put there meanwhile is refused below rather than waited on; the truncation
  // waits until the file is known to be regular.
  const int handle = ::open(path.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC, 0666);
  if (handle < 0) return -1;
  bool ok = fstat(handle, &info) == 0;
  if (ok && !S_ISREG(info.st_mode)) {
    errno = notRegularError(info.st_mode);
    ok = false;
  }
  ok = ok && fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK) == 0;
  ok = ok && ((flags & O_TRUNC) == 0 || ftruncate(handle, 0) == 0);
  if (!ok) {
    const int error = errno;
    ::close(handle);
    errno = error;
    return -1;
  }
  return handle;
}

size_t readFileAt(int handle, uint64_t offset, void* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t got =
        pread(handle, static_cast<uint8_t*>(buffer) + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

namespace {

bool readOpenFile(int handle, std::vector<uint8_t>& bytes, uint64_t maxBytes) {
  struct stat info {};
  if (fstat(handle, &info) != 0 || static_cast<uint64_t>(info.st_size) > maxBytes) return false;
  posix_fadvise(handle, 0, 0, POSIX_FADV_SEQUENTIAL);
  try {
    bytes.resize(static_cast<size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return readFileAt(handle, 0, bytes.data(), bytes.size()) == bytes.size();
}

}  // namespace

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes) {
  bytes.clear();
  const int handle = openRegularFile(path, O_RDONLY);
  if (handle < 0) return false;
  const bool ok = readOpenFile(handle, bytes, maxBytes);
  ::close(handle);
  if (!ok) std::vector<uint8_t>().swap(bytes);
  return ok;
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int handle = openRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (handle < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(handle, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<size_t>(written);
  }
  const bool ok = done == bytes.size();
  return ::close(handle) == 0 && ok;
}
