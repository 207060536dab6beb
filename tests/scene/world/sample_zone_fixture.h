// The sample data set's zone 0 as the working folder of a test: a "base" folder whose entries are links to
// those of the set the build wrote, so the test's log lands in its own folder; the objects archive, the
// texture and light-map packs and the zone registry as the engine start leaves them.
#pragma once

#include <filesystem>

#include "core/pack_archive.h"
#include "graphics/texture_manager.h"
#include "tests/scene/world/world_fixture.h"

namespace world_test {

class SampleZoneTest : public WorldTest {
 protected:
  void SetUp() override {
    const std::filesystem::path sample = std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base";
    ASSERT_TRUE(std::filesystem::exists(sample / "zone00.bin")) << "the build writes the sample data set";
    for (const auto& entry : std::filesystem::directory_iterator(sample))
      std::filesystem::create_symlink(entry.path(), mDir.path() / "base" / entry.path().filename());
    WorldTest::SetUp();
    kGame.mPrefs.mTextureDetail = 0;
    kGame.mPrefs.mLightmapDetail = 0;
    ASSERT_TRUE(kPackArchive.openObjects());
    kTextureManager.start();
    kGame.registerZones();
  }

  void TearDown() override {
    // The loader stops and the device copies go before the device does.
    kTextureManager.stop();
    WorldTest::TearDown();
    kPackArchive.clear();
  }
};

}  // namespace world_test
