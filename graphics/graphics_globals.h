// The graphics' part in the reset of the client's globals (graphics/graphics_globals.cpp).
#pragma once

#include "core/global_reset.h"

// The graphics' part in a reset: the texture loader stopped, the fonts and the device released, and the
// graphics' globals.
cLibraryReset graphicsReset();
// Puts the globals of the graphics and the core back as the program's start made them.
void resetGraphicsGlobals();
