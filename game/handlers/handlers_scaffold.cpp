// Scaffold: the command handlers of the game subsystem that is not built yet; each logs its command and does
// nothing.
#include "core/platform.h"
#include "game/handlers/character_handlers.h"
#include "game/handlers/item_handlers.h"
#include "game/handlers/skill_effect_handlers.h"
#include "game/handlers/world_handlers.h"

namespace {

// Gives the listed commands handlers that write a trace line with their own name and the body's
// size, and leave the body unread. The exception is net_enterworld, which also passes two parts of
// its body to the character windows. Handlers returning void take the size as an argument; those
// returning uint32_t get only the body, so they log and return a fixed length. No state is kept
// between calls, so the handlers need no order among themselves.
void logUnhandled(const char* handler, uint32_t size) {
  cThisPlatform::log(kLogNetTrace, "%s: %u bytes, not handled yet", handler, size);
}

}  // namespace

// The body and sequence parameters are unnamed because they are unused. A malformed body therefore
// goes unnoticed here, and only its length reaches the log.
void net_enteraoi(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_enteraoi", size); }
void net_move(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_move", size); }
void net_position(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_position", size); }
void net_halt(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_halt", size); }
void net_heading(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_heading", size); }
void net_animation(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_animation", size); }
// The three flag commands keep separate handlers, so the trace tells which one came.
void net_setentityflags(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_setentityflags", size); }
void net_setentityflagsa(const uint8_t*, uint32_t size, uint32_t) {
  logUnhandled("net_setentityflagsa", size);
}
void net_setentityflagsb(const uint8_t*, uint32_t size, uint32_t) {
  logUnhandled("net_setentityflagsb", size);
}
void net_entityinfo(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_entityinfo", size); }
void net_findentity(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_findentity", size); }
void net_gametime(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_gametime", size); }
void net_spawntb(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_spawntb", size); }
void net_unspawntb(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_unspawntb", size); }
// No size is passed in, so the caller must supply all 461 bytes; the reads below do not check.
uint32_t net_enterworld(const uint8_t* body) {
  // Logged first, so the trace line is written before any window work starts.
  logUnhandled("net_enterworld", 461);
  // The character windows' part: the new-character flag at 176, the quickbar layout at 181.
  enterWorldWindows(body[176] != 0, body + 181);
  // The layout is 280 bytes from offset 181, so it ends at 181 + 280 = 461, exactly the end of the
  // body. A change to either offset or length has to keep that sum within the returned size.
  return 461;
}
// Returns the same 4 that the command table gives for UNSPAWNCHARACTER; the two numbers must
// change together.
uint32_t net_unspawncharacter(const uint8_t*) {
  logUnhandled("net_unspawncharacter", 4);
  return 4;
}
// As above, 20 is also the table's size for CHANGEZONE.
uint32_t net_changezone(const uint8_t*) {
  logUnhandled("net_changezone", 20);
  return 20;
}
void net_wear(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_wear", size); }
void net_recipes(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_recipes", size); }
void net_tradestate(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_tradestate", size); }
void net_tradeitemmove(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_tradeitemmove", size); }
void net_trademoney(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_trademoney", size); }
void net_itemremove(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_itemremove", size); }
void net_itemmove(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_itemmove", size); }
void net_itemwear(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_itemwear", size); }
void net_lootremove(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_lootremove", size); }
void net_openbank(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_openbank", size); }
void net_itemcount(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_itemcount", size); }
void net_itemunusable(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_itemunusable", size); }
// The table binds both ITEMADD and ITEMADDB to this name, so the trace line does not tell them
// apart.
void net_itemadd(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_itemadd", size); }
void net_loottaken(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_loottaken", size); }
void net_lootlist(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_lootlist", size); }
void net_npcdialog(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_npcdialog", size); }
void net_groupremove(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_groupremove", size); }
void net_groupleader(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_groupleader", size); }
void net_groupadd(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_groupadd", size); }
void net_guildinvite(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_guildinvite", size); }
void net_partyinvite(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_partyinvite", size); }
void net_attrset(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_attrset", size); }
void net_allattrset(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_allattrset", size); }
void net_skilleffect(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_skilleffect", size); }
// Bound to ATTR_SET, a 16-byte command; ATTRSET without the second underscore goes to net_attrset.
void net_setattribute(const uint8_t*, uint32_t size, uint32_t) { logUnhandled("net_setattribute", size); }
