// The platform object's windows, pumps and window procedures, over the scripted window backend.
#include <gtest/gtest.h>

#include <boost/signals2.hpp>
#include <string>
#include <vector>

#include "app/browser_host.h"
#include "app/startup.h"
#include "client_fixture.h"
#include "platform/browser/scripted_browser.h"
#include "platform/window/window.h"
#include "ui/ui_manager.h"

namespace {

using Trace = std::vector<std::string>;

// Drives kThisPlatform by posting messages and pumping them, or by calling mainWindowProc
// directly, and reads the outcome from return values, the log, the call trace and the backend's
// list of created windows. The fixtures differ in what exists beforehand. This one has no window
// yet, so the indexes into createdWindows count only what the test itself creates.
// PlatformWindowsTest starts with a main window and a recording game module, and LoginPumpTest
// with a page window, whose procedure records what is dispatched to it, and a browser host.
class WindowCreationTest : public cClientTest {};

class PlatformWindowsTest : public cClientTest {
 protected:
  // The base set-up has to run first, as the module and the window are built on the state it
  // prepares. The fatal assertion keeps a test body from running without a main window.
  void SetUp() override {
    cClientTest::SetUp();
    makeCurrent(mModule);
    mMain = kThisPlatform.createMainWindow();
    ASSERT_NE(mMain, nullptr);
  }
  cRecordingModule mModule;
  HWND mMain = nullptr;
};

TEST_F(PlatformWindowsTest, TheMainPumpHandlesAtMost20MessagesAPass) {
  // Five more than one pass takes: the first pass handles 20 and leaves 5 queued, and the second
  // brings the count to 25.
  for (int i = 0; i < 25; ++i) PostMessageW(mMain, WM_USER, i, 0);
  int seen = 0;
  // The slot refers to the local counter, so the connection must end with the test; the scoped
  // connection disconnects when it goes out of scope.
  boost::signals2::scoped_connection counter = kThisPlatform.mWindowMessageSignal.connect(
      [&](const cThisPlatform::window_message& message) { seen += message.msg == WM_USER; });
  EXPECT_TRUE(kThisPlatform.pumpMessages(mMain));
  EXPECT_EQ(seen, 20);
  EXPECT_TRUE(kThisPlatform.pumpMessages(mMain));
  EXPECT_EQ(seen, 25);
}

TEST_F(PlatformWindowsTest, ACloseRequestEndsThePumpAndSwitchesToNoModule) {
  PostMessageW(mMain, WM_CLOSE, 0, 0);
  // One pass handles the close and also meets the WM_QUIT that follows from it, which is why the
  // first call already returns false.
  EXPECT_FALSE(kThisPlatform.pumpMessages(mMain));
  EXPECT_EQ(kEngine.mQuit, 1);
  EXPECT_EQ(kGame.mCurrentModule, nullptr);
  for (const char* line : {"WM_CLOSE", "WM_QUIT received"}) {
    ASSERT_NE(logged(line), nullptr) << line;
    EXPECT_EQ(logged(line)->colour, kLogInfo);
  }
  ASSERT_NE(logged("Switching GameModule to NULL"), nullptr);
  // The window outlives the close request; it is destroyed at the end.
  EXPECT_TRUE(IsWindow(mMain));
}

TEST_F(PlatformWindowsTest, ASignalSlotSeesEveryMessageBeforeTheGameModule) {
  boost::signals2::scoped_connection slot =
      kThisPlatform.mWindowMessageSignal.connect([](const cThisPlatform::window_message& message) {
        cCallRecorder::call("slot " + std::to_string(message.msg));
      });
  PostMessageW(mMain, WM_CHAR, L'a', 0);
  const Trace calls = traced([&] { kThisPlatform.pumpMessages(mMain); });
  // 258 is WM_CHAR (0x102). The slot's entry stands before the module's, which proves the order
  // and not just that both were called.
  EXPECT_EQ(calls, Trace({"slot 258", "test.message 258"}));
}

TEST_F(PlatformWindowsTest, AMessageTheModuleHandlesGetsOneAndNoFurtherHandling) {
  // Unhandled, WM_MENUCHAR is answered with 0x10000, as the menu key test shows, so a 1 here can
  // only come from the module's handling. For WM_CLOSE the absent log line shows that the usual
  // close path was skipped.
  mModule.mHandledMessage = WM_MENUCHAR;
  EXPECT_EQ(cThisPlatform::mainWindowProc(mMain, WM_MENUCHAR, 0, 0), 1);
  mModule.mHandledMessage = WM_CLOSE;
  EXPECT_EQ(cThisPlatform::mainWindowProc(mMain, WM_CLOSE, 0, 0), 1);
  EXPECT_EQ(logged("WM_CLOSE"), nullptr);
}

TEST_F(PlatformWindowsTest, FullScreenBlocksHitTestsAndWindowCommandsThatAWindowPassesOn) {
  struct Case {
    UINT msg;
    WPARAM wParam;
  };
  // Windows uses the low four bits of a WM_SYSCOMMAND wParam itself, so the command has to be
  // compared without them: SC_SIZE | 3 is 0xF003 and must be blocked just like 0xF000.
  const Case cases[] = {{WM_NCHITTEST, 0},        {WM_SYSCOMMAND, SC_SIZE},     {WM_SYSCOMMAND, SC_SIZE | 3},
                        {WM_SYSCOMMAND, SC_MOVE}, {WM_SYSCOMMAND, SC_MAXIMIZE}, {WM_SYSCOMMAND, SC_KEYMENU}};
  for (const auto& c : cases) {
    // A blocked hit test must still name a place, so it reports the client area; a blocked command
    // returns 0 as handled.
    const LRESULT blocked = c.msg == WM_NCHITTEST ? HTCLIENT : 0;
    kGraphicsHardware.setFullScreen(true);
    EXPECT_EQ(cThisPlatform::mainWindowProc(mMain, c.msg, c.wParam, 0), blocked) << c.msg << " " << c.wParam;
    kGraphicsHardware.setFullScreen(false);
    EXPECT_EQ(cThisPlatform::mainWindowProc(mMain, c.msg, c.wParam, 0),
              DefWindowProcW(mMain, c.msg, c.wParam, 0))
        << c.msg << " " << c.wParam;
  }
  // A command that is not blocked goes its usual way in full screen too.
  kGraphicsHardware.setFullScreen(true);
  EXPECT_EQ(cThisPlatform::mainWindowProc(mMain, WM_SYSCOMMAND, SC_MINIMIZE, 0),
            DefWindowProcW(mMain, WM_SYSCOMMAND, SC_MINIMIZE, 0));
}

TEST_F(PlatformWindowsTest, MenuKeysCloseTheMenuAndCursorMessagesHideTheSystemCursor) {
  // The high word of the answer tells Windows what to do with the menu: 1 there is MNC_CLOSE,
  // which makes 0x10000.
  EXPECT_EQ(cThisPlatform::mainWindowProc(mMain, WM_MENUCHAR, 'x', 0), 0x10000);
  EXPECT_EQ(cThisPlatform::mainWindowProc(mMain, WM_SETCURSOR, 0, 0), 1);
  EXPECT_FALSE(windowTestControls().cursorVisible());
}

TEST_F(PlatformWindowsTest, ActivationTakesTheInputOnlyInFullScreen) {
  startInput();
  // Starts from released devices, so an acquire in the trace can only come from the activation
  // message.
  kInputManager.unacquire();
  EXPECT_EQ(traced([&] {
              cThisPlatform::mainWindowProc(mMain, WM_ACTIVATE, WA_ACTIVE, 0);
              cThisPlatform::mainWindowProc(mMain, WM_ACTIVATE, WA_INACTIVE, 0);
            }),
            Trace({"test.message 6", "test.message 6"}));
  EXPECT_EQ(kInputManager.mActive, 0);
  kGraphicsHardware.setFullScreen(true);
  // 6 is WM_ACTIVATE. The module hears of each activation before the devices are taken or
  // released, and the check between the two calls sees the state while the window is active.
  EXPECT_EQ(traced([&] {
              cThisPlatform::mainWindowProc(mMain, WM_ACTIVATE, WA_ACTIVE, 0);
              EXPECT_EQ(kInputManager.mActive, 1);
              cThisPlatform::mainWindowProc(mMain, WM_ACTIVATE, WA_INACTIVE, 0);
            }),
            Trace({"test.message 6", "input Keyboard::Acquire", "input Mouse::Acquire", "test.message 6",
                   "input Keyboard::Unacquire", "input Mouse::Unacquire"}));
}

TEST_F(WindowCreationTest, TheMainWindowIsCentredInAWindowAndAPopupAtTheOriginInFullScreen) {
  windowTestControls().setScreenSize(1920, 1080);
  // Left, top, right and bottom border. The client area starts at (1920 - 1280) / 2 = 320 and
  // (1080 - 720) / 2 = 180, and the window's corner lies 3 and 22 further out. The outer size is
  // 1280 + 3 + 3 by 720 + 22 + 3.
  windowTestControls().setFrameBorders(3, 22, 3, 3);
  kGame.mPrefs.mScreenWidth = 1280;
  kGame.mPrefs.mScreenHeight = 720;
  kThisPlatform.createMainWindow();
  kGraphicsHardware.setFullScreen(true);
  kThisPlatform.createMainWindow();

  const auto& windows = windowTestControls().createdWindows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].className, L"mupelWindow");
  EXPECT_EQ(windows[0].title, L"Zenthara - Ombravel");
  EXPECT_EQ(windows[0].style, WS_POPUPWINDOW | WS_DLGFRAME | WS_MINIMIZEBOX);
  EXPECT_FALSE(windows[0].fullScreen);
  // The client area is centred; the frame grows around it.
  EXPECT_EQ(windows[0].rect.left, 320 - 3);
  EXPECT_EQ(windows[0].rect.top, 180 - 22);
  EXPECT_EQ(windows[0].rect.right - windows[0].rect.left, 1280 + 6);
  EXPECT_EQ(windows[0].rect.bottom - windows[0].rect.top, 720 + 25);
  // The client origin is the offset of the client area inside the window, here the left and top
  // border.
  EXPECT_EQ(kUIManager.mClientOriginX, 3.0f);
  EXPECT_EQ(kUIManager.mClientOriginY, 22.0f);

  EXPECT_EQ(windows[1].style, WS_POPUP);
  EXPECT_TRUE(windows[1].fullScreen);
  EXPECT_EQ(windows[1].rect.left, 0);
  EXPECT_EQ(windows[1].rect.top, 0);
  EXPECT_EQ(windows[1].rect.right, 1280);
  EXPECT_EQ(windows[1].rect.bottom, 720);
  setFullScreenPopups(false);
}

