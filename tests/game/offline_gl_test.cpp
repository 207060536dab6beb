// The offline viewer's frame on Mesa's software renderer: the sample zone entered from "map_id.txt" and
// drawn at 1024 x 768 from the viewer's start pose, by day and, after K held, by night. The picture lands in
// build/<dir>/artefacts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/platform.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/modules/module_offline.h"
#include "graphics/texture_manager.h"
#include "scene/render/scene_manager.h"
#include "tests/support/gl_picture_fixture.h"
#include "ui/input_manager.h"

namespace {

class OfflineViewerGl : public cGlPictureTest {
 protected:
  OfflineViewerGl() : cGlPictureTest({.sampleFile = "zone00.bin", .world = true, .ui = false}) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cGlPictureTest::SetUp());
    mDir.write("map_id.txt", "0 500 600\n");
    kGame.registerZones();
  }

  // One frame as the main loop draws it (the viewer's keys first), read back.
  void frame() {
    kTimer.mNow += 16;
    ++kTimer.mFrameCount;
    kModuleOffline.update(kTimer.mNow);
    kSceneManager.update();
    kTextureManager.update();
    drawWorld();
  }

  // The mean colour of a band of rows, of every fourth pixel along them.
  cColour band(UINT top, UINT bottom) { return mean(0, top, kWidth, bottom, 4); }
};

TEST_F(OfflineViewerGl, TheSampleZoneShowsItsSkyOverItsGroundByDayAndDarkensSkyAndTownByNight) {
  kModuleOffline.activate(0);
  ASSERT_EQ(kGame.mCurrentZone, 0);
  EXPECT_TRUE(mLog.has("#Cached lightmaps"));
  EXPECT_EQ(kSceneManager.mCamera.mCameraPosition.y, 50.0f) << "the start pose";
  // The textures stream in, one upload a frame.
  for (int i = 0; i < 300; ++i) frame();
  savePicture("offline_day.jpg");
  // The start pose looks along +x, level: the sky above the horizon, the town's green ground below.
  const cColour sky = band(40, 200), ground = band(600, 740);
  EXPECT_GT(sky.b, sky.r + 30) << "sky " << sky.r << " " << sky.g << " " << sky.b;
  EXPECT_GT(sky.b, 150);
  EXPECT_GT(ground.g, ground.r) << "ground " << ground.r << " " << ground.g << " " << ground.b;
  EXPECT_GT(ground.g, ground.b);

  // K held for 60 frames: full night, the sky much darker.
  std::fill(std::begin(kInputManager.mKeys), std::end(kInputManager.mKeys), 0);
  kInputManager.mKeys[0x25] = 0x80;
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(kSceneManager.mDayNightBlend, 1.0f);
  savePicture("offline_night.jpg");
  const cColour night = band(40, 200), nightGround = band(600, 740);
  EXPECT_LT(night.r + night.g + night.b, (sky.r + sky.g + sky.b) / 2)
      << "night " << night.r << " " << night.g << " " << night.b;
  // Not only the sky: the town under it is dark too, in the night's blue.
  EXPECT_LT(nightGround.r + nightGround.g + nightGround.b, (ground.r + ground.g + ground.b) / 4)
      << "ground at night " << nightGround.r << " " << nightGround.g << " " << nightGround.b;
  EXPECT_GE(nightGround.b, nightGround.r);
}

}  // namespace
