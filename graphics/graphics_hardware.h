// The graphics device: creation for the main window in full screen or a window, the capability checks,
// present, device loss and reset with their two signals, the glow render targets, gamma, shaders and
// screenshots. One instance, kGraphicsHardware; main thread only.
#pragma once

#include <boost/signals2.hpp>
#include <cstdint>
#include <functional>

#include "core/client_state.h"
#include "core/timer.h"
#include "platform/d3d9/d3d9.h"

class cGraphicsHardware {
 public:
  using Slot = std::function<void()>;
  using DeviceSignal = boost::signals2::signal<void()>;

  cGraphicsHardware();
  ~cGraphicsHardware() = default;
  cGraphicsHardware(const cGraphicsHardware&) = delete;
  cGraphicsHardware& operator=(const cGraphicsHardware&) = delete;

  // Creates the device for the main window; once, by the engine start.
  bool init();
  // End of the preparation pass: present the previous frame, clear and begin the scene, or, while the
  // device is lost, try to reset it.
  void prepare();
  // Ends the scene unless the device is lost, then counts the frame.
  void endScene();
  // Rebuilds the present parameters and resets the device.
  bool reset();
  // Shutdown: emits the device-lost signal, then releases the Direct3D object and the device.
  void release();

  // Owners of default-pool resources connect a release function to the lost signal and a create function to
  // the reset signal; keep the connection (a scoped one) for as long as the owner lives. A listener that
  // throws is logged and the others still run, so a loss or reset is never left half done.
  boost::signals2::connection connectDeviceLost(Slot slot);
  // Calls the slot once at once, so the resource exists from now on, then connects it.
  boost::signals2::connection connectDeviceReset(Slot slot);

  D3DPRESENT_PARAMETERS fillPresentParameters(HWND window, UINT width, UINT height, bool fullScreen,
                                              bool stencil);
  // The largest back buffer the device of adapter 0 can draw into (its texture limits: the glow chain takes
  // a screen-sized texture), read before the device exists; false when the capabilities cannot be read.
  static bool readLargestBackBuffer(uint32_t& width, uint32_t& height);
  void setGamma(float brightness, float contrast, float gamma);

  // The platform's full-screen choice, made before the device is created.
  void setFullScreen(bool fullScreen) { mFullScreen = fullScreen ? 1 : 0; }
  bool isFullScreen() const { return mFullScreen != 0; }

  // Shader files by their names relative to the data folder; null on any failure.
  IDirect3DVertexShader9* loadVertexShader(const wchar_t* name);
  IDirect3DPixelShader9* loadPixelShader(const wchar_t* name);
  // Saves the back buffer in the working folder as EKRAN_<date>_<time>: BMP with Shift held, TGA with Ctrl
  // held, else JPG.
  // Shift saves a BMP, else Ctrl a TGA, else a JPG.
  void saveScreenshot(bool shift, bool control);

  void createGlowTargets();
  void releaseGlowTargets();

  int mHardwareCursor = 0;
  int mGlowAvailable = 1;
  // The developer "DEBUG" switch: trace lines of the network, command and game-pack code. Plain state that
  // the subsystems below the graphics read too.
  int32_t& mDebugTrace = kClientState.mDebugTrace;
  int mCanCalibrateGamma = 0;
  int mFullScreenGamma = 0;
  // Counted by every end of scene; the clock takes it as the frame rate each second.
  uint32_t& mFramesThisSecond = kTimer.mFramesThisSecond;
  uint32_t mFrameCount = 0;
  uint32_t mMaxAnisotropy = 0;
  // Low 16 bits of the device's shader versions: 0x0101 is 1.1, 0x0200 is 2.0.
  uint32_t mPixelShaderVersion = 0;
  uint32_t mVertexShaderVersion = 0;
  // Screen-sized, 128 x 128 and 128 x 128.
  IDirect3DTexture9* mGlowSceneTarget = nullptr;
  IDirect3DTexture9* mGlowTargetA = nullptr;
  IDirect3DTexture9* mGlowTargetB = nullptr;
  float mBrightness = 0.0f;
  float mContrast = 0.0f;
  float mGamma = 0.0f;
  D3DCAPS9 mCaps{};
  // While set no scene is begun or ended; the engine skips everything but clock, network, tasks and sound.
  uint8_t mDeviceLost = 0;
  IDirect3D9* mDirect3D = nullptr;
  IDirect3DDevice9* mDevice = nullptr;
  DeviceSignal mDeviceLostSignal;
  DeviceSignal mDeviceResetSignal;
  uint8_t mFullScreen = 0;

  // The game loop module's background colour (red, green, blue), the clear colour of every frame; the
  // module points this at its own bytes.
  const uint8_t* mBackgroundColour;
  // How the lost device waits between reset attempts; tests replace it.
  std::function<void(uint32_t ms)> mSleep;

 private:
  void logCapabilities();
  bool checkCapabilities();

  boost::signals2::scoped_connection mGlowResetConnection;
  boost::signals2::scoped_connection mGlowLostConnection;
};

extern cGraphicsHardware kGraphicsHardware;
