// The scripted backend of the window layer, for tests without a display: it stands where SDL stands, so the
// layer's own registry, queue, translation and default handling run unchanged. It records what the program
// asks of windows and boxes, and plays back the screen, the frame borders, SDL-like input events and the
// answers of message boxes.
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
#include <string>
#include <vector>

#include "platform/window/layer.h"

class cWindowTestBackend final : public cWindowBackend {
 public:
  struct CreatedWindow {
    HWND handle = nullptr;  // do not use once destroyed
    std::wstring className;
    std::wstring title;  // follows SetWindowTextW
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect;  // outer rectangle as created, screen coordinates
    HWND parent = nullptr;
    bool fullScreen = false;
    bool visible = false;
    int showCommand = -1;  // the last ShowWindow command, -1 before any
    int updates = 0;
    bool destroyed = false;
  };
  enum class Call { create, show, update, setText, destroy };
  struct WindowCall {
    Call call;
    size_t window;  // index in createdWindows()
    int argument;   // the ShowWindow command; 0 otherwise
  };
  struct Box {
    HWND owner = nullptr;
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
    int answer = 0;
  };

  // Installing or uninstalling starts a fresh window world and clears the script and the records.
  void install();
  void uninstall();
  bool isInstalled() const;

  // Scripted facts.
  void setScreenSize(int width, int height);
  void setFrameBorders(int left, int top, int right, int bottom);
  void setCreateFails(bool fails);
  void queueBoxAnswer(int answer);  // in order; a box without a queued answer takes its default button
  void setCursorPos(int x, int y);  // where GetCursorPos finds the cursor until the mouse moves

  // Messages straight into the queue (as PostMessageW would put them there).
  void pushMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Events through the layer's translation, as SDL would deliver them. windowId() gives the id to put in
  // an SDL_Event; a null window gives 0 (keys and text then go to the active window).
  void pushEvent(const SDL_Event& event);
  uint32_t windowId(HWND window) const;
  void pushKey(HWND window, SDL_Scancode scancode, bool down, uint16_t mod = KMOD_NUM, bool repeat = false,
               SDL_Keycode keycode = SDLK_UNKNOWN);
  // Typed text, split into SDL's text events of at most 31 bytes.
  void pushText(HWND window, const std::wstring& text);
  void pushMouseMove(HWND window, int x, int y);
  void pushMouseButton(HWND window, int sdlButton, bool down, int x, int y);
  void pushWheel(HWND window, int steps, int x = 0, int y = 0);
  void pushFocus(HWND window, bool gained);
  void pushClose(HWND window);

  // Records.
  const std::vector<CreatedWindow>& createdWindows() const { return mCreated; }
  const std::vector<WindowCall>& calls() const { return mCalls; }
  const std::vector<Box>& boxes() const { return mBoxes; }
  bool cursorVisible() const { return mCursorVisible; }
  bool cursorClipped() const { return mCursorClipped; }
  int cursorWarps() const { return mCursorWarps; }
  bool mouseCaptured() const { return mMouseCaptured; }

 private:
  void reset();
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

  bool mInstalled = false;
  int mScreenWidth = 1024;
  int mScreenHeight = 768;
  RECT mBorders;
  bool mCreateFails = false;
  std::deque<int> mBoxAnswers;
  std::deque<SDL_Event> mEvents;
  uint32_t mNextId = 1;
  std::vector<CreatedWindow> mCreated;
  std::vector<WindowCall> mCalls;
  std::vector<Box> mBoxes;
  bool mCursorVisible = true;
  bool mCursorClipped = false;
  int mCursorWarps = 0;
  bool mMouseCaptured = false;
};

cWindowTestBackend& windowTestBackend();
