// Test support of the DirectInput layer: which backend DirectInput8Create uses, faults to inject into the
// devices it makes, and the scripted backend's keyboard, mouse and foreground. Tests set them before the code
// under test creates its DirectInput object and call resetDInputTestControl afterwards.
//
//   dinputTestControl().backend = eDInputBackend::kScripted;
//   scriptedInput().setKey(DIK_F10, true);
//   scriptedInput().pushMouse(DIMOFS_X, 5);
//   ... code under test reads the devices ...
//   resetDInputTestControl();
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/dinput/dinput.h"

enum class eDInputBackend { kSdl, kScripted };

// Results the next calls of one device give, in order, before the call does its own work; a failure result
// ends the call (DIERR_INPUTLOST from a read also loses the acquisition, as the system would).
struct cDInputDeviceFaults {
  std::deque<HRESULT> acquireResults;
  std::deque<HRESULT> readResults;
};

struct cDInputTestControl {
  eDInputBackend backend = eDInputBackend::kSdl;
  HRESULT createResult = DI_OK;  // DirectInput8Create's answer
  cDInputDeviceFaults keyboard;
  cDInputDeviceFaults mouse;
  // Hears every device call as "Keyboard::GetDeviceState", "Mouse::Acquire", "Mouse::Release", ...
  std::function<void(const std::string& call)> onCall;
};

cDInputTestControl& dinputTestControl();
// Back to the SDL backend without faults; the scripted keyboard and mouse are emptied and foreground again.
void resetDInputTestControl();

// The scripted keyboard and mouse. The window is in the foreground unless a test says otherwise.
class cScriptedInput {
 public:
  void setKey(int dik, bool down);
  void releaseAllKeys();
  // An axis delta (DIMOFS_X, DIMOFS_Y, DIMOFS_Z) or a button (DIMOFS_BUTTON0..3: non-zero is pressed).
  void pushMouse(DWORD offset, int value);
  // Losing the foreground loses every acquired foreground device.
  void setForeground(bool foreground);
  // No key down, no mouse record, in the foreground.
  void reset();
};

cScriptedInput& scriptedInput();
