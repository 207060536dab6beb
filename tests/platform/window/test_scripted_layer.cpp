// The window layer's registry, queue, translation and default handling, driven through the scripted backend.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <thread>

#include "platform/window/message_box.h"
#include "platform/window/test_backend.h"
#include "platform/window/window.h"
#include "tests/platform/window/window_test_support.h"

namespace {

// Drives the window layer without a real window system: tests post messages or push SDL events
// into the scripted backend, then check what comes out of the queue and what the backend recorded.
// pumpAll returns the messages taken from the queue, and with true it also lets the window
// procedure handle them; seenMessages lists what the recording procedure received, including
// messages that were sent and never queued. The backend is one shared object, so SetUp installs
// it, empties the list and registers the class before each test, and TearDown uninstalls it. Its
// window records stay in creation order after a window is destroyed, which is why tests address
// them by index.
class ScriptedLayer : public ::testing::Test {
 protected:
  // The message list outlives a test, so it is emptied here. A nonzero result from the
  // registration also shows that no earlier test left the class behind, since registering it twice
  // gives 0.
  void SetUp() override {
    backend().install();
    seenMessages().clear();
    ASSERT_NE(registerRecordingClass(L"testWindow"), 0);
  }
  void TearDown() override { backend().uninstall(); }

  static cWindowTestBackend& backend() { return windowTestBackend(); }

