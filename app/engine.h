// The engine object: starts the modules in their fixed order, runs the frame step, the preparation and
// render passes and the loading pump, and shuts the modules down once.
#pragma once

#include <cstdint>
#include <string>

#include "core/client_state.h"
#include "core/timer.h"
#include "platform/win32_types.h"

class cEngine {
 public:
  // The clock continues from 0 until its start-up init.
  cEngine() { kTimer.setTime(0); }

  void setBasePath(const wchar_t* executablePath, const wchar_t* folder);
  // Starts the modules in their order; 1 when every fatal one started. A second call with the same instance
  // does nothing and gives 0.
  int initEngine(HINSTANCE instance);
  void start();
  void stop();
  // The frame step of the main loop; always mRunResult.
  int update();
  // The preparation pass: listener, new windows, scene preparation, present and begin (or device reset).
  void renderScene();
  // The render pass: the module's three hooks around scene and user interface, then the end of the scene.
  void renderFrame();
  // The loading pump long loaders call between records; false when the program is quitting.
  bool pumpFrame();
  // Releases every module once.
  void shutdown();

  // Set by WM_QUIT or the main loop; ends the main loop and every load. Plain state every subsystem reads.
  uint8_t& mQuit = kClientState.mQuit;
  std::wstring& mBasePath = kClientState.mBasePath;
  std::wstring mAppFolder;
  intptr_t mInstance = -1;
  int32_t mStarted = 0;
  int32_t mRunResult = 1;
  int32_t mShutDown = 0;

  // Times of the last loading-pump pass and of the last effect and particle steps. Held here rather than in
  // function-local statics so that a fresh engine starts fresh; the step times start at the clock's time of
  // their first use.
  uint32_t mLastPumpTime = 0;
  uint32_t mLastEffectStep = 0;
  uint32_t mLastParticleStep = 0;
  bool mStepTimesSet = false;
};

extern cEngine kEngine;
