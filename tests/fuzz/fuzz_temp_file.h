// A temporary file for fuzz targets whose reader takes a path: each input is written to it before the read.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

class cFuzzTempFile {
 public:
  explicit cFuzzTempFile(const char* suffix) {
    std::string pattern = "/tmp/zenthara-fuzz-XXXXXX" + std::string(suffix);
    const int handle = mkstemps(pattern.data(), static_cast<int>(std::string(suffix).size()));
    if (handle >= 0) ::close(handle);
    mPath = pattern;
  }
  ~cFuzzTempFile() { std::remove(mPath.c_str()); }

  // Replaces the file's contents; false when it cannot be written.
  bool write(const uint8_t* data, size_t size) const {
    FILE* file = std::fopen(mPath.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
  }
  const std::string& path() const { return mPath; }

 private:
  std::string mPath;
};
