// The SDL2 backend of the DirectInput layer: the keyboard state by scan code as DirectInput key codes, the
// mouse's motion, wheel and button events caught as SDL queues them (so the window layer still gets every
// event), and the foreground as the window layer's active window.
#include <SDL.h>

#include <array>
#include <mutex>

#include "platform/dinput/backend.h"
#include "platform/dinput/dinput.h"
#include "platform/window/keymap.h"
#include "platform/window/sdl_bridge.h"
#include "platform/window/window.h"

namespace dinput_layer {

namespace {

// DirectInput key codes are the keys' positions: set-1 scan codes with bit 7 for the extended keys. The
// window layer's key table has those; Pause and Num Lock are the two keys whose DirectInput codes are the
// other way round from the extended flag of Win32's key messages.
const std::array<uint8_t, SDL_NUM_SCANCODES>& dikTable() {
  static const auto table = [] {
    std::array<uint8_t, SDL_NUM_SCANCODES> codes{};
    for (int scancode = 1; scancode < SDL_NUM_SCANCODES; ++scancode) {
      const cKeyMapping key = mapSdlKey(scancode, SDLK_UNKNOWN, KMOD_NUM);
      if (key.vk != 0) codes[scancode] = static_cast<uint8_t>(key.scan | (key.extended ? 0x80 : 0));
    }
    codes[SDL_SCANCODE_PAUSE] = DIK_PAUSE;
    codes[SDL_SCANCODE_NUMLOCKCLEAR] = DIK_NUMLOCK;
    return codes;
  }();
  return table;
}

class cSdlInput final : public cInputBackend {
 public:
  bool start() override {
    if (mStarted) return true;
    if (!ensureSdlVideo()) return false;
    SDL_AddEventWatch(&cSdlInput::watch, this);
    mStarted = true;
    return true;
  }

  bool isForeground(HWND window) override { return window && GetActiveWindow() == window; }

  void readKeyboard(uint8_t keys[256]) override {
    for (int i = 0; i < 256; ++i) keys[i] = 0;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    const auto& table = dikTable();
    for (int scancode = 1; scancode < count && scancode < SDL_NUM_SCANCODES; ++scancode)
      if (state[scancode] && table[scancode]) keys[table[scancode]] = 0x80;
  }

  void mouseEventsAfter(uint32_t after, std::vector<cMouseEvent>& events) override {
    std::lock_guard lock(mLock);
    mEvents.eventsAfter(after, events);
  }

  uint32_t lastMouseSequence() override {
    std::lock_guard lock(mLock);
    return mEvents.last();
  }

 private:
  static int watch(void* self, SDL_Event* event) {
    static_cast<cSdlInput*>(self)->take(*event);
    return 0;
  }

  void take(const SDL_Event& event) {
    std::lock_guard lock(mLock);
    switch (event.type) {
      case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return;
        if (event.motion.xrel)
          mEvents.add(DIMOFS_X, static_cast<DWORD>(event.motion.xrel), event.motion.timestamp);
        if (event.motion.yrel)
          mEvents.add(DIMOFS_Y, static_cast<DWORD>(event.motion.yrel), event.motion.timestamp);
        return;
      case SDL_MOUSEWHEEL: {
        int steps = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        if (steps) mEvents.add(DIMOFS_Z, static_cast<DWORD>(steps * WHEEL_DELTA), event.wheel.timestamp);
        return;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        DWORD offset = 0;
        switch (event.button.button) {
          case SDL_BUTTON_LEFT: offset = DIMOFS_BUTTON0; break;
          case SDL_BUTTON_RIGHT: offset = DIMOFS_BUTTON1; break;
          case SDL_BUTTON_MIDDLE: offset = DIMOFS_BUTTON2; break;
          case SDL_BUTTON_X1: offset = DIMOFS_BUTTON3; break;
          default: return;
        }
        mEvents.add(offset, event.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0, event.button.timestamp);
        return;
      }
      default: return;
    }
  }

  bool mStarted = false;
  std::mutex mLock;
  cMouseEventLog mEvents;
};

}  // namespace

uint8_t dikOfScancode(int scancode) {
  return scancode > 0 && scancode < SDL_NUM_SCANCODES ? dikTable()[scancode] : 0;
}

cInputBackend& sdlInputBackend() {
  static cSdlInput backend;
  return backend;
}

}  // namespace dinput_layer
