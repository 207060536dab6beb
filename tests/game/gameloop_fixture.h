// A fixture for the game loop module: the game started on the recording device with the cursors, ODE opened
// with a flat walk mesh under a walk mask of the grid's middle, the player at the origin (flags 0x4000, so
// 0x8000 marks a hostile), the game loop current, and the follow camera looking along +x and down so the
// screen's centre ray passes 6 units above the player and meets the ground at (11, 0, 0).
#pragma once

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/modules/module_gameloop.h"
#include "game/protocol/commands.h"
#include "graphics/graphics_hardware.h"
#include "platform/d3d9/recording_device.h"
#include "platform/d3d9/test_control.h"
#include "platform/window/test_controls.h"
#include "scene/render/scene_manager.h"
#include "scene/world/physics.h"
#include "scene/world/zone_map.h"
#include "tests/game/game_fixture.h"
#include "tests/scene/world/world_fixture.h"
#include "tests/support/ui_files.h"
#include "ui/ui_manager.h"

class cGameLoopTest : public cGameUiTest {
 protected:
  static constexpr float kCentreX = 512.0f, kCentreY = 384.0f;
  // Where the screen centre's ray meets the ground.
  static constexpr float kGroundAhead = 11.0f;

  void SetUp() override {
    windowTestControls().install();  // before the user interface starts
    ASSERT_NO_FATAL_FAILURE(cGameUiTest::SetUp());
    ASSERT_TRUE(kPhysics.init());
    mGround = world_test::groundQuad("walkset_ground", -200, -200, 200, 200, 0);
    ASSERT_NE(kPhysics.createBody(2, mGround), nullptr);
    cZoneMap& map = *kSceneManager.mZoneMap;
    std::fill(map.mMask.begin(), map.mMask.end(), 0);
    std::fill(map.mHeights.begin(), map.mHeights.end(), 0.0f);
    for (int row = 1024 - 60; row <= 1024 + 60; ++row)
      for (int column = 1024 - 60; column <= 1024 + 60; ++column) setCell(column, row, cZoneMap::kWalkable);
    ASSERT_EQ(kGame.init(), 1);
    sent();

    mPlayer = addEntity(0, 0, 0, 0x4000, 100.0f);
    mPlayer->mBaseAttributes[ATTR_LEVEL] = 5;
    kGame.mPlayer = mPlayer;
    kGame.switchGameModule("gameloop");
    sent();
    kTimer.mFps = 60;
    cCamera& camera = kSceneManager.mCamera;
    camera.setViewport(0, 0, 1024, 768, 50, 3, 3000);
    camera.mFollowDistance = 25.0f;
    camera.mOrientation = cQuaternion::fromYawPitch(0.0f, 0.5f);
    camera.prepareToRender();
  }
  void TearDown() override {
    for (cEntity* entity : mEntities) kSceneManager.mRoots.erase(entity->mRootModel);
    for (cModel* model : mRootModels) kSceneManager.mRoots.erase(model);
    for (cModel* model : mRootModels) delete model;
    kPhysics.shutdown();
    delete mGround;
    cGameUiTest::TearDown();
    windowTestControls().uninstall();
  }

  static void setCell(int column, int row, uint8_t value) {
    kSceneManager.mZoneMap->mMask[static_cast<size_t>(row) * cZoneMap::kSize + column] = value;
  }

  // A clickable entity whose root stands in the scene's roots at (x, 0, z); its box spans y 0 to 2.
  cEntity* addPickable(float x, float z, int32_t flags, float energy = 10.0f) {
    cEntity* entity = addEntity(x, 0, z, flags | 0x80, energy);
    static uint32_t nextId = 500;
    entity->mId = nextId++;
    entity->mRootModel->mPosition = {x, 0, z, 1};
    entity->mRootModel->mVisible = 1;
    kSceneManager.mRoots.insert(entity->mRootModel);
    return entity;
  }
  // A treasure box model among the roots at (x, 0, z).
  cModel* addBox(float x, float z, int nodeId) {
    auto* box = new cModel;
    box->mTreasureBox = 1;
    box->mVisible = 1;
    box->mNodeId = nodeId;
    box->mPosition = {x, 0, z, 1};
    box->mBoxCenter = {0, 1, 0};
    kSceneManager.mRoots.insert(box);
    mRootModels.push_back(box);
    return box;
  }

  // One update of the module with the mouse at (x, y) and the buttons as given (no window under it).
  void frame(bool left = false, bool right = false, float x = kCentreX, float y = kCentreY) {
    kUIManager.mMouseX = x;
    kUIManager.mMouseY = y;
    kUIManager.mLeftButton = left;
    kUIManager.mRightButton = right;
    kModuleGameLoop.update(kTimer.mNow);
  }
  // A press in one frame and the release in the next.
  void leftClick(float x = kCentreX, float y = kCentreY) {
    frame(true, false, x, y);
    frame(false, false, x, y);
  }
  void rightClick(float x = kCentreX, float y = kCentreY) {
    frame(false, true, x, y);
    frame(false, false, x, y);
  }

  // The commands sent since the last look, by id.
  static std::vector<CommandId> sentIds() {
    std::vector<CommandId> ids;
    for (const auto& [id, body] : sent()) ids.push_back(id);
    return ids;
  }

  cModel* mGround = nullptr;
  cEntity* mPlayer = nullptr;
  std::vector<cModel*> mRootModels;
};
