/*
 * Turns each client command struct into a table row of function pointers, so that code knowing
 * only a command's code at run time can build, parse, sample or list its body. The lookup and the
 * listing both walk this one table. The listing puts the server's table in front of it and asks
 * each row for its fields through mFields.
 */
#include "tools/testserver/client_commands.h"

#include <array>
#include <cstdio>

namespace {

using namespace clientcmd;

// The id comes from the struct's kId and only the printed constant from the name, so a mismatched
// pair would still compile and mislabel its row.
#define ROW(type, name) layoutRow<type>("DI_CCMD_" #name)

// The array's size follows from the rows; a struct without a row here is neither found by its code
// nor listed.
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

// The pointer leads into the static table, so the caller must not free it.
const cCommandLayout* findClientLayout(CommandId id) {
  for (const cCommandLayout& layout : kClientLayouts)
    if (layout.mId == id) return &layout;
  return nullptr;
}

std::string commandFieldListing() {
  std::string text;
  for (const auto& [table, direction] :
       {std::pair{serverLayouts(), "sent by the server"}, std::pair{clientLayouts(), "sent by the client"}}) {
    text += std::string("# ") + direction + "\n";
    for (const cCommandLayout& layout : table) {
      // Two quotes, four characters and the NUL take 7 of the 8 bytes. The highest byte prints
      // first: 0x67726174 gives 'grat'.
      char code[8];
      std::snprintf(code, sizeof code, "'%c%c%c%c'", char(layout.mId >> 24), char(layout.mId >> 16),
                    char(layout.mId >> 8), char(layout.mId));
      text += std::string(code) + " " + layout.mConstant + ":";
      for (const cFieldInfo& field : layout.mFields()) {
        // An array's cells by their range, a list's elements as [i].
        std::string path = field.mPath;
        // The last "[i]" is the array's own, so an array inside a list's element keeps the outer
        // "[i]". Six cells turn "levels[i]" into "levels[0-5]"; a plain list has mCells 0 and
        // stays as it is.
        const size_t cell = path.rfind("[i]");
        if (field.mCells > 0 && cell != std::string::npos)
          path.replace(cell, 3, "[0-" + std::to_string(field.mCells - 1) + "]");
        text += " " + path + ":" + typeName(field.mType);
      }
      text += "\n";
    }
  }
  return text;
}
