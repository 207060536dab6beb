/*
 * Builds one constant table with a layout for each command struct the server sends, and answers
 * lookups in it. Each row comes from layoutRow, instantiated with the struct and given its
 * DI_SCMD_ name as text. Callers either walk the whole table through serverLayouts or pick one row
 * by code with findServerLayout; both hand out views of the same storage, so nothing is copied.
 */
#include "tools/testserver/server_commands.h"

#include <array>

namespace {

using namespace servercmd;

// The # operator quotes the name and the adjacent literals join: ROW(cPing, PING) becomes
// layoutRow<cPing>("DI_SCMD_PING").
#define ROW(type, name) layoutRow<type>("DI_SCMD_" #name)

// The array's size is deduced from the rows. Their order is visible through serverLayouts, which
// promises the dispatcher's order, so a new row belongs at its place there.
const std::array kServerLayouts = {
    ROW(cCharacterList, CHARACTERLIST),
    ROW(cGoToChargen, GOTOCHARGEN),
    ROW(cRefuse, REFUSE),
    ROW(cPing, PING),
    ROW(cGameTime, GAMETIME),
    ROW(cContactList, CONTACTLIST),
    ROW(cCharacterOk, CHARACTEROK),
    ROW(cNameRefused, NAMEREFUSED),
    ROW(cKick, KICK),
    ROW(cWear, WEAR),
    ROW(cPosition, POSITION),
    ROW(cHalt, HALT),
    ROW(cAbility, ABILITY),
    ROW(cCraftLevels, CRAFTLEVELS),
    ROW(cAnimation, ANIMATION),
    ROW(cHeading, HEADING),
    ROW(cMove, MOVE),
    ROW(cChat, CHAT),
    ROW(cIncomingMessage, INCOMINGMESSAGE),
    ROW(cFindEntity, FINDENTITY),
    ROW(cRecipes, RECIPES),
    ROW(cEnterWorld, ENTERWORLD),
    ROW(cEnterAoi, ENTERAOI),
    ROW(cSetFlagsA, SETFLAGSA),
    ROW(cNpcDialog, NPCDIALOG),
    ROW(cQuestOffer, QUESTOFFER),
    ROW(cQuestAdd, QUESTADD),
    ROW(cQuestRemove, QUESTREMOVE),
    ROW(cSetFlagsB, SETFLAGSB),
    ROW(cSetFlags, SETFLAGS),
    ROW(cGroupRemove, GROUPREMOVE),
    ROW(cGroupLeader, GROUPLEADER),
    ROW(cGroupAdd, GROUPADD),
    ROW(cEntityInfo, ENTITYINFO),
    ROW(cGuildInvite, GUILDINVITE),
    ROW(cPartyInvite, PARTYINVITE),
    ROW(cTradeState, TRADESTATE),
    ROW(cTradeItemMove, TRADEITEMMOVE),
    ROW(cTradeMoney, TRADEMONEY),
    ROW(cItemRemove, ITEMREMOVE),
    ROW(cItemMove, ITEMMOVE),
    ROW(cItemWear, ITEMWEAR),
    ROW(cLootRemove, LOOTREMOVE),
    ROW(cOpenBank, OPENBANK),
    ROW(cItemCount, ITEMCOUNT),
    ROW(cItemUnusable, ITEMUNUSABLE),
    ROW(cItemAdd, ITEMADD),
    ROW(cLootTaken, LOOTTAKEN),
    ROW(cItemAddB, ITEMADDB),
    ROW(cAttributeSet, ATTR_SET),
    ROW(cAttrSet, ATTRSET),
    ROW(cAllAttrSet, ALLATTRSET),
    ROW(cSpawnTb, SPAWNTB),
    ROW(cUnspawnTb, UNSPAWNTB),
    ROW(cUnspawnCharacter, UNSPAWNCHARACTER),
    ROW(cChangeZone, CHANGEZONE),
    ROW(cSkillEffect, SKILLEFFECT),
    ROW(cLootList, LOOTLIST),
};

#undef ROW

}  // namespace

// The span points into static storage, so it stays valid after the call.
std::span<const cCommandLayout> serverLayouts() { return kServerLayouts; }

const cCommandLayout* findServerLayout(CommandId id) {
  // The loop variable must be a reference: the address returned has to be that of the table's row,
  // not of a local copy.
  for (const cCommandLayout& layout : kServerLayouts)
    if (layout.mId == id) return &layout;
  return nullptr;
}
