// Keyboard and mouse input: key states of this and the previous frame, the mouse records turned into the
// user-interface manager's button, wheel and movement states, the cursor in client coordinates, and the
// third-person camera steering (screen-edge turning, orbiting with the right button, zooming with the wheel).
#pragma once

#include <cstdint>

#include "platform/dinput/dinput.h"
#include "platform/win32_types.h"

struct IDirectInput8W;
struct IDirectInputDevice8W;

class cInputManager {
 public:
  // The DirectInput object and the two devices; false when any of it cannot be made.
  bool init();
  // Per frame-ready pass (and in the loading pump); nothing while not active.
  void update();
  // Takes and gives back the keyboard and the mouse: engine start and stop, and main-window activation in
  // full screen.
  void acquire();
  void unacquire();
  // Unacquires and releases both devices, then DirectInput.
  void shutdown();

  // The key is up in this frame's snapshot and was down in the previous one.
  bool wasKeyReleased(int key) const {
    return key >= 0 && key < 256 && !(mKeys[key] & 0x80) && (mPrevKeys[key] & 0x80);
  }

  // Either Shift, or either Ctrl, is down in this frame's snapshot.
  bool shiftHeld() const { return ((mKeys[DIK_LSHIFT] | mKeys[DIK_RSHIFT]) & 0x80) != 0; }
  bool controlHeld() const { return ((mKeys[DIK_LCONTROL] | mKeys[DIK_RCONTROL]) & 0x80) != 0; }

  // This frame's movement and wheel value, each the last buffered record of its kind (0 when none).
  int mMouseDeltaX = 0;
  int mMouseDeltaY = 0;
  int mWheelDelta = 0;
  int mActive = 0;
  // DirectInput keyboard states of this and the previous frame (bit 7: down), by DirectInput key code.
  uint8_t mKeys[256] = {};
  uint8_t mPrevKeys[256] = {};
  // Camera steering is on (the modules that move a third-person camera set it).
  uint8_t mCameraControl = 0;
  // The camera pitch is held at 0.5.
  uint8_t mFixedPitch = 0;

  IDirectInput8W* mDirectInput = nullptr;
  IDirectInputDevice8W* mKeyboard = nullptr;
  IDirectInputDevice8W* mMouse = nullptr;
  bool mKeyboardAcquired = false;
  bool mMouseAcquired = false;
  // The cursor hidden for a right-button orbit, and where it was (screen pixels).
  bool mCursorHidden = false;
  POINT mHiddenCursorPos;

 private:
  void readKeyboard();
  // The buffered mouse records into the manager's states; true when the mouse moved.
  bool readMouse();
  void updateCursorPosition();
  void steerCamera();
  // Shows the orbit's hidden cursor again where it was.
  void restoreCursor();
};

extern cInputManager kInputManager;
