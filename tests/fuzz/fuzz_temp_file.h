// Temporary files for fuzz targets whose reader takes a path: each input is written to one before the read.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Writes bytes as the whole file at path; false when it cannot be written.
inline bool writeFuzzInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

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
  bool write(const uint8_t* data, size_t size) const { return writeFuzzInput(mPath, data, size); }
  const std::string& path() const { return mPath; }

 private:
  std::string mPath;
};

// Corpus folders, artefact prefixes and other paths on libFuzzer's command line made absolute, so they
// still name the same places once the first input has changed the working folder.
inline void absoluteFuzzerPaths(int* argc, char*** argv) {
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  texts.assign(*argv, *argv + *argc);
  bool artefacts = false;
  for (size_t i = 1; i < texts.size(); ++i) {
    std::string& text = texts[i];
    const size_t equals = text.find('=');
    if (text.starts_with("-artifact_prefix=")) artefacts = true;
    const bool pathFlag = text.starts_with("-artifact_prefix=") ||
                          text.starts_with("-exact_artifact_path=") || text.starts_with("-dict=");
    if (pathFlag && equals + 1 < text.size() && text[equals + 1] != '/')
      text = text.substr(0, equals + 1) + std::filesystem::absolute(text.substr(equals + 1)).string();
    else if (!text.starts_with("-") && !text.empty())
      text = std::filesystem::absolute(text).string();
  }
  // Without a prefix a crash's input would land in the working folder that goes at the end.
  if (!artefacts) texts.push_back("-artifact_prefix=" + std::filesystem::current_path().string() + "/");
  pointers.clear();
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(texts.size());
  *argv = pointers.data();
}

// A temporary working folder with a "base" folder, for readers that open the client's relative paths; the
// previous working folder comes back and the folder goes when the object does. A target that makes one
// passes its command line through absoluteFuzzerPaths in LLVMFuzzerInitialize.
class cFuzzWorkingFolder {
 public:
  cFuzzWorkingFolder() {
    std::string pattern = "/tmp/zenthara-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    mPath = pattern;
    std::error_code ignored;
    mPrevious = std::filesystem::current_path(ignored);
    std::filesystem::current_path(mPath, ignored);
    std::filesystem::create_directory(mPath / "base", ignored);
  }
  ~cFuzzWorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(mPrevious, ignored);
    if (!mPath.empty()) std::filesystem::remove_all(mPath, ignored);
  }
  cFuzzWorkingFolder(const cFuzzWorkingFolder&) = delete;
  cFuzzWorkingFolder& operator=(const cFuzzWorkingFolder&) = delete;

 private:
  std::filesystem::path mPath;
  std::filesystem::path mPrevious;
};