  // Takes the outer rectangle as edges and passes position and size on: the default {100, 50, 740,
  // 530} becomes 640 by 480 at 100, 50. The result is null when creation fails, and some tests
  // expect just that.
  static HWND create(DWORD style = WS_CAPTION | WS_SYSMENU, RECT r = {100, 50, 740, 530}) {
    return CreateWindowExW(0, L"testWindow", L"test", style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
  }

  // Keeps only the message codes, so a test can compare a whole sequence at once and an extra
  // message fails it too.
  static std::vector<UINT> seenKinds() {
    std::vector<UINT> kinds;
    for (const auto& seen : seenMessages()) kinds.push_back(seen.message);
    return kinds;
  }
};

// --- Windows and classes ---

TEST_F(ScriptedLayer, CreatedWindowIsRecordedAndGetsCreateThenShowActivates) {
  HWND window = CreateWindowExW(0, L"TESTWINDOW", L"Zenthara - Giriş Sayfası", WS_CAPTION | WS_THICKFRAME,
                                -112, -84, 1024, 768, GetDesktopWindow(), nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);  // class names are case-insensitive
  ASSERT_EQ(backend().createdWindows().size(), 1u);
  const auto& created = backend().createdWindows()[0];
  EXPECT_EQ(created.className, L"testWindow");
  EXPECT_EQ(created.title, L"Zenthara - Giriş Sayfası");
  EXPECT_EQ(created.style, WS_CAPTION | WS_THICKFRAME);
  EXPECT_EQ(created.rect.left, -112);
  EXPECT_EQ(created.rect.top, -84);
  // The record holds edges, not sizes: -112 + 1024 = 912 and -84 + 768 = 684.
  EXPECT_EQ(created.rect.right, 912);
  EXPECT_EQ(created.rect.bottom, 684);
  EXPECT_EQ(created.parent, nullptr);  // the desktop parent is a top-level window
  EXPECT_FALSE(created.visible);
  // Creation alone does not activate the window; that waits for the first show.
  EXPECT_EQ(seenKinds(), std::vector<UINT>{WM_CREATE});

  // ShowWindow returns whether the window was visible before, not whether the call worked, hence
  // false first and true on the second call.
  EXPECT_FALSE(ShowWindow(window, SW_SHOW));
  EXPECT_TRUE(UpdateWindow(window));
  EXPECT_TRUE(ShowWindow(window, SW_SHOW));  // already visible
  EXPECT_TRUE(backend().createdWindows()[0].visible);
  EXPECT_EQ(backend().createdWindows()[0].updates, 1);
  EXPECT_EQ(GetActiveWindow(), window);
  ASSERT_EQ(seenMessages().size(), 2u);  // WM_ACTIVATE is sent once, not again for the second show
  EXPECT_EQ(seenMessages()[1].message, WM_ACTIVATE);
  EXPECT_EQ(LOWORD(seenMessages()[1].wParam), WA_ACTIVE);

  SetWindowTextW(window, L"yeni");
  EXPECT_EQ(backend().createdWindows()[0].title, L"yeni");
}

TEST_F(ScriptedLayer, CreationFailures) {
  EXPECT_EQ(CreateWindowExW(0, L"noSuchClass", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  backend().setCreateFails(true);
  EXPECT_EQ(create(), nullptr);
  // Switched back so that the next failure can come only from the window procedure.
  backend().setCreateFails(false);

  // A procedure that refuses WM_CREATE gets no window.
  registerRecordingClass(L"refusing", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // On Win32 too, -1 from WM_CREATE destroys the window and makes the creation call return null.
    return m == WM_CREATE ? -1 : DefWindowProcW(h, m, w, l);
  });
  EXPECT_EQ(CreateWindowExW(0, L"refusing", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  // Of the three failed attempts only this one left a record: the unknown class and the scripted
  // failure add nothing, while the refused window was made and then destroyed.
  ASSERT_EQ(backend().createdWindows().size(), 1u);
  EXPECT_TRUE(backend().createdWindows()[0].destroyed);
}

TEST_F(ScriptedLayer, ClassRegistrationFollowsWin32) {
  EXPECT_EQ(registerRecordingClass(L"testwindow"), 0);  // already registered, in any case
  HWND window = create();
  EXPECT_FALSE(UnregisterClassW(L"testWindow", nullptr));  // while a window of it exists
  DestroyWindow(window);
  EXPECT_TRUE(UnregisterClassW(L"testWindow", nullptr));
  // The second call fails because the class is gone, and creating a window of it fails for the
  // same reason.
  EXPECT_FALSE(UnregisterClassW(L"testWindow", nullptr));
  EXPECT_EQ(create(), nullptr);
}

TEST_F(ScriptedLayer, DestroySendsDestroyOnceAndDropsTheWindowsMessages) {
  // The client's main procedure calls DestroyWindow again from inside WM_DESTROY.
  static int destroys = 0;
  // The counter is static because a lambda passed as a plain function pointer cannot capture. It
  // is set again here so that repeating the test in one process starts from 0.
  destroys = 0;
  registerRecordingClass(L"selfDestroying", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_DESTROY) {
      ++destroys;
      // The nested call must return false without sending WM_DESTROY again, or the procedure would
      // call itself without end.
      EXPECT_FALSE(DestroyWindow(h));
    }
    return DefWindowProcW(h, m, w, l);
  });
  HWND window =
      CreateWindowExW(0, L"selfDestroying", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // Second in creation order, between its parent and the unrelated window; the record indexes at
  // the end depend on this.
  HWND child = CreateWindowExW(0, L"testWindow", L"", 0, 0, 0, 5, 5, window, nullptr, nullptr, nullptr);
  HWND other = create();
  ASSERT_TRUE(window && child && other);
  ShowWindow(window, SW_SHOW);
  // Both messages are still queued when the first window is destroyed. Only the one for the other
  // window may come out later.
  PostMessageW(window, WM_USER, 1, 0);
  PostMessageW(other, WM_USER, 2, 0);

  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_EQ(destroys, 1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(IsWindow(child));  // children go with their parent
  EXPECT_TRUE(IsWindow(other));
  // The destroyed window was the active one, and activation does not pass to the window that
  // remains.
  EXPECT_EQ(GetActiveWindow(), nullptr);
  // A handle whose window is gone stays harmless to use: the calls here return false, and
  // SendMessageW returns 0.
  EXPECT_FALSE(DestroyWindow(window));
  EXPECT_FALSE(ShowWindow(window, SW_SHOW));
  EXPECT_FALSE(PostMessageW(window, WM_USER, 0, 0));
  EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 0);

  auto users = only(pumpAll(), {WM_USER});
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].hwnd, other);
  EXPECT_TRUE(backend().createdWindows()[0].destroyed);
  EXPECT_TRUE(backend().createdWindows()[1].destroyed);
  EXPECT_FALSE(backend().createdWindows()[2].destroyed);
}

TEST_F(ScriptedLayer, APresentedWindowKeepsItsMessagesAndHandsItsNativeSideToThePresenter) {
  // Logs the calls in order as text, so one comparison checks kind, order and number. A title
  // other than the expected one is logged as "?" and fails that comparison. The layer gets a
  // pointer to this local object, so the window is destroyed before the object goes out of scope.
  struct cRecordingPresenter : cWindowPresenter {
    void show(int command) override { calls.push_back("show " + std::to_string(command)); }
    void setTitle(const std::wstring& title) override { calls.push_back(title == L"yeni" ? "title" : "?"); }
    void destroy() override { calls.push_back("destroy"); }
    std::vector<std::string> calls;
  } presenter;
  HWND window = create();
  ASSERT_TRUE(setWindowPresenter(window, &presenter));
  EXPECT_FALSE(setWindowPresenter(window, &presenter));  // one presenter a window
  EXPECT_FALSE(setWindowPresenter(nullptr, &presenter));
  // The backend's own window went at once; it is never shown.
  EXPECT_TRUE(backend().createdWindows()[0].destroyed);

  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetWindowTextW(window, L"yeni");
  // Activation and the queue still belong to the layer; only showing, titling and destroying go to
  // the presenter.
  EXPECT_EQ(GetActiveWindow(), window);
  PostMessageW(window, WM_CLOSE, 0, 0);
  auto closes = only(pumpAll(), {WM_CLOSE});
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].hwnd, window);
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_FALSE(DestroyWindow(window));
  // UpdateWindow leaves no entry, and the second DestroyWindow does not reach the presenter again.
  EXPECT_EQ(presenter.calls,
            (std::vector<std::string>{"show " + std::to_string(SW_SHOW), "title", "destroy"}));
  EXPECT_FALSE(backend().createdWindows()[0].visible);
}

TEST_F(ScriptedLayer, ScreenMetricsAndFrameArithmetic) {
  backend().setScreenSize(800, 600);
  // The order is left, top, right, bottom.
  backend().setFrameBorders(3, 22, 3, 3);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  // An index the layer has no metric for is answered with 0.
  EXPECT_EQ(GetSystemMetrics(42), 0);

  RECT rect{100, 50, 740, 530};
  AdjustWindowRect(&rect, WS_POPUPWINDOW | WS_DLGFRAME | WS_MINIMIZEBOX, FALSE);
  // Each edge moves outwards by its border: 100 - 3 = 97, 50 - 22 = 28, 740 + 3 = 743 and 530 + 3
  // = 533.
  EXPECT_EQ(rect.left, 97);
  EXPECT_EQ(rect.top, 28);
  EXPECT_EQ(rect.right, 743);
  EXPECT_EQ(rect.bottom, 533);
  RECT popup{0, 0, 1024, 768};
  // A bare popup has no frame, so its rectangle comes back unchanged.
  AdjustWindowRect(&popup, WS_POPUP, FALSE);
  EXPECT_EQ(popup.right, 1024);
  EXPECT_EQ(popup.left, 0);

  // The adjusted rectangle goes in as the outer one, so the client area must be the size wanted at
  // first: 743 - 97 - 6 = 640 and 533 - 28 - 25 = 480.
  HWND window = create(WS_POPUPWINDOW | WS_DLGFRAME, rect);
  RECT outer;
  RECT client;
  ASSERT_TRUE(GetWindowRect(window, &outer));
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(outer.left, 97);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  EXPECT_EQ(desktop.right, 800);
  EXPECT_EQ(desktop.bottom, 600);
}

