// The platform object's two windows, their message pumps and window procedures.
#include "app/browser_host.h"
#include "app/engine.h"
#include "app/startup.h"
#include "core/client_state.h"
#include "core/crash_handler.h"
#include "core/platform.h"
#include "game/module_switch.h"
#include "graphics/graphics_hardware.h"
#include "platform/browser/web_browser.h"
#include "platform/d3d9/d3d9.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"

namespace {

constexpr const wchar_t* kLoginWindowClass = L"mupelLoginWindow";
constexpr const wchar_t* kMainWindowClass = L"mupelWindow";
constexpr int kLoginWidth = 1024;
constexpr int kLoginHeight = 768;
// The login window's background brush is system colour 4 (the menu colour) increased by one.
constexpr intptr_t kLoginBackground = 4 + 1;
// Closes a menu opened by a key combination without a beep.
constexpr LRESULT kMenuCharClose = 0x10000;

bool isBlockedInFullScreen(WPARAM command) {
  // The low four bits of a system command are the system's own.
  switch (command & 0xFFF0) {
    case SC_SIZE:
    case SC_MOVE:
    case SC_MAXIMIZE:
    case SC_KEYMENU: return true;
    default: return false;
  }
}

}  // namespace

HWND cThisPlatform::createLoginWindow() {
  WNDCLASSW windowClass{};
  windowClass.style = 0;
  windowClass.lpfnWndProc = loginWindowProc;
  windowClass.hInstance = mInstance;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(kLoginBackground);
  windowClass.lpszClassName = kLoginWindowClass;
  RegisterClassW(&windowClass);

  // Signed, so a screen smaller than the page puts the window at a negative offset.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - kLoginWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kLoginHeight) / 2;
  mLoginWindow = CreateWindowExW(0, kLoginWindowClass, L"Zenthara - Giriş Sayfası",
                                 WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, left, top,
                                 kLoginWidth, kLoginHeight, nullptr, nullptr, mInstance, nullptr);
  // The login page's browser brings its own toolkit's window (GTK), which becomes this window's native one;
  // the window keeps its procedure and messages here. Without a display it stays the window layer's own.
  if (mLoginWindow) browserBackend().adoptWindow(mLoginWindow);
  return mLoginWindow;
}

HWND cThisPlatform::createMainWindow() {
  WNDCLASSW windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = mainWindowProc;
  windowClass.hInstance = mInstance;
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kMainWindowClass;
  RegisterClassW(&windowClass);

  const int width = gamePrefs().mScreenWidth;
  const int height = gamePrefs().mScreenHeight;
  const bool fullScreen = kGraphicsHardware.isFullScreen();
  // A full-screen popup takes the display at the preference size.
  setFullScreenPopups(fullScreen);
  if (fullScreen) {
    mMainWindow = CreateWindowExW(0, kMainWindowClass, L"Zenthara - Ombravel", WS_POPUP, 0, 0, width, height,
                                  nullptr, nullptr, mInstance, nullptr);
    return mMainWindow;
  }

  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  constexpr DWORD kStyle = WS_POPUPWINDOW | WS_DLGFRAME | WS_MINIMIZEBOX;
  RECT outer{left, top, left + width, top + height};
  AdjustWindowRect(&outer, kStyle, FALSE);
  mMainWindow = CreateWindowExW(0, kMainWindowClass, L"Zenthara - Ombravel", kStyle, outer.left, outer.top,
                                outer.right - outer.left, outer.bottom - outer.top, GetDesktopWindow(),
                                nullptr, mInstance, nullptr);
  // Mouse positions are taken relative to the client area.
  kUIManager.mClientOriginX = static_cast<float>(left - outer.left);
  kUIManager.mClientOriginY = static_cast<float>(top - outer.top);
  return mMainWindow;
}

bool cThisPlatform::chooseFullScreen() {
  bool fullScreen = false;
  switch (gamePrefs().mFullscreen) {
    case 1: fullScreen = true; break;
    case 2: fullScreen = MessageBoxW(nullptr, L"Tam Ekran?", L"Tam Ekran ?", MB_YESNO) == IDYES; break;
    default: break;
  }
  kGraphicsHardware.setFullScreen(fullScreen);
  return gameUserName().empty();
}

bool cThisPlatform::pumpMessages(HWND) {
  // At most 20 messages a pass, so a flood of input cannot stall the frame.
  for (int handled = 0; handled < 20; ++handled) {
    if (!PeekMessageW(&mMsg, nullptr, 0, 0, PM_REMOVE)) return true;
    if (mMsg.message == WM_QUIT) {
      kEngine.mQuit = 1;
      log(kLogInfo, "WM_QUIT received");
      switchGameModule(nullptr);
      return false;
    }
    TranslateMessage(&mMsg);
    DispatchMessageW(&mMsg);
  }
  return true;
}

bool cThisPlatform::pumpLoginMessages(HWND) {
  // The browser's own events first (page loads, its input, its window's close), in one pass that does not
  // wait; then at most one message of ours.
  browserBackend().pump();
  if (!PeekMessageW(&mMsg, nullptr, 0, 0, PM_REMOVE)) return true;
  if (mMsg.message == WM_QUIT) {
    log(kLogInfo, "Closing because of WM_QUIT.");
    switchGameModule(nullptr);
    return false;
  }
  if (mMsg.message == WM_KEYDOWN) {
    // The page's own accelerators come first; without an active page the key goes nowhere.
    cInPlaceActiveObject* page = kWebBrowser ? kWebBrowser->inPlaceActiveObject() : nullptr;
    if (!page || page->translateAccelerator(mMsg) == S_OK) return true;
  }
  TranslateMessage(&mMsg);
  DispatchMessageW(&mMsg);
  return true;
}

void cThisPlatform::unregisterWindowClasses(HINSTANCE instance) {
  UnregisterClassW(kMainWindowClass, instance);
  UnregisterClassW(kLoginWindowClass, instance);
  kCrashHandler.unload();
}

LRESULT cThisPlatform::mainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // User-interface code sees every message before the program handles it.
  kThisPlatform.mWindowMessageSignal(window_message{hwnd, msg, wParam, lParam});
  if (offerWindowMessage(hwnd, msg, wParam, lParam)) return 1;

  const bool fullScreen = kGraphicsHardware.isFullScreen();
  switch (msg) {
    case WM_DESTROY: DestroyWindow(hwnd); break;
    case WM_ACTIVATE:
      if (fullScreen && LOWORD(wParam) == WA_ACTIVE) {
        SetCursor(nullptr);
        kInputManager.acquire();
      } else if (fullScreen && LOWORD(wParam) == WA_INACTIVE) {
        kInputManager.unacquire();
      }
      break;
    case WM_CLOSE:
      log(kLogInfo, "WM_CLOSE");
      PostQuitMessage(0);
      break;
    case WM_SETCURSOR:
      // The device draws the game's cursor.
      SetCursor(nullptr);
      if (kGraphicsHardware.mDevice) kGraphicsHardware.mDevice->ShowCursor(TRUE);
      return 1;
    case WM_NCHITTEST:
      if (fullScreen) return HTCLIENT;
      break;
    case WM_SYSCOMMAND:
      if (fullScreen && isBlockedInFullScreen(wParam)) return 0;
      break;
    case WM_MENUCHAR: return kMenuCharClose;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT cThisPlatform::loginWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DESTROY: DestroyWindow(hwnd); break;
    case WM_CLOSE:
      gLoginLoopRunning = 0;
      PostQuitMessage(0);
      break;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}
