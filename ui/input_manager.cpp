// The input manager: DirectInput's keyboard and mouse, read once a frame; the mouse records become the user
// interface's button, wheel and movement states and the cursor its client position.
#include "ui/input_manager.h"

#include <cmath>
#include <cstring>
#include <thread>

#include "core/platform.h"
#include "graphics/graphics_hardware.h"
#include "platform/dinput/dinput.h"
#include "platform/window/window.h"
#include "ui/screen_size.h"
#include "ui/ui_manager.h"

namespace {

// Sizes both the mouse's device buffer and the array readMouse drains it into, so one read can
// empty the buffer.
constexpr DWORD kMouseRecords = 8;
// Re-acquire tries after a failed read, with the processor yielded between them.
constexpr int kAcquireTries = 2;

// Stops at the first step that fails; a device already created then stays in the caller's pointer
// for shutdown to release. Foreground access means the device is lost when the window goes to the
// background, which is why the reads re-acquire.
bool makeDevice(IDirectInput8W* input, REFGUID kind, const DIDATAFORMAT& format,
                IDirectInputDevice8W*& device) {
  return SUCCEEDED(input->CreateDevice(kind, &device, nullptr)) &&
         SUCCEEDED(device->SetDataFormat(&format)) &&
         SUCCEEDED(
             device->SetCooperativeLevel(kThisPlatform.mMainWindow, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
}

// Takes the pointer by reference and nulls it, so a second call does nothing.
template <typename T>
void release(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

}  // namespace

// A failure returns at once and leaves what was made so far in the members; shutdown accepts any
// that are still null.
bool cInputManager::init() {
  void* created = nullptr;
  if (FAILED(DirectInput8Create(kThisPlatform.mInstance, DIRECTINPUT_VERSION, IID_IDirectInput8W, &created,
                                nullptr)))
    return false;
  mDirectInput = static_cast<IDirectInput8W*>(created);
  if (!makeDevice(mDirectInput, GUID_SysKeyboard, c_dfDIKeyboard, mKeyboard) ||
      !makeDevice(mDirectInput, GUID_SysMouse, c_dfDIMouse, mMouse))
    return false;
  // A DirectInput device has no buffer by default, and GetDeviceData needs one; the size has to be
  // set before the device is acquired.
  DIPROPDWORD buffer{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, kMouseRecords};
  if (FAILED(mMouse->SetProperty(DIPROP_BUFFERSIZE, &buffer.diph))) return false;
  // The first reads acquire them when they need it.
  mKeyboardAcquired = mMouseAcquired = true;
  return true;
}

// A device that cannot be acquired keeps its flag clear, so a later call tries it again. Updates
// are switched on either way, since the reads also re-acquire.
void cInputManager::acquire() {
  mActive = 1;
  if (mKeyboard && !mKeyboardAcquired) mKeyboardAcquired = SUCCEEDED(mKeyboard->Acquire());
  if (mMouse && !mMouseAcquired) mMouseAcquired = SUCCEEDED(mMouse->Acquire());
}

void cInputManager::unacquire() {
  // The flag stays set only when giving the device back failed.
  if (mKeyboard && mKeyboardAcquired) mKeyboardAcquired = FAILED(mKeyboard->Unacquire());
  if (mMouse && mMouseAcquired) mMouseAcquired = FAILED(mMouse->Unacquire());
  mActive = 0;
}

void cInputManager::shutdown() {
  // Done first, or the cursor display count lowered for an orbit would stay lowered.
  if (mCursorHidden) restoreCursor();
  for (IDirectInputDevice8W* device : {mKeyboard, mMouse})
    if (device) device->Unacquire();
  release(mKeyboard);
  release(mMouse);
  release(mDirectInput);
  mKeyboardAcquired = mMouseAcquired = false;
  mActive = 0;
}

void cInputManager::update() {
  if (!mActive) return;
  readKeyboard();
  // Cleared first because readMouse writes these only when a record arrives. The cursor position
  // comes next, as steerCamera tests it against the screen edges.
  mMouseDeltaX = mMouseDeltaY = mWheelDelta = 0;
  if (readMouse()) updateCursorPosition();
  steerCamera();
  // However the steering went, a cursor hidden for an orbit comes back once the button is up.
  if (mCursorHidden && !kUIManager.mRightButton) restoreCursor();
}

void cInputManager::readKeyboard() {
  // Shifting the snapshots comes before any early return. If a key was down (0x80) and this
  // frame's read fails, its new state is 0, so wasKeyReleased reports it as released.
  std::memcpy(mPrevKeys, mKeys, sizeof mKeys);
  std::memset(mKeys, 0, sizeof mKeys);
  if (!mKeyboard) return;
  HRESULT result = mKeyboard->GetDeviceState(sizeof mKeys, mKeys);
  if (result == DIERR_NOTACQUIRED || result == DIERR_INPUTLOST) {
    for (int attempt = 0; attempt < kAcquireTries; ++attempt) {
      if (attempt) std::this_thread::yield();
      if (SUCCEEDED(mKeyboard->Acquire())) {
        mKeyboardAcquired = true;
        result = mKeyboard->GetDeviceState(sizeof mKeys, mKeys);
        break;
      }
    }
  }
  if (FAILED(result)) std::memset(mKeys, 0, sizeof mKeys);
}

bool cInputManager::readMouse() {
  if (!mMouse) return false;
  DIDEVICEOBJECTDATA records[kMouseRecords];
  // Goes in as the array's capacity and comes back as the number of records read.
  DWORD count = kMouseRecords;
  if (FAILED(mMouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0))) {
    // A frame without records; a lost mouse is asked a bounded number of times, so the frame goes on.
    count = 0;
    for (int attempt = 0; attempt < kAcquireTries; ++attempt) {
      if (attempt) std::this_thread::yield();
      const HRESULT acquired = mMouse->Acquire();
      // Only lost input is worth another try; any other result, success included, ends the loop.
      // Records are not read again until the next frame.
      if (acquired == DIERR_INPUTLOST) continue;
      mMouseAcquired = SUCCEEDED(acquired);
      break;
    }
  }
  cUIManager& ui = kUIManager;
  // Judged by the position before this frame's movement, as updateCursorPosition runs afterwards.
  const bool inside =
      ui.mMouseX >= 0.0f && ui.mMouseX <= screenWidth() && ui.mMouseY >= 0.0f && ui.mMouseY <= screenHeight();
  bool moved = false;
  for (DWORD i = 0; i < count; ++i) {
    const auto value = static_cast<int>(records[i].dwData);
    // A press outside the screen is ignored, while a release counts anywhere. Button states change
    // only on a record, so a held button stays down through frames without one.
    const bool pressed = (records[i].dwData & 0x80) != 0 && inside;
    switch (records[i].dwOfs) {
      case DIMOFS_X:
        mMouseDeltaX = value;
        moved = true;
        break;
      case DIMOFS_Y:
        mMouseDeltaY = value;
        moved = true;
        break;
      case DIMOFS_Z:
        mWheelDelta = value;
        // Records in both directions within one frame raise both flags, and steerCamera's two zoom
        // steps then cancel out.
        if (value < 1)
          ui.mWheelDown = 1;
        else
          ui.mWheelUp = 1;
        break;
      case DIMOFS_BUTTON0: ui.mLeftButton = pressed; break;
      case DIMOFS_BUTTON1: ui.mRightButton = pressed; break;
      case DIMOFS_BUTTON2: ui.mMiddleButton = pressed; break;
      default: break;
    }
  }
  return moved;
}

void cInputManager::updateCursorPosition() {
  POINT cursor;
  if (!GetCursorPos(&cursor)) return;
  cUIManager& ui = kUIManager;
  float originX = 0.0f, originY = 0.0f;
  RECT window;
  // In full screen, or if the window's rectangle is unavailable, the origin stays 0 and screen
  // pixels serve as client pixels. Otherwise, with left 100 and client origin 8, a cursor at 250
  // becomes 142.
  if (!kGraphicsHardware.isFullScreen() && GetWindowRect(kThisPlatform.mMainWindow, &window)) {
    originX = static_cast<float>(window.left) + ui.mClientOriginX;
    originY = static_cast<float>(window.top) + ui.mClientOriginY;
  }
  const float x = static_cast<float>(cursor.x) - originX, y = static_cast<float>(cursor.y) - originY;
  // Measured before the old position is overwritten: from (10, 10) to (13, 14) gives 5.
  const float distance = std::hypot(x - ui.mMouseX, y - ui.mMouseY);
  ui.mMouseDistance = distance;
  ui.mMouseX = x;
  ui.mMouseY = y;
  if (distance > 0.0f) ui.mMouseMoved = 1;
}

// Callers check mCursorHidden first, which keeps each ShowCursor(TRUE) paired with one earlier
// hide; Windows counts these calls.
void cInputManager::restoreCursor() {
  mCursorHidden = false;
  // The system cursor's count first: the device's cursor is the one that shows.
  ShowCursor(TRUE);
  if (kGraphicsHardware.mDevice) kGraphicsHardware.mDevice->ShowCursor(TRUE);
  SetCursorPos(mHiddenCursorPos.x, mHiddenCursorPos.y);
}
