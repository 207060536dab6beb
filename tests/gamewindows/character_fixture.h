// A fixture for the character windows: the user-interface fixture (recording device, DejaVu fonts, scripted
// input and window backends, the manager started, its standard windows parked), the log captured, the
// commands sent collected (the connection counts as made), the scripted mouse, and the local player in the
// scene: a warrior (type code 3) with the server id 1001.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "game/game.h"
#include "net/network_manager.h"
#include "scene/actors/entity.h"
#include "scene/render/scene_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/sent_commands.h"
#include "tests/ui/scripted_mouse.h"
#include "tests/ui/ui_fixture.h"
#include "ui/windows/text_window.h"

using Bytes = std::vector<uint8_t>;

class cCharacterWindowsTest : public ui_test::cUITest {
 protected:
  static constexpr uint32_t kPlayerId = 1001;

  void SetUp() override {
    ui_test::cUITest::SetUp();
    parkWindows();
    mLog.start();
    kNetworkManager.mConnected.set();
    kTimer.mNow = 1000000;
    mPlayer = new cEntity;
    mPlayer->mName = "Deniz";
    mPlayer->mTypeCode = 3;
    mPlayer->mId = kPlayerId;
    kGame.mOwnServerId = kPlayerId;
    kGame.mPlayer = mPlayer;
    kSceneManager.mEntities.push_back(mPlayer);
    mMouse = std::make_unique<cScriptedMouse>();
  }
  void TearDown() override {
    mMouse.reset();
    for (cEntity* entity : mOthers) std::erase(kSceneManager.mEntities, entity);
    std::erase(kSceneManager.mEntities, mPlayer);
    kGame.mPlayer = nullptr;
    kGame.mTargetModel = nullptr;
    delete mPlayer;
    for (cEntity* entity : mOthers) delete entity;
    ui_test::cUITest::TearDown();
  }

  // The lines of the chat's alert channel (9) holding the text: before the chat windows exist the chat
  // shows them in the user interface's own pane.
  static int alertLines(const std::string& text) {
    int count = 0;
    if (const cTextWindow* pane = kUIManager.mChatWindow)
      for (const cTextWindowLine& line : pane->mLines)
        count += line.mBlock.mColour == 0xFFFF0000 && line.mBlock.mText.find(text) != std::string::npos;
    return count;
  }
  // The chat's lines of any channel holding the text.
  static int chatLines(const std::string& text) {
    int count = 0;
    if (const cTextWindow* pane = kUIManager.mChatWindow)
      for (const cTextWindowLine& line : pane->mLines)
        count += line.mBlock.mText.find(text) != std::string::npos;
    return count;
  }
  // The commands queued since the last call, each as its id and body.
  static std::vector<std::pair<CommandId, Bytes>> sent() { return takeSentCommands(); }

  // Another entity in the scene with that server id.
  cEntity* addEntity(uint32_t id) {
    auto* entity = new cEntity;
    entity->mId = id;
    kSceneManager.mEntities.push_back(entity);
    mOthers.push_back(entity);
    return entity;
  }

  // The little-endian bytes of the values, in order.
  static Bytes floats(std::initializer_list<float> values) {
    Bytes bytes;
    for (float value : values) {
      uint32_t bits;
      std::memcpy(&bits, &value, 4);
      for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(bits >> (8 * k)));
    }
    return bytes;
  }
  static Bytes words(std::initializer_list<uint32_t> values) {
    Bytes bytes;
    for (uint32_t value : values)
      for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(value >> (8 * k)));
    return bytes;
  }

  cScriptedMouse& mouse() { return *mMouse; }

  cLogCapture mLog;
  // Made once the fixture's globals stand.
  std::unique_ptr<cScriptedMouse> mMouse;
  cEntity* mPlayer = nullptr;
  std::vector<cEntity*> mOthers;
};
