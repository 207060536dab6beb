// The game windows' part in the reset of the client's globals (gamewindows/gamewindows_globals.cpp).
#pragma once

#include "core/global_reset.h"

// The game windows' globals in a reset (the view of the game empty: the program installs it again). What
// they release first is the program's reset's to order (app/globals.cpp).
cRenewals gameWindowsRenewals();