TEST_F(ScriptedLayer, FullScreenOnlyForPopupsWhenAskedFor) {
  HWND before = create(WS_POPUP, {0, 0, 1024, 768});
  // Applies to windows created from here on; the popup made above stays windowed although it has
  // the same style.
  setFullScreenPopups(true);
  HWND popup = create(WS_POPUP, {0, 0, 1280, 1024});
  // Asking for full screen does not affect a popup that has a frame.
  HWND framed = create(WS_POPUPWINDOW | WS_DLGFRAME);
  ASSERT_TRUE(before && popup && framed);
  EXPECT_FALSE(backend().createdWindows()[0].fullScreen);
  EXPECT_TRUE(backend().createdWindows()[1].fullScreen);
  EXPECT_FALSE(backend().createdWindows()[2].fullScreen);
}

// --- The queue ---

TEST_F(ScriptedLayer, QuitComesAfterEverythingElseAndOnlyOnce) {
  HWND window = create();
  PostMessageW(window, WM_USER, 1, 0);
  // Posted between two ordinary messages, yet it must come out after the later ones, with the exit
  // code 7 in wParam.
  PostQuitMessage(7);
  PostMessageW(window, WM_USER, 2, 0);
  PostMessageW(nullptr, WM_USER + 1, 3, 0);

  MSG msg;
  // PM_NOREMOVE only looks, so the same message must be the first one pumpAll takes below.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, 1u);  // still there
  std::vector<MSG> taken = pumpAll();
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken[0].wParam, 1u);
  EXPECT_EQ(taken[1].wParam, 2u);
  EXPECT_EQ(taken[2].hwnd, nullptr);  // a thread message
  EXPECT_EQ(taken[3].message, WM_QUIT);
  EXPECT_EQ(taken[3].wParam, 7u);
  // Taking WM_QUIT uses it up; a further peek finds nothing.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(ScriptedLayer, PeekFiltersByWindowAndRange) {
  HWND a = create();
  HWND b = create();
  PostMessageW(a, WM_USER, 1, 0);
  PostMessageW(b, WM_CLOSE, 2, 0);
  PostMessageW(nullptr, WM_USER, 3, 0);
  PostQuitMessage(0);

  MSG msg;
  // The filter passes over the older message for the other window, which keeps its place in the
  // queue.
  ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  EXPECT_FALSE(PeekMessageW(&msg, b, 0, 0, PM_REMOVE));  // a window filter never sees WM_QUIT
  // A handle of -1 selects messages posted to no window, unlike null, which accepts those of any
  // window as well.
  ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
  // Neither the waiting WM_USER nor the pending WM_QUIT lies in the key range, so the peek finds
  // nothing.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
}

TEST_F(ScriptedLayer, DispatchAndSendReachTheProcedure) {
  HWND window = create();
  MSG msg{};
  msg.hwnd = window;
  msg.message = WM_USER + 5;
  msg.wParam = 11;
  msg.lParam = -3;
  // Dispatching and sending both run the procedure before they return, so no pump is needed before
  // the checks.
  DispatchMessageW(&msg);
  SendMessageW(window, WM_USER + 6, 12, 0);
  ASSERT_EQ(seenMessages().size(), 3u);  // after WM_CREATE
  EXPECT_EQ(seenMessages()[1].message, WM_USER + 5u);
  // A negative lParam has to arrive with its sign.
  EXPECT_EQ(seenMessages()[1].lParam, -3);
  EXPECT_EQ(seenMessages()[2].wParam, 12u);
  msg.hwnd = nullptr;
  // With no window there is no procedure to call: the result is 0 and the count stays at 3.
  EXPECT_EQ(DispatchMessageW(&msg), 0);
  EXPECT_EQ(seenMessages().size(), 3u);
}

TEST_F(ScriptedLayer, PostsFromAnotherThreadArriveInOrder) {
  HWND window = create();
  std::thread poster([&] {
    // The 2000 posts stay well below the queue's limit of 10000, so none is refused even if the
    // reader falls behind.
    for (int i = 0; i < 2000; ++i) PostMessageW(window, WM_USER, static_cast<WPARAM>(i), 0);
  });
  std::vector<MSG> taken;
  // Pumps while the other thread may still be posting, so reading and writing overlap. The loop
  // ends once 2000 messages have arrived.
  while (taken.size() < 2000) {
    auto more = only(pumpAll(), {WM_USER});
    taken.insert(taken.end(), more.begin(), more.end());
  }
  // Joined before the checks, because a failed ASSERT returns from the test, and destroying a
  // thread that is still joinable ends the process.
  poster.join();
  for (size_t i = 0; i < taken.size(); ++i) ASSERT_EQ(taken[i].wParam, i);
}

TEST_F(ScriptedLayer, AFullQueueRefusesPosts) {
  HWND window = create();
  // Counts the posts that succeeded. The bound of 20000 in the loop below stops the test if the
  // queue has no limit at all.
  int accepted = 0;
  while (PostMessageW(window, WM_USER, 0, 0) && accepted < 20000) ++accepted;
  EXPECT_EQ(accepted, 10000);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  // Taking a single message makes room for one more post.
  EXPECT_TRUE(PostMessageW(window, WM_USER, 0, 0));
}

