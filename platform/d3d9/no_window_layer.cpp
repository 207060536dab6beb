// Built only while the window layer is not in the tree: then no window handle has an SDL window, and every
// device is headless.
#include "platform/window/sdl_bridge.h"

SDL_Window* getSdlWindow(HWND) { return nullptr; }
