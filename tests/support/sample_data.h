// The sample data set the build writes, linked into a test's working folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

// Links every entry of the set's base folder into folder/base; entries already there (such as the shaders)
// stay. Fails when the set lacks the file a suite needs, which means the build has not written it.
inline testing::AssertionResult linkSampleData(const std::filesystem::path& folder,
                                               const char* needed = "objects.dat") {
  const std::filesystem::path sample = std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base";
  if (!std::filesystem::exists(sample / needed))
    return testing::AssertionFailure()
           << (sample / needed) << " is missing: the build writes the sample data set";
  const std::filesystem::path base = folder / "base";
  std::filesystem::create_directories(base);
  for (const auto& entry : std::filesystem::directory_iterator(sample)) {
    const std::filesystem::path link = base / entry.path().filename();
    if (!std::filesystem::exists(link)) std::filesystem::create_symlink(entry.path(), link);
  }
  return testing::AssertionSuccess();
}
