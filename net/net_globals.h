// The network's part in the reset of the client's globals (net/net_globals.cpp).
#pragma once

#include "core/global_reset.h"

// The network's part in a reset: the session stopped, and the network manager and the dispatcher's
// statistics.
cLibraryReset netReset();
// Puts the globals of the network and the core back as the program's start made them.
void resetNetGlobals();
