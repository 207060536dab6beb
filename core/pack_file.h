// Game pack files (".adf"): a 24-byte header, a table of 32-byte entries and the entries' blocks back to
// back in table order, each block stored raw, zlib-compressed or arithmetic-coded (one kind per file). A
// pack is read loose from the data folder or from inside the objects archive; its entries are handed out one
// at a time, unpacked into buffers shared by every pack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct cPackHeader {
  uint32_t reserved0 = 0;
  uint32_t entryCount = 0;
  uint32_t reserved8 = 0;
  uint32_t compression = 0;  // kPackCompressionZlib, or any other value for the arithmetic coding
  uint32_t reserved16 = 0;
  uint32_t reserved20 = 0;
};

inline constexpr uint32_t kPackCompressionZlib = 0xFF;

struct cPackEntry {
  uint32_t tag = 0;        // four characters in file order as a little-endian word: 'vert' is 0x74726576
  uint32_t objectId = 0;   // the node id of 'qkey' and 'wmap' chunks
  uint32_t blockSize = 0;  // stored bytes; after loading, the bytes that data holds
  uint32_t realSize = 0;   // bytes after unpacking
  uint32_t compressed = 0;
  uint32_t param20 = 0;   // the words at offsets 20 and 28, for the chunk readers
  uint32_t stored24 = 0;  // the word at offset 24 as stored; the loaded entry points at data instead
  uint32_t param28 = 0;
  // Valid until the next entry is loaded from any pack.
  const uint8_t* data = nullptr;
  // A block that could not be unpacked: data is null and the size 0, so no chunk reader sees its bytes.
  bool failed = false;
};

inline constexpr uint32_t kPackReadBufferSize = 2097152;
inline constexpr uint32_t kPackInflateBufferSize = 8388608;
// Room the unpacking limit keeps free at the end of the inflate buffer.
inline constexpr uint32_t kPackInflateMargin = 100;

// The limits of the shared buffers that loadNextEntry checks an entry against, in this order. An entry over
// either ends the reading of its pack.
enum class ePackEntryLimit { kFits, kBlockTooLarge, kUnpackedTooLarge };
ePackEntryLimit packEntryLimit(uint32_t blockSize, uint32_t realSize, bool compressed);

// Allocated 16-byte aligned by the first cPackFile and kept until the process ends.
extern uint8_t* gPackReadBuffer;
extern uint8_t* gPackInflateBuffer;

class cPackFile {
 public:
  enum : int { kSourceNone = 0, kSourceLoose = 1, kSourceArchive = 2 };

  cPackFile();
  ~cPackFile();
  cPackFile(const cPackFile&) = delete;
  cPackFile& operator=(const cPackFile&) = delete;

  // A name relative to the data folder ("objects\\maps\\zone01.adf"): the loose file "base\\" + name when it
  // exists, else the member of the objects archive. False when neither exists, or when the name leaves the
  // data folder (logged).
  bool open(const std::wstring& name);
  // A loose pack file at a path relative to the working folder.
  bool openFile(const std::wstring& path);

  // The next entry, unpacked; size is the number of bytes at entry.data. False at the end of the table, at
  // a block too large for the shared buffers (with a message box), or at a block cut short.
  bool loadNextEntry(cPackEntry& entry, uint32_t& size);
  // Frees the entry table and closes a loose file.
  void releaseEntries();

  uint32_t entryCount() const { return static_cast<uint32_t>(mEntries.size()); }
  const std::vector<cPackEntry>& entries() const { return mEntries; }
  const cPackHeader& header() const { return mHeader; }
  int source() const { return mSource; }

 private:
  // The loose file at a POSIX path, named in messages by its client path.
  bool openLoose(const std::string& posixPath, const std::wstring& name);
  bool readTable(int handle, uint64_t start, uint64_t end, int source, const std::wstring& name);

  cPackHeader mHeader;
  int mHandle = -1;  // owned only for a loose file; archive members share the archive's descriptor
  std::vector<cPackEntry> mEntries;
  uint32_t mNextEntry = 0;
  int mSource = kSourceNone;
  // Each pack keeps its own read position, so a pack opened by a command handler during the loading pump
  // cannot move another load's position in the shared archive.
  uint64_t mReadOffset = 0;
  uint64_t mEnd = 0;
  std::string mName;
};
