// For the other layers (Direct3D, input): the SDL window behind a window handle, or null for none or
// headless.
#pragma once

#include "platform/win32_types.h"

struct SDL_Window;

SDL_Window* getSdlWindow(HWND window);

// Starts SDL's video subsystem once, with the hints the window layer needs (SDL leaves signals to us and
// never quits on its own). Layers that need SDL video call this instead of SDL_Init. False without a usable
// video driver.
bool ensureSdlVideo();
