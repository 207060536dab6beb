// The zone change through cGame::enterZone over small packs: the packs in the registry's order, the scene
// emptied between zones, the zone's files and lighting constants, the light maps near the camera, and a zone
// change asked for from inside another one's loading pump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "graphics/graphics_hardware.h"
#include "tests/scene/world/pack_fixture.h"

namespace world_test {
namespace {

class ZoneEntryTest : public PackTest {
 protected:
  void SetUp() override {
    PackTest::SetUp();
    kGame.registerZones();
    kGraphicsHardware.mDebugTrace = 1;
    kSceneManager.mCamera.mCameraPosition = {0.0f, 0.0f, 0.0f};
  }
  void TearDown() override {
    kGraphicsHardware.mDebugTrace = 0;
    PackTest::TearDown();
  }

  // A pack with one model of that name placed at x (scene units).
  void writeModelPack(const std::string& file, const std::string& name, float x = 0.0f) {
    pc::cKey key;
    key.position = {x * 10.0f, 0.0f, 0.0f};
    writePack("objects\\maps\\" + file, {modelItem(1, name), pc::keys(1, {key})});
  }

  // The packs in the order the loader read them.
  std::vector<std::string> loadedPacks() const {
    std::vector<std::string> packs;
    for (const auto& [colour, line] : mLog.lines()) {
      const size_t at = line.find("LOADING GAME PACK FILE: ");
      if (at != std::string::npos) packs.push_back(line.substr(at + 24));
    }
    return packs;
  }
};

TEST_F(ZoneEntryTest, TheZonesPacksLoadInOrderAndItsConstantsAreSet) {
  writeModelPack("eminonu.adf", "ground");
  writeModelPack("sky_box.adf", "skydome");
  writeModelPack("eminonu_particles.adf", "smoke");
  writeBase("ui\\zone00.dds", {'D', 'D', 'S', ' '});
  writeBase("zone00.bin", std::vector<uint8_t>(16, 255));
  writeBase("zone00_height.bin", std::vector<uint8_t>(16, 0));
  cModel target;
  kGame.mTargetModel = &target;
  kSceneManager.mCamera.mFollowDistance = 25.0f;

  kGame.enterZone(0);
  EXPECT_EQ(loadedPacks(),
            (std::vector<std::string>{"objects\\maps\\eminonu.adf", "objects\\maps\\sky_box.adf",
                                      "objects\\maps\\eminonu_particles.adf"}));
  EXPECT_EQ(kGame.mCurrentZone, 0);
  EXPECT_EQ(kGame.mTargetModel, nullptr);
  EXPECT_FLOAT_EQ(kSceneManager.mCamera.mFollowDistance, 10.0f);
  EXPECT_EQ(kSceneManager.mRoots.size(), 3u);
  EXPECT_EQ(kGame.mZoneMapTexture.getName(), L"ui\\zone00.dds");
  EXPECT_TRUE(kSceneManager.mZoneMap->readBothFiles());
  EXPECT_FLOAT_EQ(kSceneManager.mLightSetStrength, 0.304f);
  EXPECT_FLOAT_EQ(kSceneManager.mZoneAmbientColours[0].x, 0.784f);
  EXPECT_FLOAT_EQ(kSceneManager.mZoneAmbientColours[0].y, 0.616f);
  EXPECT_FLOAT_EQ(kSceneManager.mZoneAmbientColours[0].z, 0.556f);
  EXPECT_FLOAT_EQ(kSceneManager.mZoneAmbientColours[1].x, 0.496f);
  EXPECT_FLOAT_EQ(kSceneManager.mZoneAmbientColours[1].z, 0.432f);
  EXPECT_TRUE(mLog.contains(kLogWarning, "Can't load lightset 'base\\zone00_ls.jpg'"));

  // Another zone: the old one's models are gone, its own constants hold and its missing files only warn.
  writeModelPack("misir.adf", "bazaar");
  mLog.clear();
  kGame.enterZone(1);
  EXPECT_EQ(loadedPacks(),
            (std::vector<std::string>{"objects\\maps\\misir.adf", "objects\\maps\\misir_particles.adf"}));
  ASSERT_EQ(kSceneManager.mRoots.size(), 1u);
  EXPECT_EQ((*kSceneManager.mRoots.begin())->getName(), "bazaar");
  EXPECT_TRUE(mLog.contains(kLogWarning, "Uyarı: 'objects\\maps\\misir_particles.adf' dosyası bulunamadı"));
  EXPECT_FLOAT_EQ(kSceneManager.mLightSetStrength, 0.5f);
  EXPECT_FLOAT_EQ(kSceneManager.mZoneAmbientColours[0].x, 0.8f);
  EXPECT_FLOAT_EQ(kSceneManager.mZoneAmbientColours[0].y, 0.74f);
  EXPECT_FLOAT_EQ(kSceneManager.mZoneAmbientColours[0].z, 0.6f);
  EXPECT_FLOAT_EQ(kSceneManager.mZoneAmbientColours[1].x, 0.0f);
  EXPECT_FALSE(kSceneManager.mZoneMap->readBothFiles());

  // Zones without packs, so no loading pump (whose frame takes the game loop's background) follows.
  kGame.enterZone(26);
  EXPECT_EQ(kSceneManager.mClearColour, 0u) << "the underground is black";
  EXPECT_TRUE(kSceneManager.mRoots.empty());
  kGame.enterZone(2);
  EXPECT_EQ(kSceneManager.mClearColour, 0x252525u);
}

TEST_F(ZoneEntryTest, LightMapsAreLoadedForTheRootsWithinTheFog) {
  writePack("objects\\maps\\eminonu.adf",
            {modelItem(1, "near"), pc::keys(1, {{{100, 0, 100}}}), modelItem(2, "far"),
             pc::keys(2, {{{10000, 0, 0}}}), modelItem(3, "beside"), pc::keys(3, {{{-200, 50, 0}}})});
  kGame.enterZone(0);
  EXPECT_TRUE(mLog.contains(kLogInfo, "#Cached lightmaps: 2"));
}

void enterMisirTask(const uint8_t*, uint32_t, uint32_t) { kGame.enterZone(1); }

TEST_F(ZoneEntryTest, AZoneChangeAskedForDuringALoadRunsAfterIt) {
  writeModelPack("eminonu.adf", "ground");
  writeModelPack("misir.adf", "bazaar");
  kTaskQueue.addTask(enterMisirTask, nullptr, 0);
  kGame.enterZone(0);
  EXPECT_EQ(loadedPacks(),
            (std::vector<std::string>{"objects\\maps\\eminonu.adf", "objects\\maps\\sky_box.adf",
                                      "objects\\maps\\eminonu_particles.adf", "objects\\maps\\misir.adf",
                                      "objects\\maps\\misir_particles.adf"}));
  EXPECT_EQ(kGame.mCurrentZone, 1);
  ASSERT_EQ(kSceneManager.mRoots.size(), 1u) << "no mix of the two zones";
  EXPECT_EQ((*kSceneManager.mRoots.begin())->getName(), "bazaar");
  EXPECT_EQ(kGame.mEnteringZone, 0);
  EXPECT_FLOAT_EQ(kSceneManager.mLightSetStrength, 0.5f);
}

}  // namespace
}  // namespace world_test