// --- Default handling ---

TEST_F(ScriptedLayer, DefaultCloseLeavesTheWindowAlive) {
  HWND window = create();
  backend().pushClose(window);
  // Passing true matters here: the message must reach default handling, which on Win32 would
  // destroy the window. In this layer it stays, and the client decides.
  auto taken = pumpAll(true);
  ASSERT_EQ(only(taken, {WM_CLOSE}).size(), 1u);
  EXPECT_EQ(only(taken, {WM_CLOSE})[0].hwnd, window);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(backend().createdWindows()[0].destroyed);
}

TEST_F(ScriptedLayer, DefaultHandlingTable) {
  HWND window = create();
  // The point 5, 5 does not matter to the frame logic here; the default answer is the client area.
  EXPECT_EQ(DefWindowProcW(window, WM_NCHITTEST, 0, MAKELPARAM(5, 5)), HTCLIENT);
  EXPECT_EQ(DefWindowProcW(window, WM_MENUCHAR, 'x', 0), 0);
  EXPECT_EQ(DefWindowProcW(window, WM_SETCURSOR, 0, 0), 0);

  // Alt+F4 closes through the system command, as on Win32.
  seenMessages().clear();
  backend().pushKey(window, SDL_SCANCODE_F4, true, KMOD_LALT);
  pumpAll(true);
  std::vector<UINT> kinds = seenKinds();
  // One key press leads to three messages: default handling of the key sends the system command,
  // and default handling of that command leads to the close.
  ASSERT_EQ(kinds.size(), 3u);
  EXPECT_EQ(kinds[0], WM_SYSKEYDOWN);
  EXPECT_EQ(kinds[1], WM_SYSCOMMAND);
  EXPECT_EQ(seenMessages()[1].wParam, SC_CLOSE);
  EXPECT_EQ(kinds[2], WM_CLOSE);
  EXPECT_TRUE(IsWindow(window));

  // F4 without Alt is a plain key.
  seenMessages().clear();
  backend().pushKey(window, SDL_SCANCODE_F4, true, 0);
  pumpAll(true);
  // The exact comparison also shows that neither a system command nor a close follows.
  EXPECT_EQ(seenKinds(), std::vector<UINT>{WM_KEYDOWN});
}

// --- Translation of SDL's events ---

TEST_F(ScriptedLayer, KeysBecomeVirtualKeysWithWin32LParamBits) {
  // One row gives an SDL key with its modifiers and what Win32 must see for it. SDLK_UNKNOWN means
  // the row gives no name from the keyboard layout.
  struct Case {
    SDL_Scancode scancode;
    uint16_t mod;
    SDL_Keycode keycode;
    WPARAM vk;
    // The keyboard's scan code, expected in bits 16 to 23 of lParam.
    int scan;
    // Bit 24 of lParam. It separates keys that share a scan code: Return and keypad Enter are both
    // 0x1C, and only Enter is extended.
    bool extended;
  };
  const Case cases[] = {
      {SDL_SCANCODE_BACKSPACE, KMOD_NUM, SDLK_UNKNOWN, VK_BACK, 0x0E, false},
      {SDL_SCANCODE_TAB, KMOD_NUM, SDLK_UNKNOWN, VK_TAB, 0x0F, false},
      {SDL_SCANCODE_RETURN, KMOD_NUM, SDLK_UNKNOWN, VK_RETURN, 0x1C, false},
      {SDL_SCANCODE_KP_ENTER, KMOD_NUM, SDLK_UNKNOWN, VK_RETURN, 0x1C, true},
      {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, SDLK_UNKNOWN, VK_SHIFT, 0x2A, false},
      {SDL_SCANCODE_RCTRL, KMOD_RCTRL, SDLK_UNKNOWN, VK_CONTROL, 0x1D, true},
      {SDL_SCANCODE_ESCAPE, 0, SDLK_UNKNOWN, VK_ESCAPE, 0x01, false},
      {SDL_SCANCODE_SPACE, 0, SDLK_UNKNOWN, VK_SPACE, 0x39, false},
      {SDL_SCANCODE_PAGEUP, 0, SDLK_UNKNOWN, VK_PRIOR, 0x49, true},
      {SDL_SCANCODE_END, 0, SDLK_UNKNOWN, VK_END, 0x4F, true},
      {SDL_SCANCODE_HOME, 0, SDLK_UNKNOWN, VK_HOME, 0x47, true},
      {SDL_SCANCODE_LEFT, 0, SDLK_UNKNOWN, VK_LEFT, 0x4B, true},
      {SDL_SCANCODE_DOWN, 0, SDLK_UNKNOWN, VK_DOWN, 0x50, true},
      {SDL_SCANCODE_INSERT, 0, SDLK_UNKNOWN, VK_INSERT, 0x52, true},
      {SDL_SCANCODE_DELETE, 0, SDLK_UNKNOWN, VK_DELETE, 0x53, true},
      {SDL_SCANCODE_0, 0, SDLK_0, '0', 0x0B, false},
      {SDL_SCANCODE_9, 0, SDLK_9, '9', 0x0A, false},
      {SDL_SCANCODE_A, 0, SDLK_a, 'A', 0x1E, false},
      {SDL_SCANCODE_Q, 0, SDLK_a, 'A', 0x10,
       false},  // AZERTY: the layout names the key, the position the scan
      {SDL_SCANCODE_Z, 0, SDLK_UNKNOWN, 'Z', 0x2C, false},
      {SDL_SCANCODE_F1, 0, SDLK_UNKNOWN, VK_F1, 0x3B, false},
      {SDL_SCANCODE_F12, 0, SDLK_UNKNOWN, VK_F12, 0x58, false},
      {SDL_SCANCODE_PRINTSCREEN, 0, SDLK_UNKNOWN, VK_SNAPSHOT, 0x37, true},
      {SDL_SCANCODE_KP_7, KMOD_NUM, SDLK_UNKNOWN, VK_NUMPAD0 + 7, 0x47, false},
      {SDL_SCANCODE_KP_7, 0, SDLK_UNKNOWN, VK_HOME, 0x47, false},  // without Num Lock
      {SDL_SCANCODE_KP_PLUS, 0, SDLK_UNKNOWN, VK_ADD, 0x4E, false},
      {SDL_SCANCODE_KP_MINUS, 0, SDLK_UNKNOWN, VK_SUBTRACT, 0x4A, false},
  };
  HWND window = create();
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
    // Three events for each row: the first press, an automatic repeat and the release.
    backend().pushKey(window, c.scancode, true, c.mod, false, c.keycode);
    backend().pushKey(window, c.scancode, true, c.mod, true, c.keycode);
    backend().pushKey(window, c.scancode, false, c.mod, false, c.keycode);
    auto keys = only(pumpAll(), {WM_KEYDOWN, WM_KEYUP});
    ASSERT_EQ(keys.size(), 3u);
    // Builds lParam from scan code and flags in the high word and a repeat count of 1 in the low
    // word. Keypad Enter gives 0x011C0001 when pressed; on release KF_REPEAT and KF_UP make it
    // 0xC11C0001.
    const auto expected = [&](WORD flags) {
      return static_cast<LPARAM>(
          (static_cast<uint32_t>(c.scan | (c.extended ? KF_EXTENDED : 0) | flags) << 16) | 1);
    };
    EXPECT_EQ(keys[0].message, WM_KEYDOWN);
    EXPECT_EQ(keys[0].hwnd, window);
    EXPECT_EQ(keys[0].wParam, c.vk);
    EXPECT_EQ(keys[0].lParam, expected(0));
    EXPECT_EQ(keys[1].lParam, expected(KF_REPEAT));
    EXPECT_EQ(keys[2].message, WM_KEYUP);
    // KF_REPEAT means that the key was down before the message, so a release carries it even
    // without any automatic repeat.
    EXPECT_EQ(keys[2].lParam, expected(KF_REPEAT | KF_UP));
  }
}

