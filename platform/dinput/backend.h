// What the DirectInput layer asks of the system below it: which window is in the foreground, the keys held,
// and the mouse's raw events. SDL2 answers in the running client, the scripted backend in tests.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32_types.h"

namespace dinput_layer {

// One raw mouse event: an axis move (signed delta), a wheel move (120 a notch) or a button (0x80 pressed).
struct cMouseEvent {
  uint32_t sequence;  // rises by one per event
  DWORD offset;       // DIMOFS_X, DIMOFS_Y, DIMOFS_Z, DIMOFS_BUTTON0..3
  DWORD data;
  DWORD time;  // milliseconds
};

class cInputBackend {
 public:
  virtual ~cInputBackend() = default;
  // Readies the system side (SDL's video and its event watch); false when there is no input at all.
  virtual bool start() = 0;
  virtual bool isForeground(HWND window) = 0;
  // 256 bytes by DirectInput key code: 0x80 for a key held.
  virtual void readKeyboard(uint8_t keys[256]) = 0;
  // Appends the events newer than sequence `after`, oldest first.
  virtual void mouseEventsAfter(uint32_t after, std::vector<cMouseEvent>& events) = 0;
  // The sequence of the newest event so far (0 before any).
  virtual uint32_t lastMouseSequence() = 0;
};

cInputBackend& sdlInputBackend();
// The DirectInput key code of an SDL scan code; 0 for a key DirectInput has no code for.
uint8_t dikOfScancode(int scancode);
cInputBackend& scriptedInputBackend();

// Events the backends keep for the devices to read: the newest few hundred, so a device that is read every
// frame never misses one.
class cMouseEventLog {
 public:
  void add(DWORD offset, DWORD data, DWORD time);
  void eventsAfter(uint32_t after, std::vector<cMouseEvent>& events) const;
  uint32_t last() const { return mSequence; }
  void clear() { mEvents.clear(); }

 private:
  static constexpr size_t kKept = 256;
  std::vector<cMouseEvent> mEvents;
  uint32_t mSequence = 0;
};

}  // namespace dinput_layer
