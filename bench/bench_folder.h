// A benchmark's working folder: a fresh temporary folder, entered by enter(). Its destructor goes back to
// where the process was and removes the folder, so an owner keeps it as its first member: the folder then
// outlives the owner's own clean-up, which may still read or write in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

class cBenchFolder {
 public:
  // tag, when given, names the folder: zenthara-bench-TAG-XXXXXX.
  explicit cBenchFolder(const char* tag = nullptr) : mPrevious(std::filesystem::current_path()) {
    const std::string name = std::string("zenthara-bench-") + (tag ? std::string(tag) + "-" : "") + "XXXXXX";
    std::string pattern = (std::filesystem::temp_directory_path() / name).string();
    mPath = mkdtemp(pattern.data());
  }
  ~cBenchFolder() {
    std::filesystem::current_path(mPrevious);
    std::filesystem::remove_all(mPath);
  }
  cBenchFolder(const cBenchFolder&) = delete;
  cBenchFolder& operator=(const cBenchFolder&) = delete;

  void enter() const { std::filesystem::current_path(mPath); }
  const std::filesystem::path& path() const { return mPath; }

 private:
  std::filesystem::path mPrevious;
  std::filesystem::path mPath;
};