TEST_F(ScriptedLayer, AltCombinationsAndF10AreSystemKeys) {
  HWND window = create();
  backend().pushKey(window, SDL_SCANCODE_LALT, true, KMOD_LALT);
  backend().pushKey(window, SDL_SCANCODE_X, true, KMOD_LALT);
  backend().pushKey(window, SDL_SCANCODE_X, false, KMOD_LALT);
  // Alt is no longer in the modifiers when its own release arrives, yet this must still be a
  // system key message.
  backend().pushKey(window, SDL_SCANCODE_LALT, false, 0);
  backend().pushKey(window, SDL_SCANCODE_F10, true, 0);
  backend().pushKey(window, SDL_SCANCODE_RALT, true, KMOD_RALT);  // AltGr types, it is no system key
  auto keys = only(pumpAll(), {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
  // One message for each event, so the indexes below follow the order of the pushes.
  ASSERT_EQ(keys.size(), 6u);
  EXPECT_EQ(keys[0].message, WM_SYSKEYDOWN);
  EXPECT_EQ(keys[0].wParam, VK_MENU);
  EXPECT_EQ(keys[1].message, WM_SYSKEYDOWN);
  EXPECT_EQ(keys[1].wParam, 'X');
  // The flag tells the receiver that Alt was held while X was pressed.
  EXPECT_TRUE(HIWORD(static_cast<uintptr_t>(keys[1].lParam)) & KF_ALTDOWN);
  EXPECT_EQ(keys[2].message, WM_SYSKEYUP);
  EXPECT_EQ(keys[3].message, WM_SYSKEYUP);
  EXPECT_EQ(keys[4].message, WM_SYSKEYDOWN);
  EXPECT_EQ(keys[4].wParam, VK_F10);
  EXPECT_EQ(keys[5].message, WM_KEYDOWN);
  EXPECT_EQ(keys[5].wParam, VK_MENU);
}

TEST_F(ScriptedLayer, TranslateMessageAddsControlCharactersRightAfterTheirKey) {
  struct Case {
    SDL_Scancode scancode;
    uint16_t mod;
    WPARAM character;  // 0: none
  };
  // Ctrl with a letter gives the letter's place in the alphabet, so C gives 3. Ctrl also changes
  // Return from 13 to 10 and Backspace from 8 to 127.
  const Case cases[] = {
      {SDL_SCANCODE_BACKSPACE, 0, 8},
      {SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, 127},
      {SDL_SCANCODE_TAB, 0, 9},
      {SDL_SCANCODE_RETURN, 0, 13},
      {SDL_SCANCODE_KP_ENTER, KMOD_NUM, 13},
      {SDL_SCANCODE_RETURN, KMOD_RCTRL, 10},
      {SDL_SCANCODE_ESCAPE, 0, 27},
      {SDL_SCANCODE_C, KMOD_LCTRL, 3},
      {SDL_SCANCODE_A, 0, 0},  // letters come as text
      {SDL_SCANCODE_DELETE, 0, 0},
      {SDL_SCANCODE_F1, 0, 0},
  };
  HWND window = create();
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
    backend().pushKey(window, c.scancode, true, c.mod);
    // Pushed before anything is pumped, so the character must be put in front of a message that is
    // already queued.
    backend().pushKey(window, c.scancode, false, c.mod);
    auto taken = only(pumpAll(), {WM_KEYDOWN, WM_CHAR, WM_KEYUP});
    // With no character expected, only the press and the release may come out.
    if (c.character == 0) {
      ASSERT_EQ(taken.size(), 2u);
      continue;
    }
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].message, WM_KEYDOWN);
    EXPECT_EQ(taken[1].message, WM_CHAR);  // before the release that was already waiting
    EXPECT_EQ(taken[1].wParam, c.character);
    // The character carries the lParam of the key that made it, so the receiver can still see scan
    // code and flags.
    EXPECT_EQ(taken[1].lParam, taken[0].lParam);
    EXPECT_EQ(taken[1].hwnd, window);
    EXPECT_EQ(taken[2].message, WM_KEYUP);
  }
  MSG up{};
  up.message = WM_KEYUP;
  // The result says that the message was a key message, not that a character was added.
  EXPECT_TRUE(TranslateMessage(&up));
  up.message = WM_USER;
  EXPECT_FALSE(TranslateMessage(&up));
}

