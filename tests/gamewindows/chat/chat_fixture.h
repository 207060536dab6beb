// A fixture for the chat: the user-interface fixture (recording device, DejaVu faces as the fonts, the
// manager started, its standard windows parked), the game's menus (the interaction menu), the chat's windows
// built and joined, the commands the client sends collected, a player entity when a test asks for one, and
// helpers to type into the input line, tap keys and read the panes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "game/game.h"
#include "gamewindows/chat/chat.h"
#include "net/network_manager.h"
#include "platform/window/win32.h"
#include "scene/actors/entity.h"
#include "scene/render/scene_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/sent_commands.h"
#include "tests/ui/scripted_mouse.h"
#include "tests/ui/ui_fixture.h"
#include "ui/input_manager.h"
#include "ui/windows/text_input_window.h"
#include "ui/windows/text_window.h"

using Bytes = std::vector<uint8_t>;

// A command body as the tests write it: little-endian words and text.
class cBody {
 public:
  cBody& i32(int32_t value) {
    for (int i = 0; i < 4; ++i)
      mBytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    return *this;
  }
  cBody& text(const std::string& value) {
    mBytes.insert(mBytes.end(), value.begin(), value.end());
    return *this;
  }
  // The text with its NUL.
  cBody& cstr(const std::string& value) { return text(value).text(std::string(1, '\0')); }
  Bytes bytes() const { return mBytes; }
  operator Bytes() const { return mBytes; }

 private:
  Bytes mBytes;
};

class cChatTest : public ui_test::cUITest {
 protected:
  void SetUp() override {
    cUITest::SetUp();
    mLog.start();
    kNetworkManager.mConnected.set();
    parkWindows();
    kGame.mMenus.build();
    kChat.createWindows();
    kUIManager.mergeNewWindows();
    mMouse = std::make_unique<cScriptedMouse>();
  }
  void TearDown() override {
    mMouse.reset();
    std::erase_if(kSceneManager.mEntities,
                  [this](cEntity* e) { return std::count(mEntities.begin(), mEntities.end(), e) != 0; });
    if (std::count(mEntities.begin(), mEntities.end(), kGame.mPlayer)) kGame.mPlayer = nullptr;
    for (cEntity* entity : mEntities) delete entity;
    mEntities.clear();
    cUITest::TearDown();
  }

  // The commands queued since the last call, each as its id and body.
  static std::vector<std::pair<CommandId, Bytes>> sent() { return takeSentCommands(); }

  // An entity of the scene with its id and name.
  cEntity* addEntity(uint32_t id, const char* name) {
    auto* entity = new cEntity;
    entity->mName = name;
    entity->mId = id;
    kSceneManager.mEntities.push_back(entity);
    mEntities.push_back(entity);
    return entity;
  }
  cEntity* addPlayer(uint32_t id = 500, const char* name = "Kemal") {
    kGame.mPlayer = addEntity(id, name);
    return kGame.mPlayer;
  }

  static cChatMessage line(int32_t channel, int32_t id, const std::string& text) {
    cChatMessage message;
    message.mChannel = channel;
    message.mCharacterId = id;
    message.mText = text;
    return message;
  }

  // The pane's lines as the player reads them.
  static std::wstring lastLine(cTextWindow* pane = kChat.mChatPane) {
    if (!pane || pane->mLines.empty()) return L"(none)";
    return toWide(pane->mLines.back().mBlock.mText);
  }
  static const cTextWindowLine& last(cTextWindow* pane = kChat.mChatPane) { return pane->mLines.back(); }
  static std::wstring inputText() { return kChat.mInput->getText(); }

  // Characters typed into the input line as the main window's messages bring them.
  static void type(const std::wstring& text) {
    for (wchar_t c : text)
      kThisPlatform.mWindowMessageSignal(cThisPlatform::window_message{nullptr, WM_CHAR, WPARAM(c), 0});
  }
  static void enter() { type(L"\r"); }
  // The input line gets the keyboard, then the text is typed.
  static void typeLine(const std::wstring& text) {
    kChat.focusInput();
    type(text);
  }

  // The next frame's keyboard: these keys held (each else up), the previous frame's as they were.
  static void keys(std::initializer_list<int> held) {
    std::memcpy(kInputManager.mPrevKeys, kInputManager.mKeys, sizeof kInputManager.mKeys);
    std::memset(kInputManager.mKeys, 0, sizeof kInputManager.mKeys);
    for (int key : held) kInputManager.mKeys[key] = 0x80;
  }
  // A key released in this frame (down in the previous one), with the others held throughout; the chat's
  // frame runs.
  static void tap(int key, std::initializer_list<int> alsoHeld = {}) {
    std::memset(kInputManager.mPrevKeys, 0, sizeof kInputManager.mPrevKeys);
    std::memset(kInputManager.mKeys, 0, sizeof kInputManager.mKeys);
    for (int k : alsoHeld) kInputManager.mPrevKeys[k] = kInputManager.mKeys[k] = 0x80;
    kInputManager.mPrevKeys[key] = 0x80;
    kChat.update(false, false);
    std::memset(kInputManager.mPrevKeys, 0, sizeof kInputManager.mPrevKeys);
    std::memset(kInputManager.mKeys, 0, sizeof kInputManager.mKeys);
  }

  // The texture rectangle a window shows, in texture pixels (1024 x 1024 pictures).
  static skin::cPiece pictureOf(const cWindow* window) {
    const float* t = window->mTexCoords;
    const float left = t[cWindow::kTopLeft] * window->mTextureWidth;
    const float top = t[cWindow::kTopLeft + 1] * window->mTextureHeight;
    const float right = t[cWindow::kBottomRight] * window->mTextureWidth;
    const float bottom = t[cWindow::kBottomRight + 1] * window->mTextureHeight;
    return {std::round(left), std::round(top), std::round(right - left), std::round(bottom - top)};
  }

  // The point of the row of the pane's lines, counted from the first row shown.
  static cScriptedMouse::cPoint onPaneRow(cTextWindow* pane, int row) {
    const cRect rect = pane->getScreenRect();
    const float height = pane->getFont()->mSize + pane->mLineSpacing;
    return {(rect.x + rect.right) / 2, rect.y + pane->mMarginY + height * (static_cast<float>(row) + 0.5f)};
  }

  cLogCapture mLog;
  std::unique_ptr<cScriptedMouse> mMouse;
  std::vector<cEntity*> mEntities;
};
