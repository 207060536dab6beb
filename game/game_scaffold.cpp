// Scaffold: the game start and the per-frame game update are not built yet. The start registers only the
// start-up module and makes it current, so the main loop runs until the player closes the client.
#include "core/scaffold_trace.h"
#include "game/game.h"
#include "game/module_startup.h"

int cGame::init() {
  if (!cScaffoldTrace::call("cGame::init")) return 0;
  mModules.push_back(&kModuleStartup);
  switchGameModule("startup");
  return 1;
}

void cGame::update() { cScaffoldTrace::call("cGame::update"); }
