// Scaffold: the command handlers of the game subsystem that is not built yet; each logs its command and does
// nothing.
#include "core/platform.h"
#include "game/handlers/character_handlers.h"
#include "game/handlers/item_handlers.h"

namespace {

void logUnhandled(const char* handler, uint32_t size) {
  cThisPlatform::log(kLogNetTrace, "%s: %u bytes, not handled yet", handler, size);
}

}  // namespace

void net_wear(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_wear", size); }
void net_recipes(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_recipes", size); }
void net_itemremove(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_itemremove", size); }
void net_itemmove(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_itemmove", size); }
void net_itemwear(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_itemwear", size); }
void net_lootremove(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_lootremove", size); }
void net_openbank(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_openbank", size); }
void net_itemcount(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_itemcount", size); }
void net_itemunusable(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_itemunusable", size); }
void net_itemadd(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_itemadd", size); }
void net_loottaken(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_loottaken", size); }
void net_lootlist(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_lootlist", size); }
void net_characterlist(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_characterlist", size); }
void net_gotochargen(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_gotochargen", size); }
void net_characterok(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_characterok", size); }
void net_namerefused(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_namerefused", size); }
