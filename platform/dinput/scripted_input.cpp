// The scripted backend of the DirectInput layer: keys, mouse events and the foreground as tests set them.
#include <cstring>

#include "platform/dinput/backend.h"
#include "platform/dinput/test_control.h"

namespace dinput_layer {

namespace {

// The state is public so that the cScriptedInput functions below can write it directly, while the
// device side reads it through the overrides.
class cScriptedBackend final : public cInputBackend {
 public:
  bool start() override { return true; }
  bool isForeground(HWND) override { return mForeground; }
  void readKeyboard(uint8_t keys[256]) override { std::memcpy(keys, mKeys, sizeof mKeys); }
  void mouseEventsAfter(uint32_t after, std::vector<cMouseEvent>& events) override {
    mMouse.eventsAfter(after, events);
  }
  uint32_t lastMouseSequence() override { return mMouse.last(); }

  uint8_t mKeys[256] = {};
  cMouseEventLog mMouse;
  bool mForeground = true;
  // Stands in for a clock: each pushed record takes the next value, 1, 2, 3 and so on. reset
  // leaves it alone, so stamps keep rising across resets.
  DWORD mTime = 0;
};

// One instance, built on first use, serves both the input layer and cScriptedInput, which holds no
// state itself; that is how a key set by a test shows up in the next readKeyboard.
cScriptedBackend& scripted() {
  static cScriptedBackend backend;
  return backend;
}

}  // namespace

cInputBackend& scriptedInputBackend() { return scripted(); }

}  // namespace dinput_layer

void cScriptedInput::setKey(int dik, bool down) {
  // Codes outside 0..255 are ignored, as they would index past mKeys.
  if (dik >= 0 && dik < 256) dinput_layer::scripted().mKeys[dik] = down ? 0x80 : 0;
}

void cScriptedInput::releaseAllKeys() { std::memset(dinput_layer::scripted().mKeys, 0, 256); }

void cScriptedInput::pushMouse(DWORD offset, int value) {
  auto& backend = dinput_layer::scripted();
  const bool button = offset >= DIMOFS_BUTTON0 && offset <= DIMOFS_BUTTON3;
  // Any non-zero button value becomes 0x80, so 1 is stored as 0x80. An axis delta keeps its bit
  // pattern: -5 is stored as 0xFFFFFFFB and reads as -5 again once cast to a signed 32-bit type.
  const DWORD data = button ? (value ? 0x80u : 0u) : static_cast<DWORD>(value);
  backend.mMouse.add(offset, data, ++backend.mTime);
}

void cScriptedInput::setForeground(bool foreground) { dinput_layer::scripted().mForeground = foreground; }

void cScriptedInput::reset() {
  auto& backend = dinput_layer::scripted();
  std::memset(backend.mKeys, 0, sizeof backend.mKeys);
  backend.mMouse.clear();
  backend.mForeground = true;
}

cScriptedInput& scriptedInput() {
  static cScriptedInput input;
  return input;
}
