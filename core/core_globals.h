// The core's part in the reset of the client's globals (core/core_globals.cpp).
#pragma once

#include "core/global_reset.h"

// The core's part in a reset: the crash handler unloaded, and the core's globals.
cLibraryReset coreReset();
// Puts the core's globals back as the program's start made them, for tests of the core alone.
void resetCoreGlobals();