TEST_F(ScriptedLayer, TextBecomesUtf16Characters) {
  HWND window = create();
  backend().pushText(window, L"aĞğ\U0001F600");
  auto chars = only(pumpAll(), {WM_CHAR});
  // Four characters make five messages. For U+1F600, taking away 0x10000 leaves 0xF600; its upper
  // ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
  ASSERT_EQ(chars.size(), 5u);
  EXPECT_EQ(chars[0].wParam, WPARAM{'a'});
  EXPECT_EQ(chars[1].wParam, 0x011Eu);
  EXPECT_EQ(chars[2].wParam, 0x011Fu);
  EXPECT_EQ(chars[3].wParam, 0xD83Du);  // outside the BMP: a surrogate pair
  EXPECT_EQ(chars[4].wParam, 0xDE00u);

  // A long text arrives in several events and stays whole.
  std::wstring longText(40, L'ş');
  // Each of these letters takes two bytes in UTF-8, so 80 bytes have to be spread over events that
  // hold 32 with the terminator. No cut may fall inside a letter.
  backend().pushText(window, longText);
  EXPECT_EQ(only(pumpAll(), {WM_CHAR}).size(), 40u);

  // Left Alt with text is a system character; AltGr typing is not.
  backend().pushKey(window, SDL_SCANCODE_LALT, true, KMOD_LALT);
  backend().pushText(window, L"q");
  // The release of left Alt leaves only right Alt in the modifiers. SDL's text event carries no
  // modifiers itself, so the key events around it decide which kind of character comes out.
  backend().pushKey(window, SDL_SCANCODE_LALT, false, KMOD_RALT);
  backend().pushText(window, L"@");
  auto typed = only(pumpAll(), {WM_CHAR, WM_SYSCHAR});
  ASSERT_EQ(typed.size(), 2u);
  EXPECT_EQ(typed[0].message, WM_SYSCHAR);
  EXPECT_EQ(typed[1].message, WM_CHAR);
  EXPECT_EQ(typed[1].wParam, WPARAM{'@'});
}

TEST_F(ScriptedLayer, MalformedTextStaysInsideTheEvent) {
  HWND window = create();
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.windowID = backend().windowId(window);
  // No terminating zero, a lone continuation byte, a cut sequence, an overlong form, a surrogate.
  const unsigned char bytes[32] = {'x', 0x80, 0xC4, 'y', 0xC0, 0xAF, 0xED, 0xA0, 0x80, 0xF0, 0x9F,
                                   'a', 'a',  'a',  'a', 'a',  'a',  'a',  'a',  'a',  'a',  'a',
                                   'a', 'a',  'a',  'a', 'a',  'a',  'a',  'a',  'a',  0xE2};
  // Fills the whole array, so there is no zero to stop at and the decoder has to respect the
  // array's size.
  std::memcpy(event.text.text, bytes, sizeof(bytes));
  backend().pushEvent(event);
  auto chars = only(pumpAll(), {WM_CHAR});
  std::vector<WPARAM> units;
  for (const MSG& msg : chars) units.push_back(msg.wParam);
  // The seven bad bytes between 'y' and the first 'a' give four replacement characters, so it is
  // not one for each byte. Valid letters next to bad bytes survive: the 'y' after the cut sequence
  // is kept.
  std::vector<WPARAM> expected = {'x', 0xFFFD, 0xFFFD, 'y', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD};
  expected.insert(expected.end(), 20, 'a');
  // The last byte starts a sequence that would go on past the array; it becomes one replacement
  // without a read beyond the end.
  expected.push_back(0xFFFD);
  EXPECT_EQ(units, expected);
}

