// Stands in for the window layer while it is not in the tree: no window handle has an SDL window.
#include "platform/window/sdl_bridge.h"

SDL_Window* getSdlWindow(HWND) { return nullptr; }
