// The game object: module registry and switching, preferences, the per-frame game update.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/win32.h"

class cGame {
 public:
  // Developer switches flipped by F5, F6, F7, F8, F9 and F2.
  enum : int { kSwitchF5 = 0, kSwitchF6 = 1, kSwitchF7 = 2, kSwitchF8 = 3, kSwitchF9 = 4, kSwitchF2 = 5 };

  uint8_t mDebugSwitches[6] = {};
  std::string mUserName;
  uint32_t mUserNameCrc = 0;
};

extern cGame kGame;
