// The sample data set's zone 0 as the working folder of a test: a "base" folder whose entries are links to
// those of the set the build wrote, so the test's log lands in its own folder; the objects archive, the
// texture and light-map packs and the zone registry as the engine start leaves them.
#pragma once

#include "core/pack_archive.h"
#include "game/game.h"
#include "graphics/texture_manager.h"
#include "tests/scene/world/world_fixture.h"
#include "tests/support/sample_data.h"

namespace world_test {

class SampleZoneTest : public WorldTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(linkSampleData(mDir.path(), "zone00.bin"));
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
