// Keyboard and mouse input: key states of this and the previous frame, mouse records for the user interface,
// and the third-person camera steering.
#pragma once

class cInputManager {
 public:
  bool init();
  // Per frame-ready pass (and in the loading pump).
  void update();
  // Takes and gives back the keyboard and the mouse: engine start and stop, and main-window activation in
  // full screen.
  void acquire();
  void unacquire();
  void shutdown();
};

extern cInputManager kInputManager;
