// Keyboard and mouse input: key states of this and the previous frame, mouse records for the user interface,
// and the third-person camera steering.
#pragma once

#include <cstdint>

class cInputManager {
 public:
  bool init();
  // Per frame-ready pass (and in the loading pump).
  void update();
  // Takes and gives back the keyboard and the mouse: engine start and stop, and main-window activation in
  // full screen.
  void acquire();
  void unacquire();
  void shutdown();

  // The key is up in this frame's snapshot and was down in the previous one.
  bool wasKeyReleased(int key) const {
    return key >= 0 && key < 256 && !(mKeys[key] & 0x80) && (mPrevKeys[key] & 0x80);
  }

  // DirectInput keyboard states of this and the previous frame (bit 7: down), by DirectInput key code.
  uint8_t mKeys[256] = {};
  uint8_t mPrevKeys[256] = {};
};

extern cInputManager kInputManager;
