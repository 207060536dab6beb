// Every single global object of the client, defined in this one translation unit so that they are
// constructed in this order (and destroyed in the reverse order). Constructors only set defaults.
#include "core/engine.h"
#include "core/platform.h"
#include "core/timer.h"
#include "game/game.h"
#include "graphics/graphics_hardware.h"
#include "net/network_manager.h"

// Plain state with no construction work.
cTimer kTimer;
uint32_t gTaskRunTime = 0;

cGame kGame;
cEngine kEngine;
cTaskQueue kTaskQueue;
cNetworkManager kNetworkManager;
cThisPlatform kThisPlatform;
cGraphicsHardware kGraphicsHardware;
