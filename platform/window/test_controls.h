// The scripted window backend's controls without SDL's header: install it, script the screen, the borders,
// the box answers and plain input, and read its records. The few controls that take SDL's own event and key
// types are on the backend itself (platform/window/test_backend.h), as is how it works.
//
//   windowTestControls().install();            // a fresh window world: no classes, windows or messages
//   HWND w = CreateWindowExW(...);
//   windowTestControls().pushMouseButton(w, 1, true, 10, 20);
//   ... PeekMessageW / TranslateMessage / DispatchMessageW ...
//   EXPECT_EQ(windowTestControls().createdWindows()[0].title, L"...");
//   windowTestControls().uninstall();          // back to SDL
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/window/win32.h"

class cWindowTestControls {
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

  cWindowTestControls(const cWindowTestControls&) = delete;
  cWindowTestControls& operator=(const cWindowTestControls&) = delete;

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
  // Events through the layer's translation, as SDL would deliver them. windowId() gives the id SDL's events
  // carry; a null window gives 0 (keys and text then go to the active window).
  uint32_t windowId(HWND window) const;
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

 protected:
  // Only the backend is made of it.
  cWindowTestControls() = default;
  ~cWindowTestControls() = default;
  void reset();

  bool mInstalled = false;
  int mScreenWidth = 1024;
  int mScreenHeight = 768;
  RECT mBorders;
  bool mCreateFails = false;
  std::deque<int> mBoxAnswers;
  uint32_t mNextId = 1;
  std::vector<CreatedWindow> mCreated;
  std::vector<WindowCall> mCalls;
  std::vector<Box> mBoxes;
  bool mCursorVisible = true;
  bool mCursorClipped = false;
  int mCursorWarps = 0;
  bool mMouseCaptured = false;
};

cWindowTestControls& windowTestControls();
