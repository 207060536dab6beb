#include "core/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/engine.h"
#include "core/text.h"

namespace {

// Case folding for name matching: ASCII, Latin-1 and the Latin Extended-A pairs (which hold the Turkish
// letters); dotted and dotless i both fold to 'i', as a Windows file system treats them alike.
wchar_t foldCase(wchar_t ch) {
  if (ch >= L'A' && ch <= L'Z') return ch + (L'a' - L'A');
  if (ch < 0x80) return ch;
  if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) return ch + 0x20;
  if (ch == 0x130 || ch == 0x131) return L'i';
  if (ch == 0x178) return 0xFF;  // Ÿ, whose small letter is in Latin-1
  if (ch == 0x138) return ch;    // ĸ has no capital
  if (ch >= 0x100 && ch <= 0x17F) {
    // Pairs are (even, odd) up to U+0137 and from U+014A; (odd, even) between.
    const bool oddUpper = (ch >= 0x139 && ch <= 0x148) || (ch >= 0x179 && ch <= 0x17E);
    if (oddUpper) return (ch % 2 == 1) ? ch + 1 : ch;
    return (ch % 2 == 0) ? ch + 1 : ch;
  }
  return ch;
}

bool sameName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  }
  return true;
}

bool pathExists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// The entry of directory whose name matches component without regard to case; empty when none does.
std::string findCaseInsensitive(const std::string& directory, const std::string& component) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return {};
  const std::wstring wanted = utf8ToWide(component);
  std::string match;
  while (const dirent* entry = readdir(dir)) {
    if (sameName(utf8ToWide(entry->d_name), wanted)) {
      match = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return match;
}

}  // namespace

std::string resolvePath(const std::wstring& clientPath) {
  std::string path = wideToUtf8(clientPath);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.empty() || pathExists(path)) return path;

  // Walk the components, keeping each exact name that exists and matching the others without case. Once a
  // component is missing altogether, the rest is taken as it stands.
  std::string resolved;
  size_t start = 0;
  if (path[0] == '/') {
    resolved = "/";
    start = 1;
  }
  bool searching = true;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    if (!component.empty()) {
      const std::string directory = resolved;
      if (searching && component != "." && component != ".." && !pathExists(directory + component)) {
        std::string match = findCaseInsensitive(directory, component);
        if (match.empty()) {
          searching = false;
        } else {
          component = match;
        }
      }
      resolved += component;
      if (end < path.size()) resolved += '/';
    }
    start = end + 1;
  }
  return resolved;
}

namespace {

bool isRegularFile(FILE* file) {
  struct stat info {};
  return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

FILE* openPath(const std::wstring& fullPath, const char* mode) {
  FILE* file = std::fopen(resolvePath(fullPath).c_str(), mode);
  if (file != nullptr && !isRegularFile(file)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

}  // namespace

cFile::~cFile() { close(); }

bool cFile::exists(const wchar_t* name) {
  mName = name;
  const std::wstring full = kEngine.mBasePath + mName;
  FILE* file = openPath(full, "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  mFullPath = full;
  return true;
}

bool cFile::openForRead(const wchar_t* name) {
  close();
  if (!exists(name)) return false;
  mFile = openPath(mFullPath, "rb");
  return mFile != nullptr;
}

bool cFile::create(const wchar_t* name) {
  close();
  mName = name;
  const std::wstring full = kEngine.mBasePath + mName;
  FILE* file = openPath(full, "wb");
  if (file == nullptr) return false;
  std::fclose(file);
  mFullPath = full;
  return true;
}

bool cFile::reopenForRead() {
  close();
  if (mFullPath.empty()) return false;
  mFile = openPath(mFullPath, "rb");
  return mFile != nullptr;
}

bool cFile::openForAppend(const wchar_t* name) {
  close();
  if (!exists(name)) return false;
  mFile = openPath(mFullPath, "ab");
  return mFile != nullptr;
}

bool cFile::openForWrite() {
  close();
  if (mFullPath.empty()) return false;
  mFile = openPath(mFullPath, "wb");
  return mFile != nullptr;
}

uint32_t cFile::getSize() {
  if (mFile == nullptr) return 0;
  const off_t position = ftello(mFile);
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
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool replaceFile(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  syncFolderOf(path);
  return true;
}