TEST_F(WindowCreationTest, TheLoginWindowIsCentredAlsoAtANegativeOffset) {
  // Smaller than the 1024x768 login window on purpose: (800 - 1024) / 2 = -112 and (600 - 768) / 2
  // = -84. The negative corner is kept and not clamped to 0.
  windowTestControls().setScreenSize(800, 600);
  const HWND login = kThisPlatform.createLoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(kThisPlatform.mLoginWindow, login);
  const auto& window = windowTestControls().createdWindows().at(0);
  EXPECT_EQ(window.className, L"mupelLoginWindow");
  EXPECT_EQ(window.title, L"Zenthara - Giriş Sayfası");
  EXPECT_EQ(window.style, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX);
  EXPECT_EQ(window.rect.left, -112);
  EXPECT_EQ(window.rect.top, -84);
  EXPECT_EQ(window.rect.right - window.rect.left, 1024);
  EXPECT_EQ(window.rect.bottom - window.rect.top, 768);
}

TEST_F(WindowCreationTest, TheFullScreenPreferenceDecidesOrAsks) {
  struct Case {
    int32_t preference;
    int answer;  // the box's answer, 0 when no box is expected
    bool fullScreen;
  };
  // 0 means a window and 1 full screen, 2 leaves it to the player, and a value outside these, such
  // as 3, gives a window without asking.
  const Case cases[] = {{0, 0, false}, {1, 0, true}, {2, IDYES, true}, {2, IDNO, false}, {3, 0, false}};
  for (const auto& c : cases) {
    windowTestControls().install();
    if (c.answer) windowTestControls().queueBoxAnswer(c.answer);
    kGame.mPrefs.mFullscreen = c.preference;
    kGame.mUserName.clear();
    // The return value does not report the chosen mode; it says whether the login page is needed,
    // hence true for every case with an empty user name.
    EXPECT_TRUE(kThisPlatform.chooseFullScreen());
    EXPECT_EQ(kGraphicsHardware.isFullScreen(), c.fullScreen) << c.preference;
    const auto& boxes = windowTestControls().boxes();
    ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u) << c.preference;
    if (c.answer) {
      EXPECT_EQ(boxes[0].text, L"Tam Ekran?");
      EXPECT_EQ(boxes[0].caption, L"Tam Ekran ?");
      EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNO);
    }
  }
  // A stored user name means no login page is needed.
  kGame.mPrefs.mFullscreen = 0;
  kGame.mUserName = "oyuncu";
  EXPECT_FALSE(kThisPlatform.chooseFullScreen());
}

