/*
 * Opens, reads, writes and replaces files through POSIX descriptors wrapped in C streams. A name
 * is first resolved inside the data folder, then probed by opening and closing it; only a name
 * that passes becomes the object's path, which the reopening methods use without resolving it
 * again. Methods that open a stream close the previous one first, and reads or writes without a
 * stream return 0. Whole-file replacement works apart from the class, on a POSIX path.
 */
#include "core/file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/client_state.h"
#include "core/platform.h"
#include "core/text.h"
#include "platform/files/client_path.h"
#include "platform/files/file_io.h"

namespace {

// Only the first letter counts, so "rb" gives O_RDONLY. Creation and truncation must be asked for
// here, because fdopen does neither on a descriptor that is already open.
int openFlags(const char* mode) {
  switch (mode[0]) {
    case 'w': return O_WRONLY | O_CREAT | O_TRUNC;
    case 'a': return O_WRONLY | O_CREAT | O_APPEND;
    default: return O_RDONLY;
  }
}

FILE* openPosix(const std::string& path, const char* mode) {
  const int handle = openRegularFile(path, openFlags(mode));
  if (handle < 0) return nullptr;
  FILE* file = fdopen(handle, mode);
  // A failed fdopen leaves the descriptor with the caller, so it is closed here; on success fclose
  // closes it.
  if (file == nullptr) ::close(handle);
  return file;
}

}  // namespace

std::optional<std::string> dataFilePath(const std::wstring& folder, const std::wstring& name) {
  std::optional<std::string> path = resolvePathInside(folder, name);
  if (!path)
    cThisPlatform::log(kLogWarning, "Uyarı: '%s' adı veri klasörünün dışına çıkıyor; dosya açılmadı",
                       toNarrow(name).c_str());
  return path;
}

cFile::~cFile() { close(); }

bool cFile::openNamed(const wchar_t* name, const char* mode) {
  mName = name;
  const std::optional<std::string> path = dataFilePath(kClientState.mBasePath, mName);
  if (!path) return false;
  FILE* file = openPosix(*path, mode);
  if (file == nullptr) return false;
  std::fclose(file);
  // Both paths change only after a successful open, so a refused name leaves the previous file's
  // paths in place.
  mFullPath = kClientState.mBasePath + mName;
  mMappedPath = *path;
  return true;
}

bool cFile::exists(const wchar_t* name) { return openNamed(name, "rb"); }

bool cFile::openForRead(const wchar_t* name) {
  close();
  if (!exists(name)) return false;
  mFile = openPosix(mMappedPath, "rb");
  return mFile != nullptr;
}

// Leaves the file empty and closed; writing needs openForWrite or openForAppend afterwards.
bool cFile::create(const wchar_t* name) {
  close();
  return openNamed(name, "wb");
}

bool cFile::reopenForRead() {
  close();
  // Empty until some name has been opened successfully.
  if (mMappedPath.empty()) return false;
  mFile = openPosix(mMappedPath, "rb");
  return mFile != nullptr;
}

bool cFile::openForAppend(const wchar_t* name) {
  close();
  if (!exists(name)) return false;
  mFile = openPosix(mMappedPath, "ab");
  return mFile != nullptr;
}

bool cFile::openForWrite() {
  close();
  if (mMappedPath.empty()) return false;
  mFile = openPosix(mMappedPath, "wb");
  return mFile != nullptr;
}

uint32_t cFile::getSize() {
  if (mFile == nullptr) return 0;
  const off_t position = ftello(mFile);
  // Measures by moving to the end, then returns the stream to where it was, so a read in progress
  // can continue.
  fseeko(mFile, 0, SEEK_END);
  const auto size = static_cast<uint32_t>(ftello(mFile));
  mPosition = size;
  fseeko(mFile, position, SEEK_SET);
  return size;
}

uint32_t cFile::tell() {
  if (mFile == nullptr) return 0;
  mPosition = static_cast<uint32_t>(ftello(mFile));
  return mPosition;
}

int cFile::seek(int32_t offset, int origin) {
  if (mFile == nullptr) return 0;
  fseeko(mFile, offset, origin);
  mPosition = static_cast<uint32_t>(offset);
  return 1;
}

int cFile::seekTo(uint32_t offset) {
  if (mFile == nullptr) return 0;
  fseeko(mFile, static_cast<off_t>(offset), SEEK_SET);
  mPosition = offset;
  return 1;
}

uint32_t cFile::read(void* buffer, uint32_t count) {
  if (mFile == nullptr) return 0;
  const auto done = static_cast<uint32_t>(std::fread(buffer, 1, count, mFile));
  mPosition += done;
  mByteCount += done;
  return done;
}

uint32_t cFile::write(const void* buffer, uint32_t count) {
  if (mFile == nullptr) return 0;
  mByteCount += count;
  return static_cast<uint32_t>(std::fwrite(buffer, 1, count, mFile));
}

int cFile::flush() {
  if (mFile != nullptr) std::fflush(mFile);
  return 0;
}

void cFile::close() {
  if (mFile != nullptr) std::fclose(mFile);
  mFile = nullptr;
  mPosition = 0;
  mByteCount = 0;
}

namespace {

// A write may take only part of the bytes: if 4 of 10 are taken, the next call sends 6 from offset
// 4. An interrupted call is repeated; a result of 0 counts as failure, which keeps the loop from
// spinning.
bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// Makes the rename itself durable; a folder that cannot be synced does not undo the replacement.
void syncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "/a/b.dat" gives "/a", "b.dat" gives "." and "/b.dat" gives "/", where the substring would be
  // empty.
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool replaceFile(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".tmp";
  const int fd = openRegularFile(temporary, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  // The bytes must be on disk before the rename, or a crash could leave the new name on incomplete
  // contents.
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  // close stands left of && so that it runs even after a failed write.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  syncFolderOf(path);
  return true;
}
