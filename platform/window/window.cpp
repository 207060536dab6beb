// Window classes, windows, screen facts and the cursor.
#include "platform/window/window.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/window/layer.h"
#include "platform/window/sdl_bridge.h"

namespace window_layer {

// Keeps the state of the window layer in one shared object and builds the window class, window,
// screen and cursor calls on it. A window handle is the address of its record, so a call first
// looks the handle up with live() and then passes the native side of the work to the window's
// presenter, if it has one, or to the backend. State changes come before the messages that report
// them, because window procedures run inside these calls and may call back into the layer. The
// lock covers changes to the window list, the queue and the stored cursor position.
cWindowLayer& windowLayer() {
  static cWindowLayer layer;
  return layer;
}

cWindowBackend& cWindowLayer::backend() { return mBackend ? *mBackend : sdlBackend(); }

// Windows are torn down without WM_DESTROY or any other message, and all state is reset. The old
// backend has to be fetched first, since it must destroy its own native windows before mBackend
// changes.
void cWindowLayer::setBackend(cWindowBackend* newBackend) {
  cWindowBackend& old = backend();
  for (auto& window : mWindows) {
    if (window->presenter)
      window->presenter->destroy();
    else
      old.destroyWindow(*window);
  }
  {
    std::lock_guard lock(mLock);
    mWindows.clear();
    mQueue.clear();
    mCursor = {};
  }
  mClasses.clear();
  mQuitPosted = false;
  mQuitCode = 0;
  mActive = nullptr;
  mFullScreenPopups = false;
  mKeyMod = 0;
  mRetrievedKeyMod = 0;
  mButtons = 0;
  mShowCursorCount = 0;
  mCursorPicture = true;
  mCursorHandle = nullptr;
  resetCloseRequests();
  mBackend = newBackend;
}

// Compares addresses only and never reads through the handle, so a handle of a destroyed window
// can be passed in. A window still inside its WM_DESTROY counts as live.
cWindowRecord* cWindowLayer::live(HWND window) const {
  if (!window) return nullptr;
  for (const auto& record : mWindows) {
    if (record.get() == window) return record.get();
  }
  return nullptr;
}

// Id 0 stands for no native window, as setWindowPresenter leaves it. Unlike live(), this skips
// windows being destroyed, so late native events do not reach them.
cWindowRecord* cWindowLayer::byNativeId(uint32_t id) const {
  if (id == 0) return nullptr;
  for (const auto& record : mWindows) {
    if (record->nativeId == id && !record->destroying) return record.get();
  }
  return nullptr;
}

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, and WS_POPUPWINDOW contains WS_BORDER, so both
// count as framed.
bool cWindowLayer::framed(const cWindowRecord& window) const {
  return (window.style & (WS_CAPTION | WS_THICKFRAME | WS_DLGFRAME | WS_BORDER)) != 0;
}

POINT cWindowLayer::clientOrigin(const cWindowRecord& window) {
  POINT origin{window.rect.left, window.rect.top};
  if (framed(window)) {
    const RECT borders = backend().frameBorders();
    origin.x += borders.left;
    origin.y += borders.top;
  }
  return origin;
}

// The size inside the borders, with its origin at 0, 0. With borders of 8 on each side a width of
// 640 gives 624, and a width of 10 gives 0 rather than -6.
RECT cWindowLayer::clientRect(const cWindowRecord& window) {
  int64_t width = int64_t{window.rect.right} - window.rect.left;
  int64_t height = int64_t{window.rect.bottom} - window.rect.top;
  if (framed(window)) {
    const RECT borders = backend().frameBorders();
    width -= int64_t{borders.left} + borders.right;
    height -= int64_t{borders.top} + borders.bottom;
  }
  // Edges of -2000000000 and 2000000000 lie further apart than a 32-bit LONG can hold, hence the
  // 64-bit sums and the clamp to INT32_MAX.
  auto fit = [](int64_t size) { return static_cast<LONG>(std::clamp<int64_t>(size, 0, INT32_MAX)); };
  return {0, 0, fit(width), fit(height)};
}

// Moves activation to another window, telling the old one first. mActive changes before either
// message goes out, so a handler that asks GetActiveWindow sees the new state. With send the
// handlers run before this returns; otherwise the messages wait in the queue.
void cWindowLayer::activate(HWND window, bool send) {
  if (window == mActive) return;
  HWND old = mActive;
  mActive = window;
  auto notify = [&](HWND target, WORD state, HWND other) {
    const auto lParam = reinterpret_cast<LPARAM>(other);
    if (send)
      SendMessageW(target, WM_ACTIVATE, state, lParam);
    else
      post(target, WM_ACTIVATE, state, lParam);
  };
  // The old window may be gone by now, so it is looked up again before it is told.
  if (live(old)) notify(old, WA_INACTIVE, window);
  if (window) notify(window, WA_ACTIVE, old);
}

// Leaves no window active; no other window is picked in its place.
void cWindowLayer::deactivate(HWND window, bool send) {
  if (!window || window != mActive) return;
  mActive = nullptr;
  if (send)
    SendMessageW(window, WM_ACTIVATE, WA_INACTIVE, 0);
  else
    post(window, WM_ACTIVATE, WA_INACTIVE, 0);
}

// Milliseconds since the first call, which itself gives about 0. The 32-bit value wraps after some
// 49.7 days, so compare times by unsigned subtraction.
DWORD tickCount() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

}  // namespace window_layer