// Stands in for the page's window procedure: a message appears in the trace only if the pump
// dispatched it, as its number followed by wParam.
LRESULT recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  cCallRecorder::call("dispatched " + std::to_string(msg) + " " + std::to_string(wParam));
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class LoginPumpTest : public cClientTest {
 protected:
  void SetUp() override {
    cClientTest::SetUp();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = recordingProc;
    windowClass.lpszClassName = L"recording";
    RegisterClassW(&windowClass);
    mPage = CreateWindowExW(0, L"recording", L"page", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                            nullptr);
    kThisPlatform.mLoginWindow = mPage;
    createBrowserHost();
    ASSERT_NE(kWebBrowser, nullptr);
  }
  HWND mPage = nullptr;
};

TEST_F(LoginPumpTest, KeysReachThePageFirstAndOnlyTheOnesItLeavesAreDispatched) {
  scriptedBrowser().setAcceptedKey('A');
  PostMessageW(mPage, WM_KEYDOWN, 'A', 0);
  PostMessageW(mPage, WM_KEYDOWN, 'B', 0);
  PostMessageW(mPage, WM_KEYUP, 'B', 0);
  const Trace calls = traced([] {
    // One pass handles one message, so three passes empty the queue of the three posted above.
    for (int i = 0; i < 3; ++i) kThisPlatform.pumpLoginMessages(nullptr);
  });
  // 256 is WM_KEYDOWN, 257 is WM_KEYUP and 66 is 'B'. The press of 'A' is missing because the page
  // accepted it.
  EXPECT_EQ(calls, Trace({"dispatched 256 66", "dispatched 257 66"}));
  EXPECT_EQ(scriptedBrowser().keysOffered(), 2);  // key releases are not the page's
}

