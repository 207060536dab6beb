// The test control, and its reset, which empties the scripted backend too.
#include "platform/dinput/test_control.h"

cDInputTestControl& dinputTestControl() {
  static cDInputTestControl control;
  return control;
}

void resetDInputTestControl() {
  dinputTestControl() = cDInputTestControl{};
  scriptedInput().reset();
}
