// The pack archive index: maps the lower-cased wide key of every archived file to its archive and range.
// An archive (".dat") holds a 6-byte header and then, depth first, for every directory a 68-byte record
// {name[64], u16 subdirectory count, u16 file count}, its 136-byte file records {name[128], u32 offset,
// u32 size} and its subdirectories' blocks; the file bytes are stored as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/files/file_io.h"

struct cArchiveEntry {
  int mHandle = -1;  // the archive's file descriptor, shared by all its entries; read it with readFileAt
  uint32_t mOffset = 0;
  uint32_t mSize = 0;
};

class cPackArchive {
 public:
  cPackArchive() = default;
  ~cPackArchive();
  cPackArchive(const cPackArchive&) = delete;
  cPackArchive& operator=(const cPackArchive&) = delete;

  // What indexing does with a file record whose range runs past the end of its archive.
  enum class eRanges { kKept, kSkipped };

  // Opens and indexes one archive (a path relative to the working folder); failures are logged. The archive
  // stays open for the life of the index. Skipped records are counted in one warning.
  void open(const std::wstring& path, eRanges ranges = eRanges::kKept);
  bool openObjects();
  // Closes every archive and forgets its entries.
  void clear();

  // The entry of a key ("base\\objects\\maps\\zone01.adf", lower-cased with lowerPackKey), or null.
  const cArchiveEntry* find(const std::wstring& key) const;
  const std::map<std::wstring, cArchiveEntry>& entries() const { return mEntries; }

 private:
  class cReader;
  void readDirectory(const std::string& prefix, cReader& reader, int depth);

  std::map<std::wstring, int> mArchives;
  std::map<std::wstring, cArchiveEntry> mEntries;
};

extern cPackArchive kPackArchive;

// Lower-cases the ASCII letters only, as every pack index key is built and looked up: the keys of the
// archives and the lookups of the game pack and texture readers must agree whatever the locale.
void lowerPackKey(std::wstring& key);
