// A fresh temporary folder as the working folder of one test, because the log and cFile work relative to
// the working folder. The folder (with a "base" folder inside unless asked otherwise) is removed and the
// previous working folder restored when the object goes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

class cTempWorkingDir {
 public:
  explicit cTempWorkingDir(bool withBaseFolder = true) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zenthara-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
    mPrevious = std::filesystem::current_path();
    std::filesystem::current_path(mPath);
    if (withBaseFolder) std::filesystem::create_directory(mPath / "base");
  }
  ~cTempWorkingDir() {
    std::error_code ignored;
    std::filesystem::current_path(mPrevious, ignored);
    std::filesystem::remove_all(mPath, ignored);
  }
  cTempWorkingDir(const cTempWorkingDir&) = delete;
  cTempWorkingDir& operator=(const cTempWorkingDir&) = delete;

  const std::filesystem::path& path() const { return mPath; }

  // Whole file contents by a path relative to the folder; empty when it cannot be read.
  std::string read(const std::string& relative) const {
    std::ifstream in(mPath / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Writes a file (and its folders) by a path relative to the folder.
  void write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path file = mPath / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  bool exists(const std::string& relative) const { return std::filesystem::exists(mPath / relative); }

 private:
  std::filesystem::path mPath;
  std::filesystem::path mPrevious;
};

// A test fixture working in its own temporary folder.
class cTempDirTest : public ::testing::Test {
 protected:
  cTempWorkingDir mDir;
};
