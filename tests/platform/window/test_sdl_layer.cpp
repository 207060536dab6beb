// The window layer over real SDL with a headless video driver (the suite runs with SDL_VIDEODRIVER=dummy):
// SDL windows behind the handles, SDL's events through the queue, and the headless message box.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "platform/window/message_box.h"
#include "platform/window/sdl_bridge.h"
#include "platform/window/window.h"
#include "tests/platform/window/window_test_support.h"

namespace {

// Drives one window through the Win32-style calls and checks it from both sides: the handle and
// messages, and the SDL window behind them. SetUp registers a recording class, creates a hidden
// window and drains the queue, so a test meets only the events it causes. The input and close
// tests put raw SDL events carrying this window's SDL id on the queue, take them back as messages
// with pumpAll and pick out kinds with only. The remaining tests call the layer directly and ask
// SDL, or the captured standard error, what came of it.
class SdlLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ensureSdlVideo()) << SDL_GetError();
    seenMessages().clear();
    registerRecordingClass(L"sdlTestWindow");
    mWindow = CreateWindowExW(0, L"sdlTestWindow", L"Zenthara - Giriş Sayfası", WS_CAPTION | WS_SYSMENU, 10,
                              20, 320, 240, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(mWindow, nullptr);
    mSdl = getSdlWindow(mWindow);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use mWindow and mSdl
    // without checking them.
    ASSERT_NE(mSdl, nullptr);
    pumpAll();  // whatever the driver says about a new window
  }
  void TearDown() override {
    // The window goes before its class, since Win32 refuses to unregister a class that still has
    // windows. The last pump keeps leftover events from reaching the next test.
    DestroyWindow(mWindow);
    UnregisterClassW(L"sdlTestWindow", nullptr);
    pumpAll();
  }

  void pushKey(SDL_Scancode scancode, SDL_Keycode keycode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(mSdl);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  void pushText(const char8_t* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(mSdl);
    // Copies at most one byte less than the array holds; the zeroed event supplies the terminator.
    // Longer text would be cut, perhaps inside a character.
    std::strncpy(event.text.text, reinterpret_cast<const char*>(utf8), sizeof(event.text.text) - 1);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  HWND mWindow = nullptr;
  // Belongs to mWindow and ends with it; never destroyed directly here.
  SDL_Window* mSdl = nullptr;
};

TEST_F(SdlLayer, HandlesStandForSdlWindows) {
  EXPECT_STREQ(SDL_GetWindowTitle(mSdl), reinterpret_cast<const char*>(u8"Zenthara - Giriş Sayfası"));
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(mSdl, &width, &height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  // The style has no WS_VISIBLE, so the window stays hidden until ShowWindow.
  EXPECT_FALSE(SDL_GetWindowFlags(mSdl) & SDL_WINDOW_SHOWN);
  ShowWindow(mWindow, SW_SHOW);
  EXPECT_TRUE(SDL_GetWindowFlags(mSdl) & SDL_WINDOW_SHOWN);
  SetWindowTextW(mWindow, L"Zenthara - Ombravel");
  EXPECT_STREQ(SDL_GetWindowTitle(mSdl), "Zenthara - Ombravel");

  SDL_DisplayMode mode;
  ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &mode), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), mode.w);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), mode.h);

  HWND other =
      CreateWindowExW(0, L"sdlTestWindow", L"", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  // The id is taken while the handle still leads to an SDL window. Looking it up after
  // DestroyWindow shows that SDL's window itself is gone, not just the link from the handle.
  const Uint32 id = SDL_GetWindowID(getSdlWindow(other));
  ASSERT_NE(SDL_GetWindowFromID(id), nullptr);
  EXPECT_TRUE(SDL_GetWindowFlags(getSdlWindow(other)) & SDL_WINDOW_BORDERLESS);
  DestroyWindow(other);
  EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
  EXPECT_EQ(getSdlWindow(other), nullptr);
}

TEST_F(SdlLayer, FullScreenPopupTakesTheDisplay) {
  setFullScreenPopups(true);
  HWND popup =
      CreateWindowExW(0, L"sdlTestWindow", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  // Switched off before the first assertion, so a failure cannot leave the setting on for later
  // tests.
  setFullScreenPopups(false);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(SDL_GetWindowFlags(getSdlWindow(popup)) & SDL_WINDOW_FULLSCREEN);
  DestroyWindow(popup);
}

TEST_F(SdlLayer, ControlKeysGiveKeyDownThenTheirCharacter) {
  const struct {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    WPARAM vk;
    WPARAM character;
  } cases[] = {
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, VK_BACK, 8},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN, 13},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE, 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vk);
    pushKey(c.scancode, c.keycode, true);
    pushKey(c.scancode, c.keycode, false);
    // Both key events are queued before pumping and no text event is pushed, so the character must
    // come from the key press and still overtake the waiting key-up.
    auto taken = only(pumpAll(), {WM_KEYDOWN, WM_CHAR, WM_KEYUP});
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].message, WM_KEYDOWN);
    EXPECT_EQ(taken[0].wParam, c.vk);
    EXPECT_EQ(taken[0].hwnd, mWindow);
    EXPECT_EQ(taken[1].message, WM_CHAR);
    EXPECT_EQ(taken[1].wParam, c.character);
    EXPECT_EQ(taken[2].message, WM_KEYUP);
  }
}

TEST_F(SdlLayer, TextInputGivesUtf16Units) {
  pushText(u8"ğ");
  // Beyond 16 bits, so it needs a surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits
  // 0x3D give 0xD83D and lower ten 0x200 give 0xDE00.
  pushText(u8"\U0001F600");
  auto chars = only(pumpAll(), {WM_CHAR});
  ASSERT_EQ(chars.size(), 3u);
  EXPECT_EQ(chars[0].wParam, 0x011Fu);
  EXPECT_EQ(chars[1].wParam, 0xD83Du);
  EXPECT_EQ(chars[2].wParam, 0xDE00u);
  EXPECT_EQ(chars[0].hwnd, mWindow);
}

TEST_F(SdlLayer, CloseRequestLeavesTheSdlWindowAlive) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  event.window.windowID = SDL_GetWindowID(mSdl);
  SDL_PushEvent(&event);
  SDL_Event quit{};
  quit.type = SDL_QUIT;  // SDL's own quit is no message of ours
  SDL_PushEvent(&quit);
  // Dispatching takes WM_CLOSE through recordingProc into DefWindowProcW, and the window must
  // outlive that too.
  auto taken = pumpAll(true);
  auto closes = only(taken, {WM_CLOSE});
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].hwnd, mWindow);
  EXPECT_TRUE(only(taken, {WM_QUIT}).empty());
  EXPECT_TRUE(IsWindow(mWindow));
  EXPECT_EQ(getSdlWindow(mWindow), mSdl);
  EXPECT_NE(SDL_GetWindowFromID(SDL_GetWindowID(mSdl)), nullptr);
}

TEST_F(SdlLayer, HeadlessBoxGoesToStandardErrorWithTheDefaultAnswer) {
  const struct {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK | MB_ICONINFORMATION, IDOK},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_OKCANCEL | MB_ICONWARNING, IDOK},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    const int answer =
        MessageBoxW(nullptr, L"Ombravel : Zenthara oyununu çalıştırmak için launcher.exe'yi kullanınız.",
                    L"UYARI", c.type);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(written,
              std::string(reinterpret_cast<const char*>(
                  u8"UYARI: Ombravel : Zenthara oyununu çalıştırmak için launcher.exe'yi kullanınız.\n")));
  }
}

}  // namespace
