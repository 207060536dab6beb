// The engine object: starts the modules in their fixed order, runs the frame step, the preparation and
// render passes and the loading pump, and shuts the modules down once.
#pragma once

#include <cstdint>
#include <string>

#include "core/timer.h"
#include "platform/win32_types.h"

class cEngine {
 public:
  // The clock continues from 0 until its start-up init.
  cEngine() { kTimer.setTime(0); }

  void setBasePath(const wchar_t* executablePath, const wchar_t* folder);
  int initEngine(HINSTANCE instance);
  void start();
  void stop();
  int update();
  void renderScene();
  void renderFrame();
  bool pumpFrame();
  void shutdown();

  uint8_t mQuit = 0;
  std::wstring mBasePath = L"base\\";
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
