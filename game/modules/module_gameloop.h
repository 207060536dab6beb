// The game loop module ("gameloop"): the world with its HUD. Registered with the others; its HUD, keys,
// picking and walking are not built yet. The trade's cancel request is here already: the Escape chain of the
// game object leaves an open trade with it.
#pragma once

#include <cstdint>

#include "game/game_module.h"

class cModuleGameLoop : public cGameModule {
 public:
  cModuleGameLoop() : cGameModule("gameloop") {}
  int activate(int) override { return 0; }
  int update(uint32_t) override { return 0; }
  int deactivate(cGameModule*) override { return 0; }

  // While a trade or a shop is open, asks the server to end it ('trqF' with the partner's id).
  void cancelTrade();
};

extern cModuleGameLoop kModuleGameLoop;

// The camera shakes while the clock time is below this (set by the chat's "Kritik!" alert and the skill
// effects).
extern uint32_t gCameraShakeUntil;
