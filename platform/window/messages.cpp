// The message queue: posting, peeking, translating and dispatching, and the default window procedure.
#include <SDL.h>

#include "platform/window/layer.h"
#include "platform/window/window.h"

namespace window_layer {

// Takes mLock, which is not recursive, so no caller may hold it. A null window is accepted as a
// thread message; any other must still be live. Time and cursor position are stamped here, so the
// receiver sees those of the post, not of the retrieval.
bool cWindowLayer::post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, uint16_t keyMod) {
  std::lock_guard lock(mLock);
  if (window && !live(window)) return false;
  if (mQueue.size() >= kQueueLimit) return false;
  cQueuedMessage queued;
  queued.msg.hwnd = window;
  queued.msg.message = message;
  queued.msg.wParam = wParam;
  queued.msg.lParam = lParam;
  queued.msg.time = tickCount();
  queued.msg.pt = mCursor;
  queued.keyMod = keyMod;
  mQueue.push_back(queued);
  return true;
}

// A full queue drops the message without telling the caller.
void cWindowLayer::postFront(const cQueuedMessage& message) {
  std::lock_guard lock(mLock);
  if (mQueue.size() >= kQueueLimit) return;
  mQueue.push_front(message);
}

void cWindowLayer::drainEvents() {
  SDL_Event event;
  while (backend().pollEvent(&event)) translate(event);
}

}  // namespace window_layer

using window_layer::windowLayer;

namespace {

// A window of -1 selects only messages without a window, null selects those of every window. The
// range 0 to 0 means no filter on the message number.
bool matches(const MSG& msg, HWND window, UINT first, UINT last) {
  if (window == reinterpret_cast<HWND>(-1)) {
    if (msg.hwnd != nullptr) return false;
  } else if (window != nullptr && msg.hwnd != window) {
    return false;
  }
  return (first == 0 && last == 0) || (msg.message >= first && msg.message <= last);
}

bool isKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// The control character Win32's TranslateMessage makes of a key press, or 0.
WPARAM controlCharacter(WPARAM vk, uint16_t mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  switch (vk) {
    case VK_BACK: return ctrl ? 0x7F : 0x08;
    case VK_TAB: return ctrl ? 0 : 0x09;
    case VK_RETURN: return ctrl ? 0x0A : 0x0D;
    case VK_ESCAPE: return 0x1B;
    default: break;
  }
  // Ctrl with a letter gives its place in the alphabet: Ctrl+C is 67 - 65 + 1 = 3.
  if (ctrl && vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
  return 0;
}

}  // namespace

BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  if (!msg) return FALSE;
  auto& layer = windowLayer();
  // Comes before the lock below, because delivering a close request goes through post, which locks
  // mLock itself. Running it before the scan also lets this same call return the WM_CLOSE.
  window_layer::deliverCloseRequest();
  layer.drainEvents();

  std::lock_guard lock(layer.mLock);
  for (auto it = layer.mQueue.begin(); it != layer.mQueue.end(); ++it) {
    if (!matches(it->msg, window, first, last)) continue;
    *msg = it->msg;
    // MSG has no room for the modifiers, so they are kept aside for TranslateMessage. This happens
    // even when the message is only peeked at.
    if (isKeyMessage(msg->message)) layer.mRetrievedKeyMod = it->keyMod;
    // The erase invalidates the iterator, so everything needed from it is read before, and the
    // loop ends here.
    if (remove & PM_REMOVE) layer.mQueue.erase(it);
    return TRUE;
  }
  // Quit is a flag and not a queue entry: it is reported only once no waiting message matches the
  // filter, and never to a caller asking for one particular window's messages.
  const bool threadMessages = window == nullptr || window == reinterpret_cast<HWND>(-1);
  const bool inRange = (first == 0 && last == 0) || (WM_QUIT >= first && WM_QUIT <= last);
  if (layer.mQuitPosted && threadMessages && inRange) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(layer.mQuitCode);
    msg->time = window_layer::tickCount();
    msg->pt = layer.mCursor;
    if (remove & PM_REMOVE) layer.mQuitPosted = false;
    return TRUE;
  }
  return FALSE;
}

// Works with the modifiers of the key message last retrieved, so it belongs right after the
// PeekMessageW that returned msg. TRUE means a key message, whether or not a character was queued.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || !isKeyMessage(msg->message)) return FALSE;
  if (msg->message != WM_KEYDOWN) return TRUE;
  auto& layer = windowLayer();
  if (const WPARAM character = controlCharacter(msg->wParam, layer.mRetrievedKeyMod)) {
    window_layer::cQueuedMessage queued;
    queued.msg = *msg;
    queued.msg.message = WM_CHAR;
    queued.msg.wParam = character;
    queued.keyMod = layer.mRetrievedKeyMod;
    // Ahead of everything else, so the character follows its key press, as on Win32.
    layer.postFront(queued);
  }
  return TRUE;
}

// The window may have gone since the message was retrieved, hence the lookup. No lock is held
// while the procedure runs, so it can post messages itself.
LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  cWindowRecord* record = windowLayer().live(msg->hwnd);
  if (!record || !record->proc) return 0;
  return record->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Needs no queue space, so it works with a full queue; a second call before the quit is taken
// replaces the exit code.
void PostQuitMessage(int exitCode) {
  auto& layer = windowLayer();
  std::lock_guard lock(layer.mLock);
  layer.mQuitPosted = true;
  layer.mQuitCode = exitCode;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // Win32 destroys the window here; we leave that to the program's own shutdown (see window.h).
      return 0;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_SYSKEYDOWN:
      // Alt+F4 passes through the window's own procedure twice, as WM_SYSCOMMAND and then as
      // WM_CLOSE, so the program can step in at either.
      if (wParam == VK_F4 && (HIWORD(static_cast<uintptr_t>(lParam)) & KF_ALTDOWN)) {
        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSCOMMAND: {
      SDL_Window* sdlWindow = nullptr;
      if (cWindowRecord* record = windowLayer().live(window)) sdlWindow = record->sdlWindow;
      // Win32 reserves the low four bits of the command for itself, so 0xF063 still counts as
      // SC_CLOSE (0xF060).
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageW(window, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE:
          if (sdlWindow) SDL_MinimizeWindow(sdlWindow);
          break;
        case SC_MAXIMIZE:
          if (sdlWindow) SDL_MaximizeWindow(sdlWindow);
          break;
        default:  // moving, sizing and the window menu belong to the window manager
          break;
      }
      return 0;
    }
    case WM_MENUCHAR: return 0;
    default: return 0;
  }
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return windowLayer().post(window, message, wParam, lParam) ? TRUE : FALSE;
}

// Calls the procedure directly on the caller's thread and returns its result, bypassing the queue.
// The live lookup is for the main thread, so other threads must use PostMessageW.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  cWindowRecord* record = windowLayer().live(window);
  if (!record || !record->proc) return 0;
  return record->proc(window, message, wParam, lParam);
}
