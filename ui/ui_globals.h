// The user interface's part in the reset of the client's globals (ui/ui_globals.cpp).
#pragma once

#include "core/global_reset.h"

// The user interface's part in a reset: its windows and sound sources let go and the input devices shut
// down, and its globals.
cLibraryReset uiReset();
// Puts the globals of the user interface and of the libraries below it back as the program's start made them.
void resetUiGlobals();
