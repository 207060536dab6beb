// The game's part in the reset of the client's globals (game/game_globals.cpp).
#pragma once

#include "core/global_reset.h"

// The game's globals in a reset. What they release first is the program's reset's to order
// (app/globals.cpp).
cRenewals gameRenewals();
