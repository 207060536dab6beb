// Every server command bound to its size rule and handler: the one place that names the handlers of all
// groups.
#include "game/handlers/command_table.h"

#include <array>

#include "game/handlers/character_handlers.h"
#include "game/handlers/chat_handlers.h"
#include "game/handlers/dialog_attribute_handlers.h"
#include "game/handlers/group_handlers.h"
#include "game/handlers/item_handlers.h"
#include "game/handlers/selection_handlers.h"
#include "game/handlers/session_handlers.h"
#include "game/handlers/skill_effect_handlers.h"
#include "game/handlers/trade_handlers.h"
#include "game/handlers/world_handlers.h"
#include "game/protocol/body_size_rules.h"
#include "game/protocol/commands.h"

namespace {

// Binds each server command id to the way its body is handled, in one constant table. A task entry
// carries a size rule and a handler that takes body, size and sequence; an inline entry carries a
// fixed size and a handler of another type. The two builder functions null or zero the half that
// does not apply, so an entry has just one of the two handlers. serverCommands hands out the table
// in its listed order, while findServerCommand looks an id up through an index built over the same
// array.
constexpr cServerCommand task(CommandId id, const char* constant, BodySizeRule rule, TaskHandler handler) {
  return {id, constant, rule, handler, 0, nullptr};
}
// Leaves the rule and the task handler null, which tells an inline entry from a task entry. The
// size is a plain number, so a command whose length varies needs a task entry with a rule.
constexpr cServerCommand inlined(CommandId id, const char* constant, uint32_t size, InlineHandler handler) {
  return {id, constant, nullptr, nullptr, size, handler};
}

// One name gives both the id and its text, so the two cannot drift apart: PING becomes
// DI_SCMD_PING and "DI_SCMD_PING".
#define TASK(name, rule, handler) task(DI_SCMD_##name, "DI_SCMD_" #name, rule, handler)
#define INLINED(name, size, handler) inlined(DI_SCMD_##name, "DI_SCMD_" #name, size, handler)

// ITEMADD and ITEMADDB share net_itemadd, and QUESTOFFER and QUESTADD share a size rule, so a
// change to either function reaches both commands. Sizes have to agree with the readers: ten
// 4-byte fields make 40 for ITEMADD, and 4 + 7 * 8 + 4 makes 64 for ATTRSET.
constexpr std::array kCommands = {
    TASK(CHARACTERLIST, bodySizeCharacterList, net_characterlist),
    TASK(GOTOCHARGEN, bodySize4, net_gotochargen),
    INLINED(REFUSE, 4, net_refuse),
    TASK(PING, &bodySizeFixed<0>, net_ping),
    TASK(GAMETIME, bodySize30, net_gametime),
    TASK(CONTACTLIST, bodySizeContactList, net_contactlist),
    TASK(CHARACTEROK, bodySizeCharacterOk, net_characterok),
    TASK(NAMEREFUSED, bodySize4, net_namerefused),
    INLINED(KICK, 0, net_kick),
    TASK(WEAR, bodySizeWear, net_wear),
    TASK(POSITION, bodySize16, net_position),
    TASK(HALT, bodySize16, net_halt),
    TASK(ABILITY, bodySize124, net_ability),
    TASK(CRAFTLEVELS, bodySize28, net_craftlevels),
    TASK(ANIMATION, bodySize8, net_animation),
    TASK(HEADING, bodySize12, net_heading),
    TASK(MOVE, bodySize32, net_move),
    TASK(CHAT, bodySizeChat, net_chat),
    TASK(INCOMINGMESSAGE, bodySizeIncomingMessage, net_incomingmessage),
    TASK(FINDENTITY, bodySize4, net_findentity),
    TASK(RECIPES, bodySizeRecipes, net_recipes),
    INLINED(ENTERWORLD, 461, net_enterworldandplay),
    TASK(ENTERAOI, bodySizeEnterAoi, net_enteraoi),
    TASK(SETFLAGSA, bodySize12, net_setentityflagsa),
    TASK(NPCDIALOG, bodySizeNpcDialog, net_npcdialog),
    TASK(QUESTOFFER, bodySizeQuest, net_questoffer),
    TASK(QUESTADD, bodySizeQuest, net_questadd),
    TASK(QUESTREMOVE, bodySize4, net_questremove),
    TASK(SETFLAGSB, bodySize12, net_setentityflagsb),
    TASK(SETFLAGS, bodySize8, net_setentityflags),
    TASK(GROUPREMOVE, bodySize4, net_groupremove),
    TASK(GROUPLEADER, bodySize4, net_groupleader),
    TASK(GROUPADD, bodySize4, net_groupadd),
    TASK(ENTITYINFO, bodySizeEntityInfo, net_entityinfo),
    TASK(GUILDINVITE, bodySizeInvite, net_guildinvite),
    TASK(PARTYINVITE, bodySizeInvite, net_partyinvite),
    TASK(TRADESTATE, bodySizeTradeState, net_tradestate),
    TASK(TRADEITEMMOVE, bodySize20, net_tradeitemmove),
    TASK(TRADEMONEY, bodySize8, net_trademoney),
    TASK(ITEMREMOVE, bodySize4, net_itemremove),
    TASK(ITEMMOVE, bodySize12, net_itemmove),
    TASK(ITEMWEAR, bodySize16, net_itemwear),
    TASK(LOOTREMOVE, bodySize4, net_lootremove),
    TASK(OPENBANK, bodySize4, net_openbank),
    TASK(ITEMCOUNT, bodySize8, net_itemcount),
    TASK(ITEMUNUSABLE, bodySize4, net_itemunusable),
    TASK(ITEMADD, bodySize40, net_itemadd),
    TASK(LOOTTAKEN, bodySize48, net_loottaken),
    TASK(ITEMADDB, bodySize40, net_itemadd),
    TASK(ATTR_SET, bodySize16, net_setattribute),
    TASK(ATTRSET, bodySize64, net_attrset),
    TASK(ALLATTRSET, bodySize552, net_allattrset),
    TASK(SPAWNTB, bodySize20, net_spawntb),
    TASK(UNSPAWNTB, bodySize4, net_unspawntb),
    INLINED(UNSPAWNCHARACTER, 4, net_unspawncharacter),
    INLINED(CHANGEZONE, 20, net_changezone),
    TASK(SKILLEFFECT, bodySize72, net_skilleffect),
    TASK(LOOTLIST, bodySize328, net_lootlist),
};

#undef TASK
#undef INLINED

// The array takes its length from the entries, so a dropped or doubled line would compile without
// this check.
static_assert(kCommands.size() == 58);

}  // namespace

ServerCommands serverCommands() { return kCommands; }

const cServerCommand* findServerCommand(CommandId id) {
  // Built on the first call and kept for the later ones; the language makes that first
  // construction thread-safe.
  static const cCommandIndex index(kCommands);
  return index.find(id);
}