using window_layer::windowLayer;

namespace {

// Win32 compares class names without regard to case (ours are ASCII).
bool sameClassName(const std::wstring& a, const wchar_t* b) {
  auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; };
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  // Both names must end together: "Edit" against "EditBox" leaves the loop at i = 4 with b[4]
  // still a letter, so they differ.
  return i == a.size() && b[i] == 0;
}

// The desktop is a member of the layer and not an entry of mWindows, so live() does not find it
// and callers test for it separately.
bool isDesktop(HWND window) { return window == &windowLayer().mDesktop; }

// Finds the window whose client area holds a screen point. The active window is tried first, then
// the visible ones in order of creation. Right and bottom edges are outside: an origin of 100 and
// a width of 640 cover x from 100 to 739.
cWindowRecord* topLevelAt(POINT screen) {
  auto& layer = windowLayer();
  auto contains = [&](const cWindowRecord& window) {
    const RECT client = layer.clientRect(window);
    const POINT origin = layer.clientOrigin(window);
    return screen.x >= origin.x && screen.y >= origin.y && screen.x < origin.x + client.right &&
           screen.y < origin.y + client.bottom;
  };
  if (cWindowRecord* active = layer.live(layer.mActive); active && contains(*active)) return active;
  for (const auto& window : layer.mWindows) {
    if (window->visible && !window->destroying && contains(*window)) return window.get();
  }
  return nullptr;
}

void applyCursorVisibility() {
  auto& layer = windowLayer();
  layer.backend().setCursorVisible(layer.mShowCursorCount >= 0 && layer.mCursorPicture);
}

}  // namespace

// Gives 0 for a missing name or procedure and for a name already taken in any letter case. Only
// the name, style and procedure are kept from the record.
ATOM RegisterClassW(const WNDCLASSW* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
  auto& classes = windowLayer().mClasses;
  for (const auto& known : classes) {
    if (sameClassName(known.name, windowClass->lpszClassName)) return 0;  // already registered
  }
  classes.push_back({windowClass->lpszClassName, windowClass->style, windowClass->lpfnWndProc});
  // Atoms of registered classes lie in 0xC000..0xFFFF.
  return static_cast<ATOM>(0xC000 + classes.size() - 1);
}

BOOL UnregisterClassW(const wchar_t* className, HINSTANCE) {
  if (!className) return FALSE;
  auto& layer = windowLayer();
  auto found = std::find_if(layer.mClasses.begin(), layer.mClasses.end(),
                            [&](const auto& known) { return sameClassName(known.name, className); });
  if (found == layer.mClasses.end()) return FALSE;
  for (const auto& window : layer.mWindows) {
    // An exact comparison is enough here, because CreateWindowExW stores the registered spelling
    // and not the caller's.
    if (window->className == found->name) return FALSE;
  }
  layer.mClasses.erase(found);
  return TRUE;
}

HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  auto& layer = windowLayer();
  if (!className) return nullptr;
  auto found = std::find_if(layer.mClasses.begin(), layer.mClasses.end(),
                            [&](const auto& known) { return sameClassName(known.name, className); });
  if (found == layer.mClasses.end()) return nullptr;
  // A window whose parent is the desktop is a top-level window, which ShowWindow and the
  // full-screen test recognise by a null parent.
  if (isDesktop(parent)) parent = nullptr;
  if (parent && !layer.live(parent)) return nullptr;

  auto record = std::make_unique<cWindowRecord>();
  record->className = found->name;
  record->proc = found->proc;
  record->title = title ? title : L"";
  record->style = style;
  record->exStyle = exStyle;
  record->parent = parent;
  // The default value in x or width also replaces y or height, whatever the caller passed there.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = 640, height = 480;
  // Sizes may come from a preference file: keep the sums inside the coordinate range.
  auto edge = [](int from, int size) {
    // A negative size counts as 0, and the far edge stops at INT32_MAX: x = 100 with a width of
    // 2147483647 would otherwise overflow.
    const int64_t sum = int64_t{from} + std::max(size, 0);
    return static_cast<LONG>(std::min<int64_t>(sum, INT32_MAX));
  };
  record->rect = {x, y, edge(x, width), edge(y, height)};
  // Full screen needs a popup with no frame style and no parent, so WS_POPUPWINDOW does not
  // qualify. The flag is set before the backend receives the record.
  const bool popupOnly = (style & WS_POPUP) && !layer.framed(*record);
  record->fullScreen = popupOnly && !parent && layer.mFullScreenPopups;
  // On failure the record is not in the list yet and is freed on return, so nothing has to be
  // undone.
  if (!layer.backend().createWindow(*record)) return nullptr;

  // Moving the unique_ptr into the list does not move the record, so this address stays valid as
  // the handle. The window must be listed before WM_CREATE, because the handler's own calls look
  // it up through live().
  HWND window = record.get();
  {
    std::lock_guard lock(layer.mLock);
    layer.mWindows.push_back(std::move(record));
  }
  // This record lives on the stack and its strings point into the window record, so a WM_CREATE
  // handler must copy what it wants to keep. Position and size are those after the defaults were
  // filled in.
  CREATESTRUCTW create;
  create.lpCreateParams = param;
  create.hInstance = instance;
  create.hMenu = menu;
  create.hwndParent = parent;
  create.cx = width;
  create.cy = height;
  create.x = x;
  create.y = y;
  create.style = static_cast<LONG>(style);
  create.lpszName = window->title.c_str();
  create.lpszClass = window->className.c_str();
  create.dwExStyle = exStyle;
  if (SendMessageW(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(window, SW_SHOW);
  return window;
}

BOOL DestroyWindow(HWND window) {
  auto& layer = windowLayer();
  cWindowRecord* record = layer.live(window);
  if (!record || record->destroying) return FALSE;
  // Set before any message is sent, so a nested DestroyWindow from a handler returns FALSE instead
  // of starting again.
  record->destroying = true;
  // Activation is given up while the record still exists, so mActive does not keep pointing at it.
  layer.deactivate(window, true);
  SendMessageW(window, WM_DESTROY, 0, 0);
  // Children go with their parent.
  for (bool found = true; found;) {
    // The search starts over after each child, because the nested call erases entries from
    // mWindows and would invalidate the running iteration.
    found = false;
    for (const auto& other : layer.mWindows) {
      if (other->parent == window && !other->destroying) {
        DestroyWindow(other.get());
        found = true;
        break;
      }
    }
  }
  if (record->presenter)
    record->presenter->destroy();
  else
    layer.backend().destroyWindow(*record);
  window_layer::forgetCloseTarget(window);
  {
    // Erasing the entry frees the record, so this comes last and neither record nor window may be
    // read afterwards.
    std::lock_guard lock(layer.mLock);
    std::erase_if(layer.mQueue, [&](const auto& queued) { return queued.msg.hwnd == window; });
    std::erase_if(layer.mWindows, [&](const auto& other) { return other.get() == window; });
  }
  return TRUE;
}

// True for the desktop, and for a window that is still handling its WM_DESTROY.
BOOL IsWindow(HWND window) { return isDesktop(window) || windowLayer().live(window) != nullptr; }

BOOL ShowWindow(HWND window, int command) {
  auto& layer = windowLayer();
  cWindowRecord* record = layer.live(window);
  if (!record) return FALSE;
  const BOOL wasVisible = record->visible ? TRUE : FALSE;
  // Every command except SW_HIDE marks the window visible, the minimizing ones included.
  record->visible = command != SW_HIDE;
  if (record->presenter)
    record->presenter->show(command);
  else
    layer.backend().showWindow(*record, command);
  // SW_SHOWNOACTIVATE, SW_SHOWNA and the minimizing commands leave activation as it is, and so
  // does showing a child or a window being destroyed.
  if (command == SW_HIDE) {
    layer.deactivate(window, true);
  } else if (!record->parent && !record->destroying &&
             (command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_SHOWMAXIMIZED ||
              command == SW_RESTORE || command == SW_SHOWDEFAULT)) {
    layer.activate(window, true);
  }
  return wasVisible;
}

BOOL UpdateWindow(HWND window) {
  cWindowRecord* record = windowLayer().live(window);
  if (!record) return FALSE;
  // A window with a presenter has nothing to update here but still reports success.
  if (!record->presenter) windowLayer().backend().updateWindow(*record);
  return TRUE;
}

BOOL SetWindowTextW(HWND window, const wchar_t* text) {
  cWindowRecord* record = windowLayer().live(window);
  if (!record) return FALSE;
  record->title = text ? text : L"";
  if (record->presenter)
    record->presenter->setTitle(record->title);
  else
    windowLayer().backend().setTitle(*record);
  return TRUE;
}

// With a capacity of 5 the title "Launcher" is cut to "Laun" plus the NUL, and the result is 4.
// The buffer is emptied before the lookup, so a dead handle gives an empty string.
int GetWindowTextW(HWND window, wchar_t* text, int capacity) {
  if (!text || capacity <= 0) return 0;
  text[0] = 0;
  cWindowRecord* record = windowLayer().live(window);
  if (!record) return 0;
  const size_t count = std::min(record->title.size(), static_cast<size_t>(capacity - 1));
  std::copy_n(record->title.begin(), count, text);
  text[count] = 0;
  return static_cast<int>(count);
}

// Works once per window: a null presenter or a second one is refused. The layer keeps the plain
// pointer, so the presenter must stay alive until its destroy() has been called.
BOOL setWindowPresenter(HWND window, cWindowPresenter* presenter) {
  auto& layer = windowLayer();
  cWindowRecord* record = layer.live(window);
  if (!record || record->destroying || record->presenter || !presenter) return FALSE;
  layer.backend().destroyWindow(*record);
  // Events of the backend's window, if any were made, find no window any more.
  record->nativeId = 0;
  record->presenter = presenter;
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  if (!rect) return FALSE;
  if (isDesktop(window)) {
    *rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  cWindowRecord* record = windowLayer().live(window);
  if (!record) return FALSE;
  *rect = record->rect;
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  if (!rect) return FALSE;
  if (isDesktop(window)) return GetWindowRect(window, rect);
  cWindowRecord* record = windowLayer().live(window);
  if (!record) return FALSE;
  *rect = windowLayer().clientRect(*record);
  return TRUE;
}

HWND GetDesktopWindow() { return &windowLayer().mDesktop; }

HWND GetActiveWindow() { return windowLayer().mActive; }

// Without a display the backend reports no size and the result is 0, which also makes the desktop
// rectangle empty.
int GetSystemMetrics(int index) {
  if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
  int width = 0;
  int height = 0;
  if (!windowLayer().backend().screenSize(&width, &height)) return 0;
  return index == SM_CXSCREEN ? width : height;
}

// The reverse of clientRect(), for the same frame styles: with borders of 8, 30, 8 and 8, a client
// area of 0, 0, 640, 480 becomes -8, -30, 648, 488. The menu argument has no effect.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL) {
  if (!rect) return FALSE;
  if (style & (WS_CAPTION | WS_THICKFRAME | WS_DLGFRAME | WS_BORDER)) {
    const RECT borders = windowLayer().backend().frameBorders();
    rect->left -= borders.left;
    rect->top -= borders.top;
    rect->right += borders.right;
    rect->bottom += borders.bottom;
  }
  return TRUE;
}

// Index + 1 is the form a class background takes, and it keeps colour index 0 from turning into a
// null brush.
HBRUSH GetSysColorBrush(int index) { return reinterpret_cast<HBRUSH>(static_cast<intptr_t>(index + 1)); }

// Only whether the handle is null matters to the display; the handle itself is kept to be returned
// by the next call.
HCURSOR SetCursor(HCURSOR cursor) {
  auto& layer = windowLayer();
  HCURSOR previous = layer.mCursorHandle;
  layer.mCursorHandle = cursor;
  layer.mCursorPicture = cursor != nullptr;
  applyCursorVisibility();
  return previous;
}

// Calls must balance. From 0, two hides give -2; one show gives -1, still hidden, and the second
// brings back 0 and the cursor.
int ShowCursor(BOOL show) {
  auto& layer = windowLayer();
  layer.mShowCursorCount += show ? 1 : -1;
  applyCursorVisibility();
  return layer.mShowCursorCount;
}

BOOL ClipCursor(const RECT* rect) {
  auto& layer = windowLayer();
  if (!rect) {
    // Nothing records which window confines the cursor, so every window is released.
    for (const auto& window : layer.mWindows) layer.backend().clipCursor(*window, nullptr);
    return TRUE;
  }
  const auto middle = [](LONG a, LONG b) { return static_cast<LONG>((int64_t{a} + b) / 2); };
  // The rectangle's middle point decides which window confines the cursor; if no window holds that
  // point the call fails and changes nothing.
  cWindowRecord* window = topLevelAt({middle(rect->left, rect->right), middle(rect->top, rect->bottom)});
  if (!window) return FALSE;
  const POINT origin = layer.clientOrigin(*window);
  // The backend takes client coordinates: a left edge of 150 with the client origin at 100 becomes
  // 50.
  const RECT client{rect->left - origin.x, rect->top - origin.y, rect->right - origin.x,
                    rect->bottom - origin.y};
  layer.backend().clipCursor(*window, &client);
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  auto& layer = windowLayer();
  // The backend's answer comes first; the stored position serves only when it has none.
  if (layer.backend().cursorPos(point)) return TRUE;
  std::lock_guard lock(layer.mLock);
  *point = layer.mCursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  auto& layer = windowLayer();
  const POINT screen{x, y};
  {
    // The position is stored for GetCursorPos to fall back on, and the lock is released before the
    // backend is called.
    std::lock_guard lock(layer.mLock);
    layer.mCursor = screen;
  }
  // When no window covers the point, the backend gets a null window and the client point equals
  // the screen point.
  cWindowRecord* window = topLevelAt(screen);
  POINT client = screen;
  if (window) {
    const POINT origin = layer.clientOrigin(*window);
    client = {x - origin.x, y - origin.y};
  }
  layer.backend().warpCursor(window, client, screen);
  return TRUE;
}

void beginCapturedDrag() { windowLayer().backend().setMouseCaptured(true); }

void endCapturedDrag(POINT screen) {
  // The capture ends before the cursor is placed, so the new position applies to a free cursor.
  windowLayer().backend().setMouseCaptured(false);
  SetCursorPos(screen.x, screen.y);
}

void setFullScreenPopups(bool fullScreen) { windowLayer().mFullScreenPopups = fullScreen; }

SDL_Window* getSdlWindow(HWND window) {
  cWindowRecord* record = windowLayer().live(window);
  return record ? record->sdlWindow : nullptr;
}
