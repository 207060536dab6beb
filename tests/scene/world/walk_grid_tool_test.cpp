// The editor's walk-grid tool over the sample zone's walk mesh (16.7 million probes on real ODE) gives back
// the grids the data generator derived from its layout by the same rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/scene/world/sample_zone_fixture.h"

namespace world_test {
namespace {

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(SampleZoneTest, TheWalkGridToolReproducesTheZonesGrids) {
  kGame.enterZone(0);
  ASSERT_NE(kPhysics.mWalkMesh, nullptr);
  // The tool writes the current zone's files: in this folder, not through the links to the sample set.
  for (const char* name : {"zone00.bin", "zone00_height.bin"})
    std::filesystem::remove(mDir.path() / "base" / name);
  kSceneManager.mZoneMap->generate();

  const std::filesystem::path sample = std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base";
  const std::string mask = mDir.read("base/zone00.bin"), expectedMask = readAll(sample / "zone00.bin");
  ASSERT_EQ(mask.size(), expectedMask.size());
  size_t walkable = 0, differing = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    walkable += mask[i] != 0;
    differing += mask[i] != expectedMask[i];
  }
  EXPECT_GT(walkable, 50000u);
  EXPECT_EQ(differing, 0u);

  const std::string heights = mDir.read("base/zone00_height.bin"),
                    expected = readAll(sample / "zone00_height.bin");
  ASSERT_EQ(heights.size(), expected.size());
  float worst = 0.0f;
  for (size_t i = 0; i < heights.size(); i += 4) {
    float a, b;
    std::memcpy(&a, heights.data() + i, 4);
    std::memcpy(&b, expected.data() + i, 4);
    worst = std::max(worst, std::fabs(a - b));
  }
  EXPECT_LT(worst, 1e-3f);
}

}  // namespace
}  // namespace world_test
