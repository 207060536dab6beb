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

void net_characterlist(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_characterlist", size); }
void net_gotochargen(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_gotochargen", size); }
void net_characterok(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_characterok", size); }
void net_namerefused(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_namerefused", size); }
