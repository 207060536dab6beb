/*
 * Forwards each request to the function installed in kProgramHooks, testing the pointer first so
 * that callers need no check of their own; pumpLoading alone has a fallback answer, taken from the
 * client state's quit flag.
 */
#include "core/program_hooks.h"

#include "core/client_state.h"

bool pumpLoading() { return kProgramHooks.pumpLoading ? kProgramHooks.pumpLoading() : !quitRequested(); }

void showLoadingScreen(bool shown) {
  if (kProgramHooks.showLoadingScreen) kProgramHooks.showLoadingScreen(shown);
}

void setLoadingProgress(float minimum, float maximum, float value) {
  if (kProgramHooks.setLoadingProgress) kProgramHooks.setLoadingProgress(minimum, maximum, value);
}

void requestQuit() {
  if (kProgramHooks.requestQuit) kProgramHooks.requestQuit();
}

void restoreCursor() {
  if (kProgramHooks.restoreCursor) kProgramHooks.restoreCursor();
}

bool quitRequested() { return kClientState.mQuit != 0; }
