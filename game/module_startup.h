// The start-up module ("startup"): current from the game logic start until the server answers the login.
#pragma once

#include "game/game_module.h"

class cModuleStartup : public cGameModule {
 public:
  cModuleStartup() : cGameModule("startup") {}
  int activate(int argument) override;
  int update(uint32_t timeMs) override;
  int deactivate(cGameModule* next) override;
};

extern cModuleStartup kModuleStartup;
