// SDL's events as the Win32 messages a window procedure would have received.
#include <SDL.h>

#include <algorithm>

#include "platform/window/keymap.h"
#include "platform/window/layer.h"

namespace window_layer {

namespace {

// SDL and Win32 order the button bits differently, so each is mapped by name: the right button is
// 4 in SDL's mask and 2 as MK_RBUTTON. Left button with Shift gives 1 + 4 = 5.
WPARAM mouseKeyFlags(uint32_t buttons, uint16_t mod) {
  WPARAM flags = 0;
  if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
  if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
  if (mod & KMOD_CTRL) flags |= MK_CONTROL;
  return flags;
}

// Only the left Alt counts as Alt: the right one is AltGr on the layouts that type with it.
bool altHeld(uint16_t mod) { return (mod & KMOD_LALT) != 0; }

}  // namespace

// Takes a client position and queues the message, behind a WM_SETCURSOR if asked. Callers must
// update mButtons first, since the key flags are read from it here.
void cWindowLayer::emitMouse(cWindowRecord& window, UINT message, int x, int y, bool setCursor) {
  const DWORD time = tickCount();
  const POINT origin = clientOrigin(window);
  HWND hwnd = &window;
  std::lock_guard lock(mLock);
  mCursor = {origin.x + x, origin.y + y};
  // Room for two keeps WM_SETCURSOR and its mouse message together: both are queued or neither.
  // mCursor has already moved, so the tracked position holds even when the message is dropped.
  if (mQueue.size() + 2 > kQueueLimit) return;
  cQueuedMessage queued;
  queued.msg.hwnd = hwnd;
  queued.msg.time = time;
  queued.msg.pt = mCursor;
  queued.keyMod = mKeyMod;
  if (message == WM_MOUSEMOVE && !mQueue.empty()) {
    // Win32 keeps one pending mouse move: a newer position replaces a move that nobody has taken yet.
    MSG& last = mQueue.back().msg;
    // Only the last entry is compared, so a move never jumps ahead of a click or key queued before
    // it. Unread moves to (10, 20) and then (12, 21) leave one message at (12, 21), behind the
    // first one's WM_SETCURSOR.
    if (last.hwnd == hwnd && last.message == WM_MOUSEMOVE) {
      last.wParam = mouseKeyFlags(mButtons, mKeyMod);
      last.lParam = MAKELPARAM(x, y);
      last.time = time;
      last.pt = mCursor;
      return;
    }
  }
  if (setCursor) {
    queued.msg.message = WM_SETCURSOR;
    queued.msg.wParam = reinterpret_cast<WPARAM>(hwnd);
    // The low word is the hit-test code, the high word the mouse message that follows: 0x02000001
    // for a move.
    queued.msg.lParam = MAKELPARAM(static_cast<int>(HTCLIENT), static_cast<int>(message));
    mQueue.push_back(queued);
  }
  queued.msg.message = message;
  queued.msg.wParam = mouseKeyFlags(mButtons, mKeyMod);
  queued.msg.lParam = MAKELPARAM(x, y);
  mQueue.push_back(queued);
}

void cWindowLayer::translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT: translateWindowEvent(event.window); return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: translateKey(event.key); return;
    case SDL_TEXTINPUT: translateText(event.text); return;
    case SDL_MOUSEMOTION: translateMouseMotion(event.motion); return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: translateMouseButton(event.button); return;
    case SDL_MOUSEWHEEL: translateWheel(event.wheel); return;
    default:
      // SDL_QUIT is not a message of its own: a window close arrives as its WM_CLOSE, and signals are ours.
      return;
  }
}

void cWindowLayer::translateWindowEvent(const SDL_WindowEvent& event) {
  cWindowRecord* window = byNativeId(event.windowID);
  if (!window) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: post(window, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (!window->parent) activate(window, false);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST: deactivate(window, false); break;
    case SDL_WINDOWEVENT_MOVED: {
      // SDL reports where the client area went; the outer rectangle follows it.
      const POINT origin = clientOrigin(*window);
      // The shift is measured from the current origin, so a repeated report moves nothing: from
      // (100, 130), a report of (110, 130) shifts left and right by 10 and keeps the size.
      const LONG dx = event.data1 - origin.x;
      const LONG dy = event.data2 - origin.y;
      window->rect = {window->rect.left + dx, window->rect.top + dy, window->rect.right + dx,
                      window->rect.bottom + dy};
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      RECT borders{};
      if (framed(*window)) borders = backend().frameBorders();
      // Left and top stay fixed. Borders of 8, 31, 8, 8 around an 800 by 600 client area make the
      // outer rectangle 816 by 639.
      window->rect.right = window->rect.left + borders.left + event.data1 + borders.right;
      window->rect.bottom = window->rect.top + borders.top + event.data2 + borders.bottom;
      break;
    }
    default: break;
  }
}