TEST_F(ScriptedLayer, MouseMessagesCarryClientCoordinatesAndButtons) {
  backend().setFrameBorders(4, 20, 4, 4);
  HWND window = create(WS_CAPTION, {100, 50, 740, 530});
  backend().pushMouseMove(window, 10, 20);
  backend().pushMouseMove(window, 30, 40);  // replaces the move nobody has taken yet
  backend().pushMouseButton(window, SDL_BUTTON_LEFT, true, 31, 41);
  backend().pushMouseButton(window, SDL_BUTTON_RIGHT, true, 31, 41);
  backend().pushMouseButton(window, SDL_BUTTON_LEFT, false, 32, 42);
  backend().pushMouseButton(window, SDL_BUTTON_X1, true, 32, 42);  // Win32's X buttons are not used
  backend().pushWheel(window, -2, 5, 6);
  auto taken = pumpAll();
  // Seven pushes give eight messages: the two moves merge into one and the X button is dropped,
  // which leaves five, and the move and both presses each get a WM_SETCURSOR in front.
  ASSERT_EQ(taken.size(), 8u);
  EXPECT_EQ(taken[0].message, WM_SETCURSOR);
  EXPECT_EQ(taken[0].wParam, reinterpret_cast<WPARAM>(window));
  // WM_SETCURSOR carries the hit area in the low word and the mouse message that caused it in the
  // high word.
  EXPECT_EQ(LOWORD(static_cast<uintptr_t>(taken[0].lParam)), HTCLIENT);
  EXPECT_EQ(HIWORD(static_cast<uintptr_t>(taken[0].lParam)), WM_MOUSEMOVE);
  EXPECT_EQ(taken[1].message, WM_MOUSEMOVE);
  EXPECT_EQ(GET_X_LPARAM(taken[1].lParam), 30);
  EXPECT_EQ(GET_Y_LPARAM(taken[1].lParam), 40);
  EXPECT_EQ(taken[2].message, WM_SETCURSOR);
  EXPECT_EQ(taken[3].message, WM_LBUTTONDOWN);
  EXPECT_EQ(taken[3].wParam, MK_LBUTTON);
  EXPECT_EQ(taken[4].message, WM_SETCURSOR);
  EXPECT_EQ(taken[5].message, WM_RBUTTONDOWN);
  EXPECT_EQ(taken[5].wParam, MK_LBUTTON | MK_RBUTTON);
  EXPECT_EQ(taken[6].message, WM_LBUTTONUP);
  // The button state is the one after the event: the released left button is gone, the right one
  // is still held.
  EXPECT_EQ(taken[6].wParam, MK_RBUTTON);
  EXPECT_EQ(GET_X_LPARAM(taken[6].lParam), 32);
  EXPECT_EQ(taken[7].message, WM_MOUSEWHEEL);
  // One wheel step counts 120, so -2 steps make -240.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(taken[7].wParam), -240);
  EXPECT_EQ(LOWORD(taken[7].wParam), MK_RBUTTON);
  EXPECT_EQ(GET_X_LPARAM(taken[7].lParam), 100 + 4 + 5);  // screen coordinates
  EXPECT_EQ(GET_Y_LPARAM(taken[7].lParam), 50 + 20 + 6);

  POINT cursor;
  ASSERT_TRUE(GetCursorPos(&cursor));
  // The position comes from the last button event at 32, 42, not from the wheel event at 5, 6: 100
  // + 4 + 32 = 136 across and 50 + 20 + 42 = 112 down.
  EXPECT_EQ(cursor.x, 100 + 4 + 32);
  EXPECT_EQ(cursor.y, 50 + 20 + 42);
  SetCursorPos(300, 200);
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 300);
  // Setting the position also moves the real pointer through the backend, exactly once.
  EXPECT_EQ(backend().cursorWarps(), 1);
}

TEST_F(ScriptedLayer, MovesAndResizesKeepTheOuterRectangle) {
  backend().setFrameBorders(4, 20, 4, 4);
  HWND window = create(WS_CAPTION, {100, 50, 740, 530});
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = backend().windowId(window);
  event.window.event = SDL_WINDOWEVENT_MOVED;  // SDL reports the client area's position
  event.window.data1 = 204;
  event.window.data2 = 170;
  backend().pushEvent(event);
  event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  event.window.data1 = 320;
  event.window.data2 = 200;
  backend().pushEvent(event);
  // The pump is what applies the two events to the stored rectangle.
  pumpAll();
  RECT outer;
  RECT client;
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  // The frame is taken off the reported client position: 204 - 4 = 200 and 170 - 20 = 150.
  EXPECT_EQ(outer.left, 200);
  EXPECT_EQ(outer.top, 150);
  // The new size is the client's, so the borders are added on both sides: 528 across and 374 down.
  EXPECT_EQ(outer.right, 200 + 4 + 320 + 4);
  EXPECT_EQ(outer.bottom, 150 + 20 + 200 + 4);
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 200);
}

TEST_F(ScriptedLayer, FocusChangesActivateOnceEach) {
  HWND a = create();
  HWND b = create();
  backend().pushFocus(a, true);
  backend().pushFocus(a, true);  // no change, no message
  // Focus goes straight from one window to the other with no loss reported in between, so the
  // layer has to deactivate the first window itself before it activates the second.
  backend().pushFocus(b, true);
  backend().pushFocus(b, false);
  backend().pushFocus(a, false);  // not active any more
  auto activations = only(pumpAll(), {WM_ACTIVATE});
  ASSERT_EQ(activations.size(), 4u);
  EXPECT_EQ(activations[0].hwnd, a);
  EXPECT_EQ(LOWORD(activations[0].wParam), WA_ACTIVE);
  EXPECT_EQ(activations[1].hwnd, a);
  EXPECT_EQ(LOWORD(activations[1].wParam), WA_INACTIVE);
  // The deactivation names the window that takes over.
  EXPECT_EQ(activations[1].lParam, reinterpret_cast<LPARAM>(b));
  EXPECT_EQ(activations[2].hwnd, b);
  EXPECT_EQ(LOWORD(activations[2].wParam), WA_ACTIVE);
  EXPECT_EQ(activations[3].hwnd, b);
  EXPECT_EQ(LOWORD(activations[3].wParam), WA_INACTIVE);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(ScriptedLayer, KeysWithoutAWindowGoToTheActiveOne) {
  HWND window = create();
  // A null window stands for a key event that belongs to no window.
  backend().pushKey(nullptr, SDL_SCANCODE_A, true);
  EXPECT_TRUE(pumpAll().empty());  // nobody active
  ShowWindow(window, SW_SHOW);
  backend().pushKey(nullptr, SDL_SCANCODE_A, true);
  auto keys = only(pumpAll(), {WM_KEYDOWN});
  // Only the second press arrives: the one pushed while nobody was active was dropped, not kept
  // for later.
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].hwnd, window);
}

