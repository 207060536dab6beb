// The 51 commands the client sends, one struct each with its fields in wire order. parseBody refuses a
// body that does not fit its layout: a fixed body of another length, a count or a length that runs past the
// end, a text without its NUL, bytes left over.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/client_commands.h"
#include "tools/testserver/command_fields.h"
#include "tools/testserver/server_commands.h"

namespace clientcmd {

// 'grat': the new base values of the resistances 12, 13, 14, 16 and 15, then a 0.
struct cResistanceValues {
  static constexpr CommandId kId = DI_CCMD_RESISTANCEVALUES;
  float fire = 0, ice = 0, electric = 0, acid = 0, poison = 0, unused = 0;
  template <class V>
  void fields(V& v) {
    v.field("fire", fire), v.field("ice", ice), v.field("electric", electric), v.field("acid", acid);
    v.field("poison", poison), v.field("unused", unused);
  }
};

// 'cnch': crafts 0-5.
struct cCraftLevels {
  static constexpr CommandId kId = DI_CCMD_CRAFTLEVELS;
  std::array<float, 6> levels{};
  template <class V>
  void fields(V& v) {
    v.field("levels", levels);
  }
};

// 'scal'
struct cChatChannels {
  static constexpr CommandId kId = DI_CCMD_CHATCHANNELS;
  uint32_t mask = 0;
  template <class V>
  void fields(V& v) {
    v.field("mask", mask);
  }
};

// 'cfdc': target 0 unless whispering; the text is sent with its NUL as it stands (not for "|tele").
struct cChat {
  static constexpr CommandId kId = DI_CCMD_CHAT;
  int32_t channel = 0, target = 0;
  std::string text{};
  template <class V>
  void fields(V& v) {
    v.field("channel", channel), v.field("target", target);
    v.text("text", text, eTextLength::kU32);
  }
};

// 'ctfr': change 0 add a friend, 1 add a ban, 2 remove a friend, 3 remove a ban.
struct cAddContact {
  static constexpr CommandId kId = DI_CCMD_ADDCONTACT;
  int32_t change = 0, character = 0;
  template <class V>
  void fields(V& v) {
    v.field("change", change), v.field("character", character);
  }
};

// The bodies of one id: the player's own, the menu's target, an inviter, a character or a quest.
template <CommandId kCode>
struct cOfTarget {
  static constexpr CommandId kId = kCode;
  uint32_t target = 0;
  template <class V>
  void fields(V& v) {
    v.field("target", target);
  }
};
template <CommandId kCode>
struct cOfPlayer {
  static constexpr CommandId kId = kCode;
  uint32_t player = 0;
  template <class V>
  void fields(V& v) {
    v.field("player", player);
  }
};
template <CommandId kCode>
struct cOfInviter {
  static constexpr CommandId kId = kCode;
  uint32_t inviter = 0;
  template <class V>
  void fields(V& v) {
    v.field("inviter", inviter);
  }
};
template <CommandId kCode>
struct cOfCharacter {
  static constexpr CommandId kId = kCode;
  uint32_t character = 0;
  template <class V>
  void fields(V& v) {
    v.field("character", character);
  }
};
template <CommandId kCode>
struct cOfQuest {
  static constexpr CommandId kId = kCode;
  int32_t quest = 0;
  template <class V>
  void fields(V& v) {
    v.field("quest", quest);
  }
};
template <CommandId kCode>
struct cEmpty {
  static constexpr CommandId kId = kCode;
  template <class V>
  void fields(V&) {}
};

using cKabadayiMode = cOfPlayer<DI_CCMD_KABADAYIMODE>;
using cGroupKick = cOfTarget<DI_CCMD_GROUPKICK>;
using cLeaveClan = cOfTarget<DI_CCMD_LEAVECLAN>;
using cGuildAccept = cOfInviter<DI_CCMD_GUILDACCEPT>;
using cPartyAccept = cOfInviter<DI_CCMD_PARTYACCEPT>;
using cRevive = cEmpty<DI_CCMD_REVIVE>;
using cLeaveGroup = cOfPlayer<DI_CCMD_LEAVEGROUP>;
using cComplain = cOfTarget<DI_CCMD_COMPLAIN>;
using cOpenBank = cOfTarget<DI_CCMD_OPENBANK>;
using cGuildInvite = cOfTarget<DI_CCMD_GUILDINVITE>;
using cPartyInvite = cOfTarget<DI_CCMD_PARTYINVITE>;
using cJoinClan = cOfTarget<DI_CCMD_JOINCLAN>;
using cTalk = cOfTarget<DI_CCMD_TALK>;

// 'klcn': the option's number among the dialogue's options.
struct cDialogOption {
  static constexpr CommandId kId = DI_CCMD_DIALOGOPTION;
  uint32_t target = 0, option = 0;
  template <class V>
  void fields(V& v) {
    v.field("target", target), v.field("option", option);
  }
};

// 'spll': the offered value as a float.
struct cSellItem {
  static constexpr CommandId kId = DI_CCMD_SELLITEM;
  int32_t suid = 0;
  float value = 0;
  template <class V>
  void fields(V& v) {
    v.field("suid", suid), v.field("value", value);
  }
};

// 'orps'
struct cDestroyItem {
  static constexpr CommandId kId = DI_CCMD_DESTROYITEM;
  int32_t suid = 0;
  template <class V>
  void fields(V& v) {
    v.field("suid", suid);
  }
};

// 'trqF'
struct cCancelTrade {
  static constexpr CommandId kId = DI_CCMD_CANCELTRADE;
  uint32_t partner = 0;
  template <class V>
  void fields(V& v) {
    v.field("partner", partner);
  }
};

// 'lomt': loot cell 0-8 into bag slot 13-36.
struct cTakeLoot {
  static constexpr CommandId kId = DI_CCMD_TAKELOOT;
  int32_t source = 0, cell = 0, slot = 0;
  template <class V>
  void fields(V& v) {
    v.field("source", source), v.field("cell", cell), v.field("slot", slot);
  }
};

// 'treq'
struct cTradeAccept {
  static constexpr CommandId kId = DI_CCMD_TRADEACCEPT;
  uint32_t partner = 0, integrity = 0;
  template <class V>
  void fields(V& v) {
    v.field("partner", partner), v.field("integrity", integrity);
  }
};

// 'tdmv': mode 1 trade cell to bag slot, 2 bag into trade cell, 3 trade cell to trade cell.
struct cTradeItemMove {
  static constexpr CommandId kId = DI_CCMD_TRADEITEMMOVE;
  uint32_t partner = 0;
  int32_t suid = 0, mode = 0, target = 0, count = 0;
  template <class V>
  void fields(V& v) {
    v.field("partner", partner), v.field("suid", suid), v.field("mode", mode), v.field("target", target);
    v.field("count", count);
  }
};

// 'bufi': count is 1.
struct cBuyItem {
  static constexpr CommandId kId = DI_CCMD_BUYITEM;
  int32_t slot = 0, classUid = 0, count = 0;
  template <class V>
  void fields(V& v) {
    v.field("slot", slot), v.field("classUid", classUid), v.field("count", count);
  }
};

// 'usti': the first empty bag slot, or -1.
struct cUseItem {
  static constexpr CommandId kId = DI_CCMD_USEITEM;
  int32_t suid = 0, slot = 0;
  template <class V>
  void fields(V& v) {
    v.field("suid", suid), v.field("slot", slot);
  }
};

// 'crvm' and 'crbi': a recipe.
template <CommandId kCode>
struct cOfRecipe {
  static constexpr CommandId kId = kCode;
  int32_t prefix1 = 0, prefix2 = 0, product = 0;
  template <class V>
  void fields(V& v) {
    v.field("prefix1", prefix1), v.field("prefix2", prefix2), v.field("product", product);
  }
};
using cDeleteRecipe = cOfRecipe<DI_CCMD_DELETERECIPE>;

// 'setm'
struct cSplitItem {
  static constexpr CommandId kId = DI_CCMD_SPLITITEM;
  uint32_t suid = 0;
  int32_t count = 0;
  template <class V>
  void fields(V& v) {
    v.field("suid", suid), v.field("count", count);
  }
};

// 'movx'
struct cMoveItem {
  static constexpr CommandId kId = DI_CCMD_MOVEITEM;
  uint32_t player = 0;
  int32_t suid = 0, slot = 0;
  template <class V>
  void fields(V& v) {
    v.field("player", player), v.field("suid", suid), v.field("slot", slot);
  }
};

// 'trmm'
struct cTradeMoney {
  static constexpr CommandId kId = DI_CCMD_TRADEMONEY;
  uint32_t partner = 0;
  int32_t money = 0;
  template <class V>
  void fields(V& v) {
    v.field("partner", partner), v.field("money", money);
  }
};

using cCraftItem = cOfRecipe<DI_CCMD_CRAFTITEM>;
using cAcceptQuest = cOfQuest<DI_CCMD_ACCEPTQUEST>;
using cDeleteQuest = cOfQuest<DI_CCMD_DELETEQUEST>;

// 'pbdt': the quickbar's ten slots.
struct cQuickBar {
  static constexpr CommandId kId = DI_CCMD_QUICKBAR;
  std::array<servercmd::cQuickBarRecord, 10> slots{};
  template <class V>
  void fields(V& v) {
    v.field("slots", slots);
  }
};

// 'czst': skill = class index x 15 + skill number; the player's position.
struct cUseSkill {
  static constexpr CommandId kId = DI_CCMD_USESKILL;
  int32_t skill = 0;
  uint32_t target = 0;
  float x = 0, y = 0, z = 0, w = 0;
  template <class V>
  void fields(V& v) {
    v.field("skill", skill), v.field("target", target), v.field("x", x), v.field("y", y), v.field("z", z);
    v.field("w", w);
  }
};

// 'sxlc'
struct cSkillPoints {
  static constexpr CommandId kId = DI_CCMD_SKILLPOINTS;
  std::array<float, 30> skills{};
  template <class V>
  void fields(V& v) {
    v.field("skills", skills);
  }
};

// 'pved': 8.
struct cVersion {
  static constexpr CommandId kId = DI_CCMD_VERSION;
  uint32_t version = 0;
  template <class V>
  void fields(V& v) {
    v.field("version", version);
  }
};

using cZoneLoaded = cEmpty<DI_CCMD_ZONELOADED>;
using cWorldLoaded = cEmpty<DI_CCMD_WORLDLOADED>;

// One of a new character's items: its id and slot code (1 face, 6 hair and extra, 3 body).
struct cItemChoice {
  uint32_t item = 0, slot = 0;
  template <class V>
  void fields(V& v) {
    v.field("item", item), v.field("slot", slot);
  }
};

// 'cntw': the name's length counts its NUL.
struct cCreateCharacter {
  static constexpr CommandId kId = DI_CCMD_CREATECHARACTER;
  uint32_t typeCode = 0;
  std::vector<cItemChoice> items{};
  std::string name{};
  template <class V>
  void fields(V& v) {
    v.field("typeCode", typeCode);
    v.counted("items", items);
    v.text("name", name, eTextLength::kU32, true);
  }
};

// 'csal' and 'cdtl': the character's id, the CRC-32 of its name.
using cSelectCharacter = cOfCharacter<DI_CCMD_SELECTCHARACTER>;
using cDeleteCharacter = cOfCharacter<DI_CCMD_DELETECHARACTER>;
using cRequestTrade = cOfPlayer<DI_CCMD_REQUESTTRADE>;

// 'srse': from the player's position to the target; run 1, walk 0.
struct cMoveTo {
  static constexpr CommandId kId = DI_CCMD_MOVETO;
  float x = 0, y = 0, z = 0, w = 0, targetX = 0, targetY = 0, targetZ = 0, targetW = 0;
  int32_t moveTime = 0;
  uint32_t userCrc = 0;
  int32_t animation = 0, run = 0;
  uint32_t taskTime = 0;
  template <class V>
  void fields(V& v) {
    v.field("x", x), v.field("y", y), v.field("z", z), v.field("w", w), v.field("targetX", targetX);
    v.field("targetY", targetY), v.field("targetZ", targetZ), v.field("targetW", targetW);
    v.field("moveTime", moveTime), v.field("userCrc", userCrc), v.field("animation", animation);
    v.field("run", run), v.field("taskTime", taskTime);
  }
};

using cHalt = cEmpty<DI_CCMD_HALT>;
using cTargetAction = cOfTarget<DI_CCMD_TARGETACTION>;

// 'rhcn'
struct cUseEntity {
  static constexpr CommandId kId = DI_CCMD_USEENTITY;
  uint32_t entity = 0;
  template <class V>
  void fields(V& v) {
    v.field("entity", entity);
  }
};

// 'rltb'
struct cOpenBox {
  static constexpr CommandId kId = DI_CCMD_OPENBOX;
  uint32_t box = 0;
  template <class V>
  void fields(V& v) {
    v.field("box", box);
  }
};

// 'xpmp'
struct cDebugXp {
  static constexpr CommandId kId = DI_CCMD_DEBUGXP;
  float experience = 0;
  template <class V>
  void fields(V& v) {
    v.field("experience", experience);
  }
};

// 'zwla': the login ticket (or account name), the client token, the MAC text and the login mode's digit.
struct cLogin {
  static constexpr CommandId kId = DI_CCMD_LOGIN;
  std::string account{}, token{}, mac{}, mode{};
  template <class V>
  void fields(V& v) {
    v.cstr("account", account);
    v.fixed("token", token, 12);
    v.cstr("mac", mac);
    v.fixed("mode", mode, 2);
  }
};

}  // namespace clientcmd

// The 51 layouts, and the layout of a code (null for a code the client does not send).
std::span<const cCommandLayout> clientLayouts();
const cCommandLayout* findClientLayout(CommandId id);
// Every command of both directions with its named fields and their types, one line each ("--commands").
std::string commandFieldListing();
