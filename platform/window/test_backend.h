// The scripted backend of the window layer, for tests without a display: it stands where SDL stands, so the
// layer's own registry, queue, translation and default handling run unchanged. It records what the program
// asks of windows and boxes, and plays back the screen, the frame borders, SDL-like input events and the
// answers of message boxes. Its controls are in platform/window/test_controls.h, which a test that needs no
// SDL event or key of its own includes instead of this header (SDL's header is a large part of a compile).
//
//   windowTestBackend().install();             // a fresh window world: no classes, windows or messages
//   HWND w = CreateWindowExW(...);
//   windowTestBackend().pushKey(w, SDL_SCANCODE_RETURN, true);
//   ... PeekMessageW / TranslateMessage / DispatchMessageW ...
//   EXPECT_EQ(windowTestBackend().createdWindows()[0].title, L"...");
//   windowTestBackend().uninstall();           // back to SDL
#pragma once

#include <SDL.h>

#include <deque>

#include "platform/window/layer.h"
#include "platform/window/test_controls.h"

class cWindowTestBackend final : public cWindowBackend, public cWindowTestControls {
 public:
  // An SDL event through the layer's translation, as SDL would deliver it.
  void pushEvent(const SDL_Event& event);
  void pushKey(HWND window, SDL_Scancode scancode, bool down, uint16_t mod = KMOD_NUM, bool repeat = false,
               SDL_Keycode keycode = SDLK_UNKNOWN);

 private:
  friend class cWindowTestControls;
  bool createWindow(cWindowRecord& window) override;
  void destroyWindow(cWindowRecord& window) override;
  void showWindow(cWindowRecord& window, int command) override;
  void updateWindow(cWindowRecord& window) override;
  void setTitle(cWindowRecord& window) override;
  bool screenSize(int* width, int* height) override;
  RECT frameBorders() override { return mBorders; }
  bool pollEvent(SDL_Event* event) override;
  void setCursorVisible(bool visible) override { mCursorVisible = visible; }
  void clipCursor(cWindowRecord& window, const RECT* clientRect) override;
  bool cursorPos(POINT*) override { return false; }
  void warpCursor(cWindowRecord*, POINT, POINT) override { ++mCursorWarps; }
  void setMouseCaptured(bool captured) override { mMouseCaptured = captured; }
  int messageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) override;

  std::deque<SDL_Event> mEvents;
};

cWindowTestBackend& windowTestBackend();
