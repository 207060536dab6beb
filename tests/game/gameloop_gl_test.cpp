// The game loop's screen as a player sees it on Mesa's software renderer: the sample zone at 1024 x 768 from
// the follow camera, the head-up display over it (minimap, window buttons, corner buttons, chat, quickbar),
// a ground click's "Click" marker, and the help window on F1. The pictures land in build/<dir>/artefacts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/timer.h"
#include "game/game.h"
#include "game/modules/module_gameloop.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "scene/actors/entity.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"
#include "scene/world/zone_map.h"
#include "tests/support/gl_picture_fixture.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"

namespace {

// The head-up display's windows stay as the game loop shows them.
class GameLoopGl : public cGlPictureTest {
 protected:
  GameLoopGl() : cGlPictureTest({.sampleFile = "zone00.bin", .world = true, .hideWindows = false}) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cGlPictureTest::SetUp());
    ASSERT_TRUE(kParticleSystemLibrary.load("base\\particle_effects\\systems\\particle_systems.xml"));
    kGame.registerZones();
    kGame.mMenus.build();
    kGame.enterZone(0);
    ASSERT_EQ(kGame.mCurrentZone, 0);
    placePlayer();
    kGame.mCurrentModule = &kModuleGameLoop;
    kModuleGameLoop.activate(0);
    cSkyState day;
    day.mColours[0][0] = 200, day.mColours[0][1] = 157, day.mColours[0][2] = 142;
    day.mColours[1][0] = 126, day.mColours[1][1] = 105, day.mColours[1][2] = 110;
    day.mColours[2][0] = 191, day.mColours[2][1] = 209, day.mColours[2][2] = 232;
    day.mColours[3][0] = day.mColours[3][1] = day.mColours[3][2] = 255;
    day.mLightSetStrength = 77;
    day.mGlowStrength = 150;
    day.mFogStart = 500.0f;
    day.mViewDistance = 600.0f;
    kModuleGameLoop.startSkyTransition(day, 0);
    cCamera& camera = kSceneManager.mCamera;
    camera.mFollowDistance = 30.0f;
    camera.mOrientation = cQuaternion::fromYawPitch(0.6f, 0.45f);
  }
  void TearDown() override {
    kGame.mPlayer = nullptr;
    std::erase(kSceneManager.mEntities, mPlayer);
    delete mPlayer;
    cGlPictureTest::TearDown();
  }

  // The player on the walkable cell nearest the grid's middle.
  void placePlayer() {
    const cZoneMap& map = *kSceneManager.mZoneMap;
    int best = -1;
    for (int radius = 0; radius < 600 && best < 0; ++radius)
      for (int dz = -radius; dz <= radius && best < 0; ++dz)
        for (int dx = -radius; dx <= radius && best < 0; ++dx) {
          const int index = (1024 + dz) * cZoneMap::kSize + 1024 + dx;
          if (map.mMask[static_cast<size_t>(index)] == cZoneMap::kWalkable) best = index;
        }
    ASSERT_GE(best, 0);
    const float x = static_cast<float>(best % cZoneMap::kSize - 1024) * 1.5f;
    const float z = static_cast<float>(best / cZoneMap::kSize - 1024) * 1.5f;
    mPlayer = new cEntity;
    mPlayer->mPosition = {x, map.getHeight(x, z), z, 1};
    mPlayer->mBaseAttributes[ATTR_ENERGY] = 100;
    mPlayer->mBaseAttributes[ATTR_LEVEL] = 5;
    kSceneManager.mEntities.push_back(mPlayer);
    kGame.mPlayer = mPlayer;
  }

  // One frame as the main loop runs it, read back.
  void frame() {
    kTimer.mNow += 16;
    ++kTimer.mFrameCount;
    kModuleGameLoop.update(kTimer.mNow);
    kSceneManager.update();
    stepParticleSystems(0.016f);
    kTextureManager.update();
    kUIManager.mergeNewWindows();
    drawWorld();
  }

  cEntity* mPlayer = nullptr;
};

TEST_F(GameLoopGl, TheDisplayStandsOverTheZoneAndAGroundClickLeavesItsMarker) {
  for (int i = 0; i < 200; ++i) frame();
  // A click on the ground in front of the player: the marker's rings stand there.
  kUIManager.mMouseX = 512;
  kUIManager.mMouseY = 560;
  const size_t before = kParticleSystems.size();
  kModuleGameLoop.onGroundClick(512, 560, false);
  ASSERT_GT(kParticleSystems.size(), before) << "the Click marker";
  const cSG_ParticleSystem* marker = kParticleSystems.back();
  const cVector4 at =
      kSceneManager.worldToScreen({marker->mPosition.a, marker->mPosition.b, marker->mPosition.c});
  const UINT mx = static_cast<UINT>(at.a / at.c), my = static_cast<UINT>(at.b / at.c);
  frame();
  const cColour bare = mean(mx - 30, my - 20, mx + 30, my + 20);
  for (int i = 0; i < 14; ++i) frame();
  savePicture("gameloop_hud.jpg");
  // Its green rings light the stones round the clicked point.
  const cColour marked = mean(mx - 30, my - 20, mx + 30, my + 20);
  EXPECT_GT(marked.g, bare.g + 10) << "green " << bare.g << " -> " << marked.g;
  EXPECT_GT(marked.g - marked.r, bare.g - bare.r + 10);

  // The minimap's bronze frame at the bottom right, its map inside; the window buttons' slate at the bottom
  // centre; the two corner buttons at the top right.
  const cColour rim = mean(kWidth - 194, kHeight - 202, kWidth - 190, kHeight - 10);
  EXPECT_GT(rim.r, rim.b + 30) << "bronze " << rim.r << " " << rim.g << " " << rim.b;
  const cColour bar = mean(kWidth / 2 - 60, kHeight - 70, kWidth / 2 + 100, kHeight - 44);
  const cColour lock = mean(kWidth - 50, 4, kWidth - 4, 18);
  EXPECT_LT(bar.r + bar.g + bar.b, 3 * 150) << "slate buttons " << bar.r << " " << bar.g << " " << bar.b;
  EXPECT_LT(lock.r + lock.g + lock.b, 3 * 170)
      << "corner buttons " << lock.r << " " << lock.g << " " << lock.b;

  kModuleGameLoop.toggleHelp();
  for (int i = 0; i < 4; ++i) frame();
  savePicture("gameloop_help.jpg");
  // The parchment page with its text fills the middle of the screen; below the text the first page's picture
  // (the picture at (46, 44) on the screen, its frame from the page's row 292) opens with the selection
  // screen's sky.
  const cColour page = mean(300, 150, 700, 320);
  EXPECT_GT(page.r, 150) << "parchment " << page.r << " " << page.g << " " << page.b;
  EXPECT_GT(page.r, page.b + 25);
  const cColour sky = mean(100, 350, 900, 380);
  EXPECT_GT(sky.b, sky.r + 20) << "sky " << sky.r << " " << sky.g << " " << sky.b;
}

}  // namespace
