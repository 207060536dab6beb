// The character creation module ("chargen"). Registered with the others; its screens, windows and keys are
// not built yet, so becoming current shows nothing of its own.
#pragma once

#include "game/game_module.h"

class cModuleChargen : public cGameModule {
 public:
  cModuleChargen() : cGameModule("chargen") {}
  int activate(int) override { return 0; }
  int update(uint32_t) override { return 0; }
  int deactivate(cGameModule*) override { return 0; }
};

extern cModuleChargen kModuleChargen;
