// The game modules as the other subsystems reach them: the switch, the current module and the window
// messages offered to it, all through the game object.
#pragma once

#include "platform/win32_types.h"

class cGameModule;

// cGame::switchGameModule: the only way the current module changes; a null name switches to no module,
// which is how the client quits. Returns 0.
int switchGameModule(const char* name);
// The current module, or null.
cGameModule* currentGameModule();
// cGame::onWindowMessage: offers a main-window message to the current module; true when it handled it.
bool offerWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
