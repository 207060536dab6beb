// The file object over buffered C files. Every name is taken relative to the data folder
// (cEngine::mBasePath) and mapped to a POSIX path (platform/files/client_path.h); a name that leaves the data
// folder is refused, and so is anything there that is no regular file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

// The POSIX path of a name inside a data folder (resolvePathInside): names from data files and from the
// server go through here. A name that leaves the folder gives nothing and a log line.
std::optional<std::string> dataFilePath(const std::wstring& folder, const std::wstring& name);

class cFile {
 public:
  cFile() = default;
  ~cFile();
  cFile(const cFile&) = delete;
  cFile& operator=(const cFile&) = delete;

  bool exists(const wchar_t* name);
  bool openForRead(const wchar_t* name);
  bool create(const wchar_t* name);
  bool reopenForRead();
  bool openForAppend(const wchar_t* name);
  bool openForWrite();
  uint32_t getSize();
  uint32_t tell();
  int seek(int32_t offset, int origin);
  int seekTo(uint32_t offset);
  uint32_t read(void* buffer, uint32_t count);
  uint32_t write(const void* buffer, uint32_t count);
  int flush();
  void close();

  bool isOpen() const { return mFile != nullptr; }
  const std::wstring& fullPath() const { return mFullPath; }

 private:
  // Opens and closes the named file in the data folder with an fopen mode; on success the name becomes the
  // file's own (full and mapped path).
  bool openNamed(const wchar_t* name, const char* mode);

  std::wstring mFullPath;
  std::string mMappedPath;  // mFullPath as a POSIX path
  std::wstring mName;
  FILE* mFile = nullptr;
  uint32_t mPosition = 0;
  uint32_t mByteCount = 0;
};

// Replaces the file at a POSIX path with bytes: they go to a temporary file beside it, reach the disk, and
// only then take the old file's place, so a crash or a full disk leaves the old file whole. False (the old
// file untouched, no temporary file left) when any step fails.
bool replaceFile(const std::string& path, const std::string& bytes);