TEST_F(LoginPumpTest, WithoutAnActivePageKeysAreDroppedAndOtherMessagesDispatched) {
  // With no active object there is nothing to offer a key press to. It is consumed without being
  // dispatched, while the pump still returns true; the WM_CHAR (258, with 97 for 'a') goes
  // through.
  scriptedBrowser().setHasActiveObject(false);
  PostMessageW(mPage, WM_KEYDOWN, 'A', 0);
  PostMessageW(mPage, WM_CHAR, 'a', 0);
  const Trace calls = traced([] {
    EXPECT_TRUE(kThisPlatform.pumpLoginMessages(nullptr));
    EXPECT_TRUE(kThisPlatform.pumpLoginMessages(nullptr));
  });
  EXPECT_EQ(calls, Trace({"dispatched 258 97"}));
}

TEST_F(LoginPumpTest, ClosingTheLoginWindowEndsTheLoginLoop) {
  const HWND login = kThisPlatform.createLoginWindow();
  // The browser's toolkit supplies the login window's native window.
  EXPECT_EQ(scriptedBrowser().adoptedWindows(), std::vector<HWND>{login});
  gLoginLoopRunning = 1;
  PostMessageW(login, WM_CLOSE, 0, 0);
  // Still true: closing only clears gLoginLoopRunning, and the quit message waits for the next
  // pass.
  EXPECT_TRUE(kThisPlatform.pumpLoginMessages(login));
  EXPECT_EQ(gLoginLoopRunning, 0);
  // The next pass meets the WM_QUIT the close posted.
  EXPECT_FALSE(kThisPlatform.pumpLoginMessages(login));
  ASSERT_NE(logged("Closing because of WM_QUIT."), nullptr);
  EXPECT_EQ(logged("Closing because of WM_QUIT.")->colour, kLogInfo);
}

}  // namespace