void cWindowLayer::translateKey(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& keysym = event.keysym;
  // Stored before the early returns, so later mouse and text events see the modifiers even of a
  // key that yields no message.
  mKeyMod = keysym.mod;
  cWindowRecord* window = byNativeId(event.windowID);
  if (!window) window = live(mActive);
  if (!window) return;
  const cKeyMapping key = mapSdlKey(keysym.scancode, keysym.sym, keysym.mod);
  if (key.vk == 0) return;
  const bool down = event.type == SDL_KEYDOWN;
  // On release the modifiers may no longer include left Alt; this flag still makes the release a
  // system key, like its press.
  const bool leftAlt = keysym.scancode == SDL_SCANCODE_LALT;
  const bool alt = altHeld(keysym.mod) || (leftAlt && down);
  // Alt combinations, the Alt key itself and F10 are system keys on Win32.
  const bool system = alt || leftAlt || key.vk == VK_F10;
  WORD flags = key.scan;
  if (key.extended) flags |= KF_EXTENDED;
  if (alt) flags |= KF_ALTDOWN;
  if (!down)
    flags |= KF_REPEAT | KF_UP;
  else if (event.repeat)
    flags |= KF_REPEAT;
  // The flags sit above a repeat count of 1: scan code 0x1C gives 0x001C0001 on a first press and
  // 0xC01C0001 on release. Shifting in uint32_t keeps bit 31 from acting as a sign.
  const auto lParam = static_cast<LPARAM>((static_cast<uint32_t>(flags) << 16) | 1u);
  const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  post(window, message, key.vk, lParam, keysym.mod);
}

void cWindowLayer::translateText(const SDL_TextInputEvent& event) {
  cWindowRecord* window = byNativeId(event.windowID);
  if (!window) window = live(mActive);
  if (!window) return;
  std::vector<uint16_t> units;
  utf16FromUtf8(event.text, sizeof(event.text), &units);
  // SDL's text event has no modifiers, so those of the last key event decide. Ctrl with left Alt
  // counts as typing, as Win32 treats that pair like AltGr.
  const UINT message = altHeld(mKeyMod) && !(mKeyMod & KMOD_CTRL) ? WM_SYSCHAR : WM_CHAR;
  // A character beyond the 16-bit range goes out as two messages, one for each surrogate.
  for (uint16_t unit : units) post(window, message, unit, 1, mKeyMod);
}

void cWindowLayer::translateMouseMotion(const SDL_MouseMotionEvent& event) {
  cWindowRecord* window = byNativeId(event.windowID);
  if (!window) return;
  mButtons = event.state;
  emitMouse(*window, WM_MOUSEMOVE, event.x, event.y, true);
}

void cWindowLayer::translateMouseButton(const SDL_MouseButtonEvent& event) {
  cWindowRecord* window = byNativeId(event.windowID);
  if (!window) return;
  const bool down = event.type == SDL_MOUSEBUTTONDOWN;
  UINT message = 0;
  switch (event.button) {
    case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    default: return;
  }
  const uint32_t mask = SDL_BUTTON(event.button);
  // Updated before emitMouse(), so a press carries its own MK_ flag and a release does not.
  mButtons = down ? (mButtons | mask) : (mButtons & ~mask);
  emitMouse(*window, message, event.x, event.y, down);
}

void cWindowLayer::translateWheel(const SDL_MouseWheelEvent& event) {
  cWindowRecord* window = byNativeId(event.windowID);
  if (!window || event.y == 0) return;
  int delta = event.y * WHEEL_DELTA;
  if (event.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
  // The delta travels as a signed 16-bit word: 2 steps give 240, but 274 steps give 32880, which
  // would turn negative without the limit.
  delta = std::clamp(delta, -32768, 32767);
  const POINT origin = clientOrigin(*window);
  const int x = origin.x + event.mouseX;
  const int y = origin.y + event.mouseY;
  // The wheel message carries screen coordinates.
  post(window, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(mouseKeyFlags(mButtons, mKeyMod)), delta),
       MAKELPARAM(x, y), mKeyMod);
}

}  // namespace window_layer
