// Inside the window layer: the window records, the backend seam (SDL, or the scripted test backend) and the
// state that the Win32-shaped functions share. Not for the client's code.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window/win32.h"

class cWindowPresenter;

struct cWindowRecord {
  std::wstring className;
  WNDPROC proc = nullptr;
  std::wstring title;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect;  // outer rectangle, screen coordinates
  HWND parent = nullptr;
  bool visible = false;
  bool destroying = false;
  bool fullScreen = false;
  uint32_t nativeId = 0;                  // the window id SDL's events carry
  SDL_Window* sdlWindow = nullptr;        // null in the test backend
  size_t testIndex = 0;                   // the test backend's record of this window
  cWindowPresenter* presenter = nullptr;  // another layer's native window in place of the backend's
};

// What the layer asks of the system below it.
class cWindowBackend {
 public:
  virtual ~cWindowBackend() = default;
  // Creates the native window of a record whose fields are set; sets nativeId (and sdlWindow).
  virtual bool createWindow(cWindowRecord& window) = 0;
  virtual void destroyWindow(cWindowRecord& window) = 0;
  virtual void showWindow(cWindowRecord& window, int command) = 0;
  virtual void updateWindow(cWindowRecord& window) = 0;
  virtual void setTitle(cWindowRecord& window) = 0;
  virtual bool screenSize(int* width, int* height) = 0;
  // Sizes of a framed window's borders (left, top, right, bottom); zero where the system reports client
  // coordinates only.
  virtual RECT frameBorders() = 0;
  virtual bool pollEvent(SDL_Event* event) = 0;
  virtual void setCursorVisible(bool visible) = 0;
  // Confines the cursor to a client rectangle of the window, or frees it (null rectangle).
  virtual void clipCursor(cWindowRecord& window, const RECT* clientRect) = 0;
  // The system's own cursor position in screen coordinates, where it has one.
  virtual bool cursorPos(POINT* screen) = 0;
  virtual void warpCursor(cWindowRecord* window, POINT client, POINT screen) = 0;
  // A captured drag: the cursor hidden and held in place while the mouse still reports its movement.
  virtual void setMouseCaptured(bool captured) = 0;
  virtual int messageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) = 0;
};

namespace window_layer {

// One message waiting in the queue, with the modifier keys held when it was made (TranslateMessage needs
// them).
struct cQueuedMessage {
  MSG msg;
  uint16_t keyMod = 0;
};

// Win32 refuses posts beyond this many waiting messages; so do we.
inline constexpr size_t kQueueLimit = 10000;

class cWindowLayer {
 public:
  cWindowBackend& backend();
  // Replaces the backend (null: SDL) and starts a fresh window world: every window, class and message is
  // dropped without sending messages.
  void setBackend(cWindowBackend* backend);

  cWindowRecord* live(HWND window) const;  // main thread
  cWindowRecord* byNativeId(uint32_t id) const;
  bool framed(const cWindowRecord& window) const;
  POINT clientOrigin(const cWindowRecord& window);
  RECT clientRect(const cWindowRecord& window);  // {0, 0, width, height}

  // Appends under the lock; false when the queue is full or the window is gone.
  bool post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, uint16_t keyMod = 0);
  void postFront(const cQueuedMessage& message);

  // Activation moves between top-level windows; the windows hear of it at once (sent) or through the queue.
  void activate(HWND window, bool send);
  void deactivate(HWND window, bool send);

  void translate(const SDL_Event& event);
  void drainEvents();

  // Guards the window list's membership and the queue: PostMessageW may come from any thread.
  mutable std::mutex mLock;
  std::vector<std::unique_ptr<cWindowRecord>> mWindows;
  struct cWindowClass {
    std::wstring name;
    UINT style = 0;
    WNDPROC proc = nullptr;
  };
  std::vector<cWindowClass> mClasses;
  std::deque<cQueuedMessage> mQueue;
  bool mQuitPosted = false;
  int mQuitCode = 0;
  HWND mActive = nullptr;
  bool mFullScreenPopups = false;
  uint16_t mKeyMod = 0;           // modifiers as of the last key event translated
  uint16_t mRetrievedKeyMod = 0;  // modifiers of the last key message taken from the queue
  uint32_t mButtons = 0;          // SDL button mask as of the last mouse event translated
  POINT mCursor;                  // screen position as of the last mouse event or warp
  int mShowCursorCount = 0;
  bool mCursorPicture = true;
  HCURSOR mCursorHandle = nullptr;
  cWindowRecord mDesktop;

 private:
  cWindowBackend* mBackend = nullptr;
  void emitMouse(cWindowRecord& window, UINT message, int x, int y, bool setCursor);
  // The steps of translate, one per kind of SDL event.
  void translateWindowEvent(const SDL_WindowEvent& event);
  void translateKey(const SDL_KeyboardEvent& event);
  void translateText(const SDL_TextInputEvent& event);
  void translateMouseMotion(const SDL_MouseMotionEvent& event);
  void translateMouseButton(const SDL_MouseButtonEvent& event);
  void translateWheel(const SDL_MouseWheelEvent& event);
};

cWindowLayer& windowLayer();
cWindowBackend& sdlBackend();
void resetCloseRequests();
void deliverCloseRequest();
void forgetCloseTarget(HWND window);
DWORD tickCount();

// The answer a box gives when nobody presses a button: its default button.
int defaultBoxAnswer(UINT type);
// The answer of closing a box without a button.
int escapeBoxAnswer(UINT type);
void writeBoxToStderr(const std::wstring& text, const std::wstring& caption);
// SDL's box; false when SDL cannot show one.
bool showSdlBox(SDL_Window* owner, const std::wstring& text, const std::wstring& caption, UINT type,
                int* answer);

std::string utf8FromWide(const std::wstring& text);
// Appends the UTF-16 units of a UTF-8 text of at most `size` bytes; malformed bytes give U+FFFD.
void utf16FromUtf8(const char* text, size_t size, std::vector<uint16_t>* units);

}  // namespace window_layer
