// What a subsystem asks of the program above it: a loader's pump and progress, the orderly quit, the cursor
// after a device reset. The program (app/) installs the hooks with its globals; without one, a call does
// nothing (the pump goes on unless the program is quitting).
#pragma once

struct cProgramHooks {
  // The loading pump between records; false when the program is quitting.
  bool (*pumpLoading)() = nullptr;
  void (*showLoadingScreen)(bool shown) = nullptr;
  void (*setLoadingProgress)(float minimum, float maximum, float value) = nullptr;
  // The switch to no module, which every orderly quit begins with.
  void (*requestQuit)() = nullptr;
  // The interface sends its cursor to a device that was reset.
  void (*restoreCursor)() = nullptr;
};

extern cProgramHooks kProgramHooks;

bool pumpLoading();
void showLoadingScreen(bool shown);
void setLoadingProgress(float minimum, float maximum, float value);
void requestQuit();
void restoreCursor();
// The quit flag (cEngine::mQuit) is set.
bool quitRequested();
