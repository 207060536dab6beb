// The graphics device: creation, present, device loss and reset, shaders, gamma, screenshots.
#pragma once

#include <cstdint>

struct IDirect3DDevice9;

class cGraphicsHardware {
 public:
  // Creates the device for the main window; once, by the engine start.
  bool init();
  // End of the preparation pass: present the previous frame, clear and begin the scene, or, while the
  // device is lost, try to reset it.
  void prepare();
  // Ends the scene unless the device is lost, then counts the frame.
  void endScene();
  // Shutdown: emits the device-lost signal, then releases the device.
  void release();

  // The platform's full-screen choice, made before the device is created.
  void setFullScreen(bool fullScreen) { mFullScreen = fullScreen ? 1 : 0; }
  bool isFullScreen() const { return mFullScreen != 0; }

  uint8_t mDebugTrace = 0;
  uint32_t mFramesThisSecond = 0;
  uint32_t mFrameCount = 0;
  uint8_t mDeviceLost = 0;
  uint8_t mFullScreen = 0;
  // Null until init has made the device.
  IDirect3DDevice9* mDevice = nullptr;
};

extern cGraphicsHardware kGraphicsHardware;
