/*
 * Opens a pack, reads its header and entry table at once, and then reads and unpacks one block per
 * loadNextEntry call. Loose files and archive members share the same path after opening: readTable
 * receives a descriptor and a byte range, and the read offset moves through that range in table
 * order. Blocks land in two global buffers, so an entry's bytes must be used or copied before
 * another load from any pack. Damaged files are logged and yield fewer entries instead of failing
 * to open.
 */
#include "core/pack_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <new>

#include "core/arithmetic_decoder.h"
#include "core/file.h"
#include "core/little_endian.h"
#include "core/pack_archive.h"
#include "core/platform.h"
#include "core/text.h"
#include "platform/files/client_path.h"
#include "platform/files/file_io.h"
#include "platform/window/message_box.h"

namespace {

constexpr uint32_t kHeaderSize = 24;
constexpr uint32_t kEntrySize = 32;

uint8_t* allocateShared(size_t size) { return new (std::align_val_t(16)) uint8_t[size]; }

void showLimitBox(const char* text) { MessageBoxW(nullptr, toWide(text).c_str(), L"ERROR", MB_OK); }

}  // namespace

// Both limits are exclusive: the largest block that fits is 2097151 bytes, and the largest
// compressed entry unpacks to 8388507, since 8388508 + 100 reaches the buffer size.
ePackEntryLimit packEntryLimit(uint32_t blockSize, uint32_t realSize, bool compressed) {
  if (blockSize >= kPackReadBufferSize) return ePackEntryLimit::kBlockTooLarge;
  // Computed in 64 bits: a realSize near 4 GB must not wrap past the limit.
  if (compressed && uint64_t{realSize} + kPackInflateMargin >= kPackInflateBufferSize)
    return ePackEntryLimit::kUnpackedTooLarge;
  return ePackEntryLimit::kFits;
}

// The null tests make later packs reuse the first one's buffers. They take no lock, so packs must
// not be created or loaded on several threads at once.
cPackFile::cPackFile() {
  if (gPackReadBuffer == nullptr) gPackReadBuffer = allocateShared(kPackReadBufferSize);
  if (gPackInflateBuffer == nullptr) gPackInflateBuffer = allocateShared(kPackInflateBufferSize);
}

cPackFile::~cPackFile() { releaseEntries(); }

bool cPackFile::open(const std::wstring& name) {
  releaseEntries();
  const std::optional<std::string> loose = dataFilePath(L"base\\", name);
  if (!loose) return false;
  // A loose file is used in preference to the archive's copy.
  if (openLoose(*loose, L"base\\" + name)) return true;
  // Archive keys are stored in lower case, so the lookup key needs the same folding or a name with
  // capitals would not be found.
  std::wstring key = L"base\\" + name;
  lowerPackKey(key);
  const cArchiveEntry* member = kPackArchive.find(key);
  if (member == nullptr) return false;
  // The member's recorded size may run past its archive: only the bytes there bound the table and blocks.
  struct stat info {};
  // A failed fstat gives 0, which leaves an empty range below, and the pack opens without entries.
  const uint64_t archiveEnd = fstat(member->mHandle, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
  const uint64_t start = member->mOffset;
  // The max keeps end from falling below start, which would wrap the unsigned end - start in
  // readTable. With start 1000 and size 500, an archive of 1200 bytes gives end 1200, and one of
  // 800 bytes gives end 1000, an empty range.
  const uint64_t end = std::min(start + member->mSize, std::max(start, archiveEnd));
  return readTable(member->mHandle, start, end, kSourceArchive, name);
}

bool cPackFile::openFile(const std::wstring& path) { return openLoose(resolvePath(path), path); }

bool cPackFile::openLoose(const std::string& posixPath, const std::wstring& name) {
  releaseEntries();
  const int handle = openRegularFile(posixPath, O_RDONLY);
  if (handle < 0) return false;
  struct stat info {};
  // mHandle is not set yet, so releaseEntries could not close this descriptor later.
  if (fstat(handle, &info) != 0) {
    ::close(handle);
    return false;
  }
  posix_fadvise(handle, 0, 0, POSIX_FADV_SEQUENTIAL);
  return readTable(handle, 0, static_cast<uint64_t>(info.st_size), kSourceLoose, name);
}

// Returns true even for a missing header or an unreadable table; the pack then has no entries and
// the first loadNextEntry returns false. Requires end >= start.
bool cPackFile::readTable(int handle, uint64_t start, uint64_t end, int source, const std::wstring& name) {
  mHandle = handle;
  mSource = source;
  mName = toNarrow(name);
  mEnd = end;
  mNextEntry = 0;

  uint8_t header[kHeaderSize];
  if (end - start < kHeaderSize || readFileAt(handle, start, header, kHeaderSize) != kHeaderSize) {
    cThisPlatform::log(kLogWarning, "Uyarı: '%s' dosyasının başlığı eksik", mName.c_str());
    mReadOffset = end;
    return true;
  }
  mHeader = cPackHeader{readU32(header),      readU32(header + 4),  readU32(header + 8),
                        readU32(header + 12), readU32(header + 16), readU32(header + 20)};

  // The count is bounded by the bytes present, so a corrupt count cannot make a huge table.
  const uint64_t room = (end - start - kHeaderSize) / kEntrySize;
  uint32_t count = mHeader.entryCount;
  // A 200-byte range has room for (200 - 24) / 32 = 5 entries, so a declared count of 10 is cut to
  // 5.
  if (count > room) {
    cThisPlatform::log(kLogWarning, "Uyarı: '%s' dosyasında %u girdi yazılı, %u girdinin yeri var",
                       mName.c_str(), count, static_cast<uint32_t>(room));
    count = static_cast<uint32_t>(room);
  }
  std::vector<uint8_t> table(size_t{count} * kEntrySize);
  const uint64_t tableStart = start + kHeaderSize;
  if (readFileAt(handle, tableStart, table.data(), table.size()) != table.size()) {
    cThisPlatform::log(kLogWarning, "Uyarı: '%s' dosyasının girdi tablosu okunamadı", mName.c_str());
    count = 0;
  }
  mEntries.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* record = table.data() + size_t{i} * kEntrySize;
    cPackEntry& entry = mEntries[i];
    entry.tag = readU32(record);
    entry.objectId = readU32(record + 4);
    entry.blockSize = readU32(record + 8);
    entry.realSize = readU32(record + 12);
    entry.compressed = readU32(record + 16);
    entry.param20 = readU32(record + 20);
    entry.stored24 = readU32(record + 24);
    entry.param28 = readU32(record + 28);
  }
  // The blocks follow the table as declared; when it was cut, they lie beyond the end and are not read.
  mReadOffset = tableStart + uint64_t{mHeader.entryCount} * kEntrySize;
  return true;
}

