// The window layer over SDL2: real windows under X11 or Wayland, and the offscreen and dummy drivers of
// headless runs.
#include <SDL.h>

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/window/layer.h"
#include "platform/window/sdl_bridge.h"

namespace {

bool gVideoTried = false;
bool gVideoReady = false;

const char* videoDriver() { return gVideoReady ? SDL_GetCurrentVideoDriver() : nullptr; }

bool driverIs(const char* name) {
  const char* driver = videoDriver();
  return driver && strcasecmp(driver, name) == 0;
}

// No display to show a box on: standard error takes it.
bool headless() { return !ensureSdlVideo() || driverIs("offscreen") || driverIs("dummy"); }

class cSdlWindowBackend final : public cWindowBackend {
 public:
  bool createWindow(cWindowRecord& window) override {
    if (!ensureSdlVideo()) return false;
    // A child has no SDL window of its own: it lives inside its parent and takes messages only.
    if (window.parent) return true;
    auto& layer = window_layer::windowLayer();
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!layer.framed(window)) flags |= SDL_WINDOW_BORDERLESS;
    if (window.style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    if (window.fullScreen) flags |= SDL_WINDOW_FULLSCREEN;
    const POINT origin = layer.clientOrigin(window);
    const RECT client = layer.clientRect(window);
    const int width = std::max<int>(client.right, 1);
    const int height = std::max<int>(client.bottom, 1);
    const std::string title = window_layer::utf8FromWide(window.title);
    // The Direct3D layer puts an OpenGL context on the window; a driver without OpenGL (dummy) still gets a
    // window for its messages.
    SDL_Window* sdl =
        SDL_CreateWindow(title.c_str(), origin.x, origin.y, width, height, flags | SDL_WINDOW_OPENGL);
    if (!sdl && window.fullScreen) {
      // No display mode of that size: take the desktop as it is.
      flags = (flags & ~SDL_WINDOW_FULLSCREEN) | SDL_WINDOW_FULLSCREEN_DESKTOP;
      sdl = SDL_CreateWindow(title.c_str(), origin.x, origin.y, width, height, flags | SDL_WINDOW_OPENGL);
    }
    if (!sdl) sdl = SDL_CreateWindow(title.c_str(), origin.x, origin.y, width, height, flags);
    if (!sdl) {
      std::fprintf(stderr, "window: SDL_CreateWindow failed: %s\n", SDL_GetError());
      return false;
    }
    window.sdlWindow = sdl;
    window.nativeId = SDL_GetWindowID(sdl);
    // Where SDL put it (full screen, or a position the display refused); the mouse arithmetic needs the
    // truth.
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    const LONG dx = x - origin.x;
    const LONG dy = y - origin.y;
    window.rect = {window.rect.left + dx, window.rect.top + dy, window.rect.right + dx,
                   window.rect.bottom + dy};
    return true;
  }

  void destroyWindow(cWindowRecord& window) override {
    if (window.sdlWindow) SDL_DestroyWindow(window.sdlWindow);
    window.sdlWindow = nullptr;
  }

  void showWindow(cWindowRecord& window, int command) override {
    SDL_Window* sdl = window.sdlWindow;
    if (!sdl) return;
    switch (command) {
      case SW_HIDE: SDL_HideWindow(sdl); break;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
        SDL_ShowWindow(sdl);
        SDL_MinimizeWindow(sdl);
        break;
      case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(sdl);
        SDL_MaximizeWindow(sdl);
        break;
      case SW_RESTORE:
        SDL_RestoreWindow(sdl);
        SDL_RaiseWindow(sdl);
        break;
      case SW_SHOWNOACTIVATE:
      case SW_SHOWNA: SDL_ShowWindow(sdl); break;
      default:
        SDL_ShowWindow(sdl);
        SDL_RaiseWindow(sdl);
        break;
    }
  }

  void updateWindow(cWindowRecord&) override {}  // the Direct3D layer draws the whole client area

  void setTitle(cWindowRecord& window) override {
    if (window.sdlWindow)
      SDL_SetWindowTitle(window.sdlWindow, window_layer::utf8FromWide(window.title).c_str());
  }

  bool screenSize(int* width, int* height) override {
    if (!ensureSdlVideo()) return false;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0 && SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    *width = mode.w;
    *height = mode.h;
    return true;
  }

  RECT frameBorders() override { return {}; }

  bool pollEvent(SDL_Event* event) override { return gVideoReady && SDL_PollEvent(event) == 1; }

  void setCursorVisible(bool visible) override {
    if (gVideoReady) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }

  void clipCursor(cWindowRecord& window, const RECT* clientRect) override {
    if (!window.sdlWindow) return;
    if (!clientRect) {
      SDL_SetWindowMouseRect(window.sdlWindow, nullptr);
      SDL_SetWindowGrab(window.sdlWindow, SDL_FALSE);
      return;
    }
    const SDL_Rect rect{clientRect->left, clientRect->top, clientRect->right - clientRect->left,
                        clientRect->bottom - clientRect->top};
    SDL_SetWindowMouseRect(window.sdlWindow, &rect);
  }

  bool cursorPos(POINT* screen) override {
    // Only X11 knows where the pointer is outside our windows; elsewhere the layer's own track holds.
    if (!driverIs("x11")) return false;
    int x = 0;
    int y = 0;
    // Over one of our windows its motion events hold the position; SDL's global query may lag behind
    // them when the server sends no raw motion (pointers moved by XTEST, say).
    if (SDL_Window* focus = SDL_GetMouseFocus()) {
      int left = 0;
      int top = 0;
      SDL_GetWindowPosition(focus, &left, &top);
      SDL_GetMouseState(&x, &y);
      *screen = {left + x, top + y};
      return true;
    }
    SDL_GetGlobalMouseState(&x, &y);
    *screen = {x, y};
    return true;
  }

  void warpCursor(cWindowRecord* window, POINT client, POINT screen) override {
    if (!gVideoReady) return;
    if (window && window->sdlWindow)
      SDL_WarpMouseInWindow(window->sdlWindow, client.x, client.y);
    else
      SDL_WarpMouseGlobal(screen.x, screen.y);
  }

  void setMouseCaptured(bool captured) override {
    if (gVideoReady) SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
  }

  int messageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) override {
    int answer = window_layer::defaultBoxAnswer(type);
    if (!headless()) {
      cWindowRecord* record = window_layer::windowLayer().live(owner);
      if (window_layer::showSdlBox(record ? record->sdlWindow : nullptr, text, caption, type, &answer)) {
        return answer;
      }
    }
    window_layer::writeBoxToStderr(text, caption);
    return window_layer::defaultBoxAnswer(type);
  }
};

}  // namespace

bool ensureSdlVideo() {
  if (gVideoTried) return gVideoReady;
  gVideoTried = true;
  // SIGINT and SIGTERM are the layer's (see setCloseRequestTarget), and the program decides when to quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "window: no video (%s)\n", SDL_GetError());
    return false;
  }
  gVideoReady = true;
  SDL_StartTextInput();  // typed text arrives as WM_CHAR
  return true;
}

namespace window_layer {

cWindowBackend& sdlBackend() {
  static cSdlWindowBackend backend;
  return backend;
}

}  // namespace window_layer
