// A fixture for the game object and its modules: fresh client globals in a working folder of the test's
// own, the log captured, the commands the game sends collected (the connection counts as made, no sender
// runs), keys set in the input manager's two snapshots, and entities placed in the scene; and the same with
// the user interface started on the recording device.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "core/timer.h"
#include "game/game.h"
#include "graphics/graphics_hardware.h"
#include "net/network_manager.h"
#include "platform/d3d9/recording_device.h"
#include "platform/d3d9/test_control.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/sent_commands.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_files.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"

using Bytes = std::vector<uint8_t>;

class cGameTest : public cTempDirTest {
 protected:
  void SetUp() override {
    resetClientGlobals();
    mLog.start();
    kNetworkManager.mConnected.set();
    kTimer.mNow = 1000000;
  }
  void TearDown() override {
    std::erase_if(kSceneManager.mEntities,
                  [this](cEntity* e) { return std::count(mEntities.begin(), mEntities.end(), e) != 0; });
    for (cEntity* entity : mEntities) delete entity;
    kGame.mPlayer = nullptr;
    kGame.mTargetModel = nullptr;
    resetClientGlobals();
  }

  // The commands queued since the last call, each as its id and body.
  static std::vector<std::pair<CommandId, Bytes>> sent() { return takeSentCommands(); }

  // The next frame's keyboard: the keys held now (each else up), the previous frame's as they were.
  static void keys(std::initializer_list<int> held) {
    std::memcpy(kInputManager.mPrevKeys, kInputManager.mKeys, sizeof kInputManager.mKeys);
    std::memset(kInputManager.mKeys, 0, sizeof kInputManager.mKeys);
    for (int key : held) kInputManager.mKeys[key] = 0x80;
  }
  // A key pressed in one frame and released in the next (with the other keys held throughout).
  static void tap(int key, std::initializer_list<int> alsoHeld = {}) {
    std::vector<int> down(alsoHeld);
    keys({});
    for (int k : down) kInputManager.mKeys[k] = 0x80;
    kInputManager.mKeys[key] = 0x80;
    std::memcpy(kInputManager.mPrevKeys, kInputManager.mKeys, sizeof kInputManager.mKeys);
    kInputManager.mKeys[key] = 0;
  }

  // An entity of the scene with a body model, at (x, y, z), with its flags and energy.
  cEntity* addEntity(float x, float y, float z, int32_t flags, float energy = 10.0f) {
    auto* entity = new cEntity;
    entity->mBodyModel = new cModel;
    entity->mBodyModel->mOwnerEntity = entity;
    entity->mBodyModel->mVisible = 1;
    entity->mPosition = {x, y, z, 0.0f};
    entity->mFlags = flags;
    entity->mBaseAttributes[ATTR_ENERGY] = energy;
    kSceneManager.mEntities.push_back(entity);
    mEntities.push_back(entity);
    return entity;
  }

  cLogCapture mLog;
  std::vector<cEntity*> mEntities;
};

// The same on the recording device at 1024 x 768 with the cursors written and the user interface started.
class cGameUiTest : public cGameTest {
 protected:
  void SetUp() override {
    cGameTest::SetUp();
    resetD3D9TestControl();
    d3d9TestControl().backend = eD3D9Backend::kRecording;
    mDevice = createRecordingDevice(1024, 768);
    ASSERT_NE(mDevice, nullptr);
    // The graphics object holds a reference of its own, which the reset of the globals releases.
    mDevice->AddRef();
    kGraphicsHardware.mDevice = mDevice;
    writeCursorFiles(mDir);
    ASSERT_TRUE(kUIManager.init());
  }
  void TearDown() override {
    cGameTest::TearDown();
    if (mDevice) mDevice->Release();
    resetD3D9TestControl();
  }

  IDirect3DDevice9* mDevice = nullptr;
};