bool cPackFile::loadNextEntry(cPackEntry& entry, uint32_t& size) {
  if (mNextEntry >= mEntries.size()) return false;
  const uint32_t index = mNextEntry++;
  // The caller gets a copy; the sizes and data pointer changed below leave the table's own entry
  // as stored.
  entry = mEntries[index];
  entry.data = gPackReadBuffer;

  switch (packEntryLimit(entry.blockSize, entry.realSize, entry.compressed != 0)) {
    case ePackEntryLimit::kBlockTooLarge:
      showLimitBox("ERROR cPackFile, if ( entryToLoad.blockSize >= compressed_size )");
      return false;
    case ePackEntryLimit::kUnpackedTooLarge:
      showLimitBox("ERROR cPackFile, if ( entryToLoad.realSize >= uncompressed_size )");
      return false;
    case ePackEntryLimit::kFits: break;
  }

  // Tests the offset first because mEnd - mReadOffset would wrap when a cut table has put the
  // blocks beyond the end.
  const uint64_t available = mReadOffset < mEnd ? mEnd - mReadOffset : 0;
  const uint32_t wanted = entry.blockSize;
  const size_t got = wanted <= available ? readFileAt(mHandle, mReadOffset, gPackReadBuffer, wanted) : 0;
  if (got != wanted) {
    cThisPlatform::log(kLogWarning, "Uyarı: '%s' dosyasının %u. girdisi eksik", mName.c_str(), index);
    // Later blocks lie behind the missing one, so the table is marked as finished and further
    // calls return false too.
    mNextEntry = static_cast<uint32_t>(mEntries.size());
    return false;
  }
  // Advances by the stored size before unpacking, so a block that fails to inflate does not shift
  // the next one.
  mReadOffset += wanted;

  if (entry.compressed != 0) {
    if (mHeader.compression == kPackCompressionZlib) {
      // Goes in as the room zlib may fill and comes out as the bytes written, which can be fewer
      // than realSize.
      uLongf inflated = entry.realSize;
      if (uncompress(gPackInflateBuffer, &inflated, gPackReadBuffer, entry.blockSize) != Z_OK) {
        cThisPlatform::log(kLogWarning, "Can't decode with zlib.");
        entry.failed = true;
        entry.data = nullptr;
        entry.blockSize = 0;
        size = 0;
        // Returns true so that the caller can skip this entry and go on with the next.
        return true;
      }
      entry.blockSize = static_cast<uint32_t>(inflated);
    } else {
      kArithmeticDecoder.decode(gPackReadBuffer, entry.blockSize, gPackInflateBuffer, entry.realSize);
      entry.blockSize = entry.realSize;
    }
    entry.data = gPackInflateBuffer;
  }
  size = entry.blockSize;
  return true;
}

// Only a loose file's descriptor is closed; an archive's is shared by its other members and
// belongs to the archive index. Resetting the handle and source makes a repeated call harmless, as
// when open and openLoose both call this.
void cPackFile::releaseEntries() {
  mEntries.clear();
  mEntries.shrink_to_fit();
  mNextEntry = 0;
  if (mSource == kSourceLoose && mHandle >= 0) ::close(mHandle);
  mHandle = -1;
  mSource = kSourceNone;
}
