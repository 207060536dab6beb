// The sample data set carries the renderer's shader sources as they are written in data/shaders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SampleShaders, EveryShaderSourceIsInTheDataSetByteForByte) {
  const std::filesystem::path sources = std::filesystem::path(ZENTHARA_SOURCE_DIR) / "data" / "shaders";
  const std::filesystem::path packed = std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base" / "shaders";
  size_t count = 0;
  for (const auto& file : std::filesystem::directory_iterator(sources)) {
    SCOPED_TRACE(file.path().filename().string());
    const std::filesystem::path copy = packed / file.path().filename();
    ASSERT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(contents(copy), contents(file.path()));
    ++count;
  }
  // 16 vertex and 15 pixel shaders, and the six variants below shader model 2.0.
  EXPECT_EQ(count, 37u);
  EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(packed),
                                              std::filesystem::directory_iterator())),
            count);
}

}  // namespace
