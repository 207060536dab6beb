// For the other layers (Direct3D, input): the SDL window behind a window handle, or null for none or headless.
#pragma once

#include "platform/win32_types.h"

struct SDL_Window;

SDL_Window* getSdlWindow(HWND window);
