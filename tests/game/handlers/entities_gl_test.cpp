// The entities' scenario (data/scenarios/entities.txt) played through the dispatcher on Mesa's software
// renderer with the sample data set: the player enters the sample zone, another player and the shopkeeper
// enter near it and walk, and the frame shows them with the other player's name tag and guild. The picture
// lands in build/<dir>/artefacts/entities.jpg.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/timer.h"
#include "game/game.h"
#include "game/handlers/world_handlers.h"
#include "gamewindows/items/item_database.h"
#include "graphics/texture_manager.h"
#include "scene/actors/animation_manager.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/render/scene_manager.h"
#include "tests/gamewindows/scenario_player.h"
#include "tests/support/gl_picture_fixture.h"

namespace {

class EntitiesGl : public cGlPictureTest {
 protected:
  EntitiesGl() : cGlPictureTest({.sampleFile = "zone00.bin", .world = true}) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cGlPictureTest::SetUp());
    ASSERT_TRUE(kParticleSystemLibrary.load("base\\particle_effects\\systems\\particle_systems.xml"));
    ASSERT_TRUE(kEffectManager.load("base\\particle_effects\\effects\\effects.xml"));
    ASSERT_EQ(kAnimationManager.load(), 1);
    kItemDatabase.loadItemDefinitions();
    kGame.registerZones();
    kGame.mMenus.build();
    kNetworkManager.mConnected.set();
    kTimer.mFrameReady = 1;
    // The player as the character selection leaves it: its class's entity, in the scene.
    mPlayer = spawnClassEntity(3, 1001, "Deniz");
    ASSERT_NE(mPlayer, nullptr);
    kGame.mPlayer = mPlayer;
  }
  void TearDown() override {
    kTextureManager.stop();
    cGlPictureTest::TearDown();
  }
  void frame() {
    kTimer.mNow += 33;
    ++kTimer.mFrameCount;
    for (cEntity* entity : kSceneManager.mEntities)
      for (cModel* model : {entity->mBodyModel, static_cast<cModel*>(entity->mRootModel)})
        if (model) model->requestTextures(kTextureLoadNow, true);
    kSceneManager.update();
    kTextureManager.update();
    drawWorld();
  }

  cEntity* mPlayer = nullptr;
};

TEST_F(EntitiesGl, AnotherPlayerAndTheShopkeeperEnterNearThePlayerAndWalk) {
  cScenarioPlayer scenario(ZENTHARA_SOURCE_DIR "/data/scenarios/entities.txt");
  const cStep* loaded = scenario.playUntilExpect();
  ASSERT_NE(loaded, nullptr);
  scenario.expect(*loaded);
  EXPECT_EQ(kGame.mCurrentZone, 0);
  EXPECT_EQ(scenario.playUntilExpect(), nullptr);
  // The follow camera behind the player, looking along -z and a little down at the others.
  kSceneManager.mCamera.mOrientation = cQuaternion::fromYawPitch(1.5708f, 0.3f);

  cEntity* ayla = kSceneManager.findEntity(600);
  cEntity* shopkeeper = kSceneManager.findEntity(610);
  ASSERT_NE(ayla, nullptr);
  ASSERT_NE(shopkeeper, nullptr);
  EXPECT_EQ(ayla->mTitle, "Boğaz Kartalları");
  ASSERT_EQ(kTreasureBoxes.size(), 1u);
  kTreasureBoxes[0].mNode->requestTextures(kTextureLoadNow, true);
  const float startZ = ayla->mPosition.c;
  for (int i = 0; i < 45; ++i) frame();
  EXPECT_LT(ayla->mPosition.c, startZ - 1.0f) << "she walks toward z -10";
  EXPECT_LT(shopkeeper->mPosition.c, -7.5f);
  savePicture("entities.jpg");

  // Both stand in front of the camera, and a name tag is drawn over the other player.
  for (const cEntity* entity : {ayla, shopkeeper}) {
    const cVector4 s = kSceneManager.worldToScreen(entity->getPosition());
    ASSERT_GT(s.c, 0.0f);
    const float x = s.a / s.c, y = s.b / s.c;
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, float(kWidth));
    EXPECT_GT(y, 0.0f);
    EXPECT_LT(y, float(kHeight));
  }
  const cVector4 label = ayla->mRootModel->getLabelScreenPosition();
  const int lx = int(label.a / label.c), ly = int(label.b / label.c);
  EXPECT_GT(brightest(lx - 60, ly - 40, lx + 60, ly + 10), 600) << "the name tag's light letters";
}

}  // namespace
