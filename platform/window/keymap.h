// SDL keys as Win32 sees them: virtual-key code, PC scan code (set 1) and the extended-key flag that key
// messages carry in lParam.
#pragma once

#include <cstdint>

#include "platform/window/win32.h"

struct cKeyMapping {
  BYTE vk = 0;  // 0: a key Win32 has no code for
  BYTE scan = 0;
  bool extended = false;
};

// Letters and digits follow the keyboard layout (the key's SDL keycode), every other key its position (the
// SDL scancode). Numpad keys without Num Lock are the navigation keys, as on Windows.
cKeyMapping mapSdlKey(int scancode, int keycode, uint16_t mod);
