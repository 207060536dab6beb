// The game loop module's operations that other parts of the game call already.
#include "game/modules/module_gameloop.h"

#include "game/game.h"
#include "game/protocol/commands.h"
#include "net/network_manager.h"

void cModuleGameLoop::cancelTrade() {
  if (kGame.mIsTrading != 1) return;
  const uint32_t partner = kGame.mTradePartnerId;
  sendGameCommand(&partner, sizeof partner, DI_CCMD_CANCELTRADE);
}