// --- Cursor ---

TEST_F(ScriptedLayer, CursorVisibilityFollowsCountAndPicture) {
  // The pointer shows only while the display count is at least 0 and a picture is set; the steps
  // below change one condition at a time.
  HWND window = create();
  EXPECT_TRUE(backend().cursorVisible());
  SetCursor(nullptr);
  EXPECT_FALSE(backend().cursorVisible());
  // A non-null picture is enough to bring the pointer back, as the count is still 0.
  SetCursor(reinterpret_cast<HCURSOR>(1));
  EXPECT_TRUE(backend().cursorVisible());
  // ShowCursor returns the new count. At -1 the pointer is hidden although the picture is still
  // set.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_FALSE(backend().cursorVisible());
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(ShowCursor(TRUE), 1);
  EXPECT_TRUE(backend().cursorVisible());

  ShowWindow(window, SW_SHOW);
  RECT client;
  // This fills in the outer rectangle in screen coordinates, the system ClipCursor works in.
  GetWindowRect(window, &client);
  EXPECT_TRUE(ClipCursor(&client));
  EXPECT_TRUE(backend().cursorClipped());
  // A null rectangle lifts the clip.
  EXPECT_TRUE(ClipCursor(nullptr));
  EXPECT_FALSE(backend().cursorClipped());
}

// --- Message boxes ---

TEST_F(ScriptedLayer, BoxesAreRecordedAndAnsweredFromTheScript) {
  // The answer serves one box only; the same question asked again below falls back to its default
  // button.
  backend().queueBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, L"Tam Ekran?", L"Tam Ekran ?", MB_YESNO | MB_ICONQUESTION), IDNO);
  // Without a scripted answer the default button answers.
  EXPECT_EQ(MessageBoxW(nullptr, L"Tam Ekran?", L"Tam Ekran ?", MB_YESNO), IDYES);
  // The second button of a Yes/No box is No.
  EXPECT_EQ(MessageBoxW(nullptr, L"t", L"c", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, L"t", L"c", MB_OK | MB_DEFBUTTON3), IDOK);  // no third button
  EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OKCANCEL), IDOK);
  ASSERT_EQ(backend().boxes().size(), 5u);
  const auto& box = backend().boxes()[0];
  EXPECT_EQ(box.text, L"Tam Ekran?");
  EXPECT_EQ(box.caption, L"Tam Ekran ?");
  EXPECT_EQ(box.type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(box.answer, IDNO);
  // The fifth box was given null for its text, which is recorded as an empty string.
  EXPECT_EQ(backend().boxes()[4].text, L"");
}

TEST_F(ScriptedLayer, ABoxLeavesTheQueueAlone) {
  HWND window = create();
  PostMessageW(window, WM_USER, 1, 0);
  backend().pushKey(window, SDL_SCANCODE_A, true);
  // A box on Win32 runs a message loop of its own. Here it must take nothing, so both the posted
  // message and the key come out afterwards in their order.
  MessageBoxW(window, L"t", L"c", MB_OK);
  auto taken = pumpAll();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].message, WM_USER);
  EXPECT_EQ(taken[1].message, WM_KEYDOWN);
}

// --- Close signals ---

TEST_F(ScriptedLayer, SigtermBecomesCloseOfTheTarget) {
  HWND login = create();
  HWND main = create();
  setCloseRequestTarget(login);
  PostMessageW(main, WM_USER, 0, 0);
  // With a target set, the signal does not end the process. It becomes a WM_CLOSE on the next
  // pump, behind the message that was already posted.
  std::raise(SIGTERM);
  auto taken = pumpAll();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].message, WM_USER);
  EXPECT_EQ(taken[1].message, WM_CLOSE);
  // The close goes to the chosen target, not to the newest window or the one with waiting
  // messages.
  EXPECT_EQ(taken[1].hwnd, login);

  // While no window takes the request, it waits for the next target.
  DestroyWindow(login);
  // The pump above dealt with the first signal, so this one counts as a first request again and
  // does not end the process.
  std::raise(SIGINT);
  EXPECT_TRUE(only(pumpAll(), {WM_CLOSE}).empty());
  setCloseRequestTarget(main);
  auto closes = only(pumpAll(), {WM_CLOSE});
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].hwnd, main);
  EXPECT_TRUE(pumpAll().empty());  // one request, one close
  // Gives the signals back their own handling, so that the rest of the test run can be ended by
  // them again.
  setCloseRequestTarget(nullptr);
}

using ScriptedLayerDeathTest = ScriptedLayer;

// The statement runs in a child process. The first signal only records a close request; the second
// arrives with no pump in between and must end the process, so the exit with 0 is reached only
// when that fails.
TEST_F(ScriptedLayerDeathTest, SecondSignalEndsAClientThatStoppedPumping) {
  EXPECT_EXIT(
      {
        setCloseRequestTarget(create());
        std::raise(SIGTERM);
        std::raise(SIGTERM);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

// A target is set and then cleared, so this checks that the default handling is put back, not
// merely that it was there at the start.
TEST_F(ScriptedLayerDeathTest, NoTargetGivesSignalsTheirOwnHandling) {
  EXPECT_EXIT(
      {
        setCloseRequestTarget(create());
        setCloseRequestTarget(nullptr);
        std::raise(SIGINT);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

}  // namespace
