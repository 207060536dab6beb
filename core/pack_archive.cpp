#include "core/pack_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "core/little_endian.h"
#include "core/platform.h"
#include "core/text.h"
#include "platform/files/client_path.h"
#include "platform/files/file_io.h"

namespace {

constexpr size_t kHeaderSize = 6;
constexpr size_t kDirectoryNameSize = 64;
constexpr size_t kDirectoryRecordSize = kDirectoryNameSize + 4;
constexpr size_t kFileNameSize = 128;
constexpr size_t kFileRecordSize = kFileNameSize + 8;
// Deeper trees than any real archive holds; the bound keeps a corrupt archive from recursing without end.
constexpr int kMaxDirectoryDepth = 32;

// A name field is NUL-terminated, but a corrupt record may fill it completely.
std::string fieldText(const uint8_t* field, size_t size) {
  const char* text = reinterpret_cast<const char*>(field);
  return std::string(text, strnlen(text, size));
}

}  // namespace

// Reads the archive front to back through a buffer, so indexing a large directory costs few system calls,
// and keeps what the walk met on the way.
class cPackArchive::cReader {
 public:
  cReader(int handle, uint64_t rangeLimit)
      : mHandle(handle), mRangeLimit(rangeLimit), mBuffer(new uint8_t[kBufferSize]) {}

  // True when all count bytes arrived. The first short read ends the walk: the records that follow are not
  // there, however many the directories announce.
  bool read(uint8_t* out, size_t count) {
    if (mStopped) return false;
    while (count > 0) {
      if (mStart == mEnd) {
        mStart = 0;
        mEnd = readFileAt(mHandle, mFileOffset, mBuffer.get(), kBufferSize);
        mFileOffset += mEnd;
        if (mEnd == 0) {
          mStopped = mShortRead = true;
          return false;
        }
      }
      const size_t take = count < mEnd - mStart ? count : mEnd - mStart;
      std::memcpy(out, mBuffer.get() + mStart, take);
      mStart += take;
      out += take;
      count -= take;
    }
    return true;
  }

  // Ends the walk: every later read fails.
  void stop() { mStopped = true; }
  bool stopped() const { return mStopped; }
  bool endedShort() const { return mShortRead; }
  int handle() const { return mHandle; }

  // Ranges past the limit are counted, and the first one's key kept.
  bool holds(uint32_t offset, uint32_t size) const { return uint64_t{offset} + size <= mRangeLimit; }
  void skip(const std::string& key) {
    if (mSkipped++ == 0) mFirstSkipped = key;
  }
  uint32_t skipped() const { return mSkipped; }
  const std::string& firstSkipped() const { return mFirstSkipped; }

 private:
  static constexpr size_t kBufferSize = 64 * 1024;
  int mHandle;
  uint64_t mRangeLimit;
  std::unique_ptr<uint8_t[]> mBuffer;
  uint64_t mFileOffset = 0;
  size_t mStart = 0;
  size_t mEnd = 0;
  bool mStopped = false;
  bool mShortRead = false;
  uint32_t mSkipped = 0;
  std::string mFirstSkipped;
};

void lowerPackKey(std::wstring& key) {
  for (wchar_t& c : key)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
}

cPackArchive::~cPackArchive() { clear(); }

void cPackArchive::clear() {
  for (const auto& [path, handle] : mArchives) ::close(handle);
  mArchives.clear();
  mEntries.clear();
}

bool cPackArchive::openObjects() {
  open(L"base\\objects.dat");
  return true;
}

void cPackArchive::open(const std::wstring& path, eRanges ranges) {
  if (mArchives.count(path) != 0) return;  // indexed already
  const int handle = openRegularFile(resolvePath(path), O_RDONLY);
  if (handle < 0) {
    cThisPlatform::log(kLogError, "Can't open texture pack file '%s'", toNarrow(path).c_str());
    return;
  }
  posix_fadvise(handle, 0, 0, POSIX_FADV_RANDOM);
  mArchives[path] = handle;
  uint64_t limit = UINT64_MAX;
  if (ranges == eRanges::kSkipped) {
    struct stat info {};
    limit = fstat(handle, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
  }

  cReader reader(handle, limit);
  uint8_t header[kHeaderSize];
  if (reader.read(header, sizeof header)) readDirectory("base\\", reader, 0);
  const std::string name = toNarrow(path);
  if (reader.endedShort())
    cThisPlatform::log(kLogWarning, "Uyarı: '%s' arşivinin dizini eksik, okuma orada bitti", name.c_str());
  if (reader.skipped() != 0)
    cThisPlatform::log(kLogWarning,
                       "Uyarı: '%s' arşivinde %u dosyanın yeri arşivin dışında, atlandı (ilki '%s')",
                       name.c_str(), reader.skipped(), reader.firstSkipped().c_str());
}

void cPackArchive::readDirectory(const std::string& parentPrefix, cReader& reader, int depth) {
  uint8_t record[kFileRecordSize];
  if (!reader.read(record, kDirectoryRecordSize)) return;
  const std::string prefix = parentPrefix + fieldText(record, kDirectoryNameSize) + "\\";
  const uint16_t subdirectoryCount = readU16(record + kDirectoryNameSize);
  const uint16_t fileCount = readU16(record + kDirectoryNameSize + 2);

  for (uint32_t i = 0; i < fileCount; ++i) {
    if (!reader.read(record, kFileRecordSize)) return;
    const std::string name = prefix + fieldText(record, kFileNameSize);
    const uint32_t offset = readU32(record + kFileNameSize), size = readU32(record + kFileNameSize + 4);
    if (!reader.holds(offset, size)) {
      reader.skip(name);
      continue;
    }
    std::wstring key = toWide(name);
    lowerPackKey(key);
    mEntries[key] = cArchiveEntry{reader.handle(), offset, size};
  }
  if (subdirectoryCount > 0 && depth + 1 >= kMaxDirectoryDepth) {
    cThisPlatform::log(kLogWarning, "Uyarı: arşivde '%s' altındaki klasörler çok derin, okunmadı",
                       prefix.c_str());
    reader.stop();  // the records that follow belong to the skipped blocks
    return;
  }
  for (uint32_t i = 0; i < subdirectoryCount && !reader.stopped(); ++i)
    readDirectory(prefix, reader, depth + 1);
}

const cArchiveEntry* cPackArchive::find(const std::wstring& key) const {
  const auto it = mEntries.find(key);
  return it == mEntries.end() ? nullptr : &it->second;
}
