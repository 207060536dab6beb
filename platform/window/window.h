// The window layer's Win32 functions: window classes, windows, the message queue and the cursor, with Win32's
// names, arguments and results, so the client's window code reads as it would on Windows. SDL2 stands behind
// them (or the scripted test backend, platform/window/test_backend.h). Everything here belongs to the main
// thread, except PostMessageW, which any thread may call.
//
// Where the layer differs from Win32 on purpose:
// - DefWindowProcW leaves a window alive on WM_CLOSE: windows are destroyed only by DestroyWindow, so a frame
//   drawn after a close request never presents to a dead window.
// - Frame borders are zero under SDL (SDL places windows and reports the mouse by their client area), so
//   AdjustWindowRect changes nothing there and window rectangles are client rectangles.
// - Keyboard text arrives as SDL's text input; TranslateMessage adds only the control characters (Backspace,
//   Tab, Enter, Escape, Ctrl+Backspace, Ctrl+Enter, Ctrl+letter).
#pragma once

#include <string>

#include "platform/window/win32.h"

ATOM RegisterClassW(const WNDCLASSW* windowClass);
// Fails while windows of the class exist, as on Win32.
BOOL UnregisterClassW(const wchar_t* className, HINSTANCE instance);

// The outer rectangle (x, y, width, height) is in screen coordinates. A WS_POPUP window without frame styles
// is borderless, or SDL full screen at its size after setFullScreenPopups(true). Sends WM_CREATE; a result of
// -1 destroys the window and gives null.
HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY (after WA_INACTIVE when the window was active), destroys the children and the native
// window, and drops the window's waiting messages. Calling it again for the same window, also from inside
// its WM_DESTROY, does nothing and gives FALSE.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// Returns whether the window was visible before. Showing a top-level window activates it (WM_ACTIVATE is
// sent at once), hiding the active window deactivates it.
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL SetWindowTextW(HWND window, const wchar_t* text);
// Copies at most capacity - 1 characters and a NUL; returns the characters copied.
int GetWindowTextW(HWND window, wchar_t* text, int capacity);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
HWND GetDesktopWindow();
HWND GetActiveWindow();
int GetSystemMetrics(int index);  // SM_CXSCREEN, SM_CYSCREEN; 0 for anything else or without a display
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
HBRUSH GetSysColorBrush(int index);  // a token: the layer paints no backgrounds

// The system cursor is shown while the ShowCursor count is not negative and SetCursor has not cleared its
// picture.
HCURSOR SetCursor(HCURSOR cursor);
int ShowCursor(BOOL show);
// Null frees the cursor; a rectangle confines it within the window that holds the rectangle.
BOOL ClipCursor(const RECT* rect);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
// A drag that turns something with the mouse: the cursor vanishes and stays where it is while the mouse's
// movement is still reported (hiding and warping back every frame would report the warp as movement too);
// ending it shows the cursor again at the screen point given.
void beginCapturedDrag();
void endCapturedDrag(POINT screen);

// Each call first turns a pending close signal and SDL's waiting events into messages, then looks at the
// queue: the first message matching the window filter (null: any; (HWND)-1: messages without a window) and
// the range (0, 0: all). WM_QUIT comes once the queue holds nothing else that matches.
BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// For WM_KEYDOWN, puts the key's control character (WM_CHAR) at the front of the queue; nonzero for every key
// message.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Null window: a message for the thread, returned by PeekMessageW with hwnd null.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// SIGTERM and SIGINT become WM_CLOSE for this window (the window the player is looking at), posted by the
// next PeekMessageW. A request waits while there is no window to take it (the target was destroyed); a second
// signal while one is still waiting ends the process, so a client that no longer pumps messages can still be
// stopped. Null gives both signals their previous handling back.
void setCloseRequestTarget(HWND window);
// A window whose native window another layer supplies (the login page's GTK window). The window keeps its
// record, procedure and queue here like any other; the presenter shows, titles and destroys the native
// window, and the other layer posts the window's messages (WM_CLOSE when the user closes it).
class cWindowPresenter {
 public:
  virtual ~cWindowPresenter() = default;
  virtual void show(int command) = 0;
  virtual void setTitle(const std::wstring& title) = 0;
  // DestroyWindow's end of the native window; the presenter is not called again.
  virtual void destroy() = 0;
};
// Hands the window's native side to the presenter: the backend's own native window of it is destroyed (so it
// should not have been shown) and show, title and destroy requests go to the presenter from now on.
BOOL setWindowPresenter(HWND window, cWindowPresenter* presenter);

// WS_POPUP windows created from now on take the display in SDL full screen at their size (the mode nearest to
// it), rather than being borderless windows.
void setFullScreenPopups(bool fullScreen);
