#include "tools/testserver/client_commands.h"

#include <array>

namespace {

using namespace clientcmd;

#define ROW(type, name) layoutRow<type>("DI_CCMD_" #name)

const std::array kClientLayouts = {
    ROW(cResistanceValues, RESISTANCEVALUES),
    ROW(cCraftLevels, CRAFTLEVELS),
    ROW(cChatChannels, CHATCHANNELS),
    ROW(cChat, CHAT),
    ROW(cAddContact, ADDCONTACT),
    ROW(cKabadayiMode, KABADAYIMODE),
    ROW(cGroupKick, GROUPKICK),
    ROW(cLeaveClan, LEAVECLAN),
    ROW(cGuildAccept, GUILDACCEPT),
    ROW(cPartyAccept, PARTYACCEPT),
    ROW(cRevive, REVIVE),
    ROW(cLeaveGroup, LEAVEGROUP),
    ROW(cComplain, COMPLAIN),
    ROW(cOpenBank, OPENBANK),
    ROW(cGuildInvite, GUILDINVITE),
    ROW(cPartyInvite, PARTYINVITE),
    ROW(cJoinClan, JOINCLAN),
    ROW(cTalk, TALK),
    ROW(cDialogOption, DIALOGOPTION),
    ROW(cSellItem, SELLITEM),
    ROW(cDestroyItem, DESTROYITEM),
    ROW(cCancelTrade, CANCELTRADE),
    ROW(cTakeLoot, TAKELOOT),
    ROW(cTradeAccept, TRADEACCEPT),
    ROW(cTradeItemMove, TRADEITEMMOVE),
    ROW(cBuyItem, BUYITEM),
    ROW(cUseItem, USEITEM),
    ROW(cDeleteRecipe, DELETERECIPE),
    ROW(cSplitItem, SPLITITEM),
    ROW(cMoveItem, MOVEITEM),
    ROW(cTradeMoney, TRADEMONEY),
    ROW(cCraftItem, CRAFTITEM),
    ROW(cAcceptQuest, ACCEPTQUEST),
    ROW(cDeleteQuest, DELETEQUEST),
    ROW(cQuickBar, QUICKBAR),
    ROW(cUseSkill, USESKILL),
    ROW(cSkillPoints, SKILLPOINTS),
    ROW(cVersion, VERSION),
    ROW(cZoneLoaded, ZONELOADED),
    ROW(cWorldLoaded, WORLDLOADED),
    ROW(cCreateCharacter, CREATECHARACTER),
    ROW(cSelectCharacter, SELECTCHARACTER),
    ROW(cDeleteCharacter, DELETECHARACTER),
    ROW(cRequestTrade, REQUESTTRADE),
    ROW(cMoveTo, MOVETO),
    ROW(cHalt, HALT),
    ROW(cTargetAction, TARGETACTION),
    ROW(cUseEntity, USEENTITY),
    ROW(cOpenBox, OPENBOX),
    ROW(cDebugXp, DEBUGXP),
    ROW(cLogin, LOGIN),
};

#undef ROW

}  // namespace

std::span<const cCommandLayout> clientLayouts() { return kClientLayouts; }

const cCommandLayout* findClientLayout(CommandId id) {
  for (const cCommandLayout& layout : kClientLayouts)
    if (layout.mId == id) return &layout;
  return nullptr;
}
