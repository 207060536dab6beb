// The graphics device: creation, present, device loss and reset, shaders, gamma, screenshots.
#pragma once

#include <cstdint>

class cGraphicsHardware {
 public:
  uint8_t mDebugTrace = 0;
  uint32_t mFramesThisSecond = 0;
  uint32_t mFrameCount = 0;
  uint8_t mDeviceLost = 0;
};

extern cGraphicsHardware kGraphicsHardware;
