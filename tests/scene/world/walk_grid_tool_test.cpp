// The editor's walk-grid tool over the sample zone's walk mesh (16.7 million probes on real ODE) gives back
// the grids the data generator derived from its layout by the same rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/game.h"
#include "tests/scene/world/sample_zone_fixture.h"

namespace world_test {
namespace {

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Both sample zones: the grids the data tool works out from its layout are the ones the client's own tool
// derives from the zone's walk mesh.
TEST_F(SampleZoneTest, TheWalkGridToolReproducesTheZonesGrids) {
  const struct {
    int zone;
    const char* mask;
    const char* heights;
    size_t walkable;  // at least
  } kZones[] = {{0, "zone00.bin", "zone00_height.bin", 50000}, {1, "zone01.bin", "zone01_height.bin", 3000}};
  const std::filesystem::path sample = std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base";
  for (const auto& zone : kZones) {
    SCOPED_TRACE(zone.mask);
    kGame.enterZone(zone.zone);
    ASSERT_NE(kPhysics.mWalkMesh, nullptr);
    // The tool writes the current zone's files: in this folder, not through the links to the sample set.
    for (const char* name : {zone.mask, zone.heights}) std::filesystem::remove(mDir.path() / "base" / name);
    kSceneManager.mZoneMap->generate();

    const std::string mask = mDir.read(std::string("base/") + zone.mask),
                      expectedMask = readAll(sample / zone.mask);
    ASSERT_EQ(mask.size(), expectedMask.size());
    size_t walkable = 0, differing = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
      walkable += mask[i] != 0;
      differing += mask[i] != expectedMask[i];
    }
    EXPECT_GT(walkable, zone.walkable);
    EXPECT_EQ(differing, 0u);

    const std::string heights = mDir.read(std::string("base/") + zone.heights),
                      expected = readAll(sample / zone.heights);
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
}

}  // namespace
}  // namespace world_test
