// The 58 commands the server sends, one struct each with its fields in wire order, and the records they
// carry. Written from the protocol's field lists, apart from the client's handlers, so a test that
// builds a body here and hands it to a handler checks the handler against the protocol, not against itself.
// bodyOf(cMove{...}) gives the body, commandOf the code and the body.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/testserver/command_fields.h"

namespace servercmd {

// ---- records

struct cRgb {
  uint8_t r = 0, g = 0, b = 0;
  template <class V>
  void fields(V& v) {
    v.field("r", r), v.field("g", g), v.field("b", b);
  }
};

// The six fields every item record ends with.
template <class V, class R>
void itemTail(V& v, R& r) {
  v.field("prefix1", r.prefix1), v.field("prefix2", r.prefix2), v.field("product", r.product);
  v.field("useable", r.useable), v.field("typeHash", r.typeHash), v.field("durability", r.durability);
}

// 40 bytes, in a character list entry.
struct cCharacterListItem {
  int32_t slot = 0, suid = 0, classUid = 0, count = 0;
  int32_t prefix1 = 0, prefix2 = 0, product = 0, useable = 0;
  uint32_t typeHash = 0;
  float durability = 0;
  template <class V>
  void fields(V& v) {
    v.field("slot", slot), v.field("suid", suid), v.field("classUid", classUid), v.field("count", count);
    itemTail(v, *this);
  }
};

// 36 bytes, 'wotq': the count is 1.
struct cWornItemRecord {
  int32_t slot = 0, classUid = 0, suid = 0;
  int32_t prefix1 = 0, prefix2 = 0, product = 0, useable = 0;
  uint32_t typeHash = 0;
  float durability = 0;
  template <class V>
  void fields(V& v) {
    v.field("slot", slot), v.field("classUid", classUid), v.field("suid", suid);
    itemTail(v, *this);
  }
};

// 40 bytes, 'trzt'.
struct cTradeItemRecord {
  int32_t classUid = 0, suid = 0, slot = 0, count = 0;
  int32_t prefix1 = 0, prefix2 = 0, product = 0, useable = 0;
  uint32_t typeHash = 0;
  float durability = 0;
  template <class V>
  void fields(V& v) {
    v.field("classUid", classUid), v.field("suid", suid), v.field("slot", slot), v.field("count", count);
    itemTail(v, *this);
  }
};

// 36 bytes, 'tbds': class uid 0 is an empty cell.
struct cItemListRecord {
  int32_t classUid = 0, suid = 0, count = 0;
  int32_t prefix1 = 0, prefix2 = 0, product = 0, useable = 0;
  uint32_t typeHash = 0;
  float durability = 0;
  template <class V>
  void fields(V& v) {
    v.field("classUid", classUid), v.field("suid", suid), v.field("count", count);
    itemTail(v, *this);
  }
};

struct cCharacterEntry {
  std::string name{};
  uint32_t classId = 0;
  float level = 0;
  uint32_t zone = 0;
  std::vector<cCharacterListItem> items{};
  template <class V>
  void fields(V& v) {
    v.cstr("name", name);
    v.field("classId", classId), v.field("level", level), v.field("zone", zone);
    v.terminated("items", items);
  }
};

// 48 bytes; typeCode 0 while the character is offline.
struct cContact {
  int32_t id = 0, typeCode = 0, level = 0, zone = 0;
  std::string name{};
  template <class V>
  void fields(V& v) {
    v.field("id", id), v.field("typeCode", typeCode), v.field("level", level), v.field("zone", zone);
    v.fixed("name", name, 32);
  }
};

struct cSlotSuid {
  int32_t slot = 0, suid = 0;
  template <class V>
  void fields(V& v) {
    v.field("slot", slot), v.field("suid", suid);
  }
};

// 16 bytes: kind 0-5.
struct cRecipe {
  int32_t kind = 0, prefix1 = 0, prefix2 = 0, product = 0;
  template <class V>
  void fields(V& v) {
    v.field("kind", kind), v.field("prefix1", prefix1), v.field("prefix2", prefix2),
        v.field("product", product);
  }
};

struct cAttributePair {
  float base = 0, temporary = 0;
  template <class V>
  void fields(V& v) {
    v.field("base", base), v.field("temporary", temporary);
  }
};

// 28 bytes: kind 0 empty, 1 skill (skill 0-14), 2 item (the rest).
struct cQuickBarRecord {
  int32_t kind = 0, skill = 0, icon = 0;
  uint32_t typeHash = 0;
  int32_t classUid = 0, prefix1 = 0, prefix2 = 0;
  template <class V>
  void fields(V& v) {
    v.field("kind", kind), v.field("skill", skill), v.field("icon", icon), v.field("typeHash", typeHash);
    v.field("classUid", classUid), v.field("prefix1", prefix1), v.field("prefix2", prefix2);
  }
};

// The player's 172-byte record in 'epch'; wearValue is the f32 at 44 that the item-wear rule reads.
struct cCharacterRecord {
  uint32_t id = 0;
  float x = 0, y = 0, z = 0, w = 0, wearFactor = 0;
  uint32_t zone = 0;
  float wearValue = 0;
  template <class V>
  void fields(V& v) {
    v.field("id", id), v.field("x", x), v.field("y", y), v.field("z", z), v.field("w", w);
    v.field("wearFactor", wearFactor), v.field("zone", zone);
    v.pad(16);
    v.field("wearValue", wearValue);
    v.pad(124);
  }
};

// ---- the commands, in the dispatcher's order

// 'imgf'
struct cCharacterList {
  static constexpr CommandId kId = commandCode("imgf");
  uint32_t privilege = 0;
  std::vector<cCharacterEntry> characters{};
  template <class V>
  void fields(V& v) {
    v.field("privilege", privilege);
    v.counted("characters", characters);
  }
};

// 'cghn': the word is not read.
struct cGoToChargen {
  static constexpr CommandId kId = commandCode("cghn");
  uint32_t word = 0;
  template <class V>
  void fields(V& v) {
    v.field("word", word);
  }
};

// 'rfjs': reason 0-12.
struct cRefuse {
  static constexpr CommandId kId = commandCode("rfjs");
  uint32_t reason = 0;
  template <class V>
  void fields(V& v) {
    v.field("reason", reason);
  }
};

struct cPing {
  static constexpr CommandId kId = commandCode("ping");
  template <class V>
  void fields(V&) {}
};

// 'fght': the sky state to blend to, and the hour of the day.
struct cGameTime {
  static constexpr CommandId kId = commandCode("fght");
  cRgb ambient{}, ambient2{}, fog{}, dynamicLight{};
  uint8_t lightSet = 0;
  float fogStart = 0, viewDistance = 0;
  uint8_t glow = 0;
  float hour = 0;
  template <class V>
  void fields(V& v) {
    v.pad(4);
    v.field("ambient", ambient), v.field("ambient2", ambient2), v.field("fog", fog);
    v.field("dynamicLight", dynamicLight), v.field("lightSet", lightSet), v.field("fogStart", fogStart);
    v.field("viewDistance", viewDistance), v.field("glow", glow), v.field("hour", hour);
  }
};

// 'cgcl': kind 0 friends, 1 bans.
struct cContactList {
  static constexpr CommandId kId = commandCode("cgcl");
  int32_t kind = 0;
  std::vector<cContact> contacts{};
  template <class V>
  void fields(V& v) {
    v.field("kind", kind);
    v.counted("contacts", contacts);
  }
};

// 'cntk': the server's suids of the new character's items.
struct cCharacterOk {
  static constexpr CommandId kId = commandCode("cntk");
  std::vector<cSlotSuid> items{};
  template <class V>
  void fields(V& v) {
    v.counted("items", items);
  }
};

// 'cnnx': 0 the name is refused, anything else not authorised.
struct cNameRefused {
  static constexpr CommandId kId = commandCode("cnnx");
  uint32_t code = 0;
  template <class V>
  void fields(V& v) {
    v.field("code", code);
  }
};

struct cKick {
  static constexpr CommandId kId = commandCode("kack");
  template <class V>
  void fields(V&) {}
};

// 'wotq': the appearance word is not used by the client.
struct cWear {
  static constexpr CommandId kId = commandCode("wotq");
  uint32_t entity = 0, appearance = 0;
  std::vector<cWornItemRecord> items{};
  template <class V>
  void fields(V& v) {
    v.field("entity", entity), v.field("appearance", appearance);
    v.terminated("items", items);
  }
};

// 'plsi' and 'haot' share a layout.
template <CommandId kCode>
struct cPlace {
  static constexpr CommandId kId = kCode;
  uint32_t entity = 0;
  float x = 0, z = 0, w = 0;
  template <class V>
  void fields(V& v) {
    v.field("entity", entity), v.field("x", x), v.field("z", z), v.field("w", w);
  }
};
using cPosition = cPlace<commandCode("plsi")>;
using cHalt = cPlace<commandCode("haot")>;

// 'hkkk'
struct cAbility {
  static constexpr CommandId kId = commandCode("hkkk");
  uint32_t entity = 0;
  std::array<float, 30> skills{};
  template <class V>
  void fields(V& v) {
    v.field("entity", entity), v.field("skills", skills);
  }
};

// 'chfs': crafts 0-5.
struct cCraftLevels {
  static constexpr CommandId kId = commandCode("chfs");
  uint32_t entity = 0;
  std::array<float, 6> crafts{};
  template <class V>
  void fields(V& v) {
    v.field("entity", entity), v.field("crafts", crafts);
  }
};

// 'knim'
struct cAnimation {
  static constexpr CommandId kId = commandCode("knim");
  uint32_t entity = 0, animation = 0;
  template <class V>
  void fields(V& v) {
    v.field("entity", entity), v.field("animation", animation);
  }
};

// 'hyad'
struct cHeading {
  static constexpr CommandId kId = commandCode("hyad");
  uint32_t entity = 0;
  float heading = 0;
  template <class V>
  void fields(V& v) {
    v.field("entity", entity);
    v.pad(4);
    v.field("heading", heading);
  }
};

// 'mooi': walk to (x, z) facing w in duration ms.
struct cMove {
  static constexpr CommandId kId = commandCode("mooi");
  uint32_t entity = 0;
  float x = 0, z = 0, w = 0;
  uint32_t duration = 0;
  template <class V>
  void fields(V& v) {
    v.field("entity", entity);
    v.pad(12);
    v.field("x", x), v.field("z", z), v.field("w", w), v.field("duration", duration);
  }
};

// 'retc': sender 0 for a line without one.
struct cChat {
  static constexpr CommandId kId = commandCode("retc");
  int32_t channel = 0, sender = 0;
  std::string text{};
  template <class V>
  void fields(V& v) {
    v.field("channel", channel), v.field("sender", sender);
    v.text("text", text, eTextLength::kU16In32);
  }
};

// 'rofr': the text is sent with its NUL.
struct cIncomingMessage {
  static constexpr CommandId kId = commandCode("rofr");
  uint32_t sender = 0;
  std::string text{};
  template <class V>
  void fields(V& v) {
    v.field("sender", sender);
    v.pad(4);
    v.text("text", text, eTextLength::kU32, true);
  }
};

// 'gjhr'
struct cFindEntity {
  static constexpr CommandId kId = commandCode("gjhr");
  uint32_t entity = 0;
  template <class V>
  void fields(V& v) {
    v.field("entity", entity);
  }
};

// 'crjt'
struct cRecipes {
  static constexpr CommandId kId = commandCode("crjt");
  uint32_t character = 0;
  std::vector<cRecipe> recipes{};
  template <class V>
  void fields(V& v) {
    v.field("character", character);
    v.counted("recipes", recipes);
  }
};

// 'epch', 461 bytes.
struct cEnterWorld {
  static constexpr CommandId kId = commandCode("epch");
  uint32_t player = 0;
  cCharacterRecord record{};
  uint8_t newCharacter = 0;
  uint32_t flags = 0;
  std::array<cQuickBarRecord, 10> quickbar{};
  template <class V>
  void fields(V& v) {
    v.field("player", player), v.field("record", record), v.field("newCharacter", newCharacter);
    v.field("flags", flags), v.field("quickbar", quickbar);
  }
};

// 'ewri': an entity enters the area of interest at (x, z, w), on its way to the target.
struct cEnterAoi {
  static constexpr CommandId kId = commandCode("ewri");
  uint32_t entity = 0, classId = 0;
  uint16_t travelTime = 0;
  uint32_t animation = 0;
  float x = 0, z = 0, w = 0, targetX = 0, targetZ = 0, targetW = 0;
  std::string name{};
  uint32_t guildWord = 0;
  uint8_t guildByte = 0;
  std::string guildName{}, title{};
  template <class V>
  void fields(V& v) {
    v.field("entity", entity), v.field("classId", classId), v.field("travelTime", travelTime);
    v.field("animation", animation), v.field("x", x), v.field("z", z), v.field("w", w);
    v.field("targetX", targetX), v.field("targetZ", targetZ), v.field("targetW", targetW);
    v.pad(4);
    v.text("name", name, eTextLength::kU32);
    v.field("guildWord", guildWord), v.field("guildByte", guildByte);
    v.text("guildName", guildName, eTextLength::kU8), v.text("title", title, eTextLength::kU8);
  }
};

// 'lfcg'
struct cSetFlagsA {
  static constexpr CommandId kId = commandCode("lfcg");
  uint32_t entity = 0, flags = 0;
  template <class V>
  void fields(V& v) {
    v.field("entity", entity), v.field("flags", flags);
    v.pad(4);
  }
};

// 'injl': '|'-separated rows, "*" before an option, "&" before a bold row.
struct cNpcDialog {
  static constexpr CommandId kId = commandCode("injl");
  uint32_t npc = 0;
  std::string text{};
  template <class V>
  void fields(V& v) {
    v.field("npc", npc);
    v.text("text", text, eTextLength::kU32);
  }
};

// 'iufq' and 'adqo': three texts of '|'-separated lines.
template <CommandId kCode>
struct cQuest {
  static constexpr CommandId kId = kCode;
  int32_t quest = 0, word = 0;
  std::string title{}, objectives{}, description{};
  template <class V>
  void fields(V& v) {
    v.field("quest", quest), v.field("word", word);
    v.text("title", title, eTextLength::kU32), v.text("objectives", objectives, eTextLength::kU32);
    v.text("description", description, eTextLength::kU32);
  }
};
using cQuestOffer = cQuest<commandCode("iufq")>;
using cQuestAdd = cQuest<commandCode("adqo")>;

// 'cmiq'
struct cQuestRemove {
  static constexpr CommandId kId = commandCode("cmiq");
  uint32_t quest = 0;
  template <class V>
  void fields(V& v) {
    v.field("quest", quest);
  }
};

// 'afln'
struct cSetFlagsB {
  static constexpr CommandId kId = commandCode("afln");
  uint32_t entity = 0, flags = 0;
  template <class V>
  void fields(V& v) {
    v.field("entity", entity);
    v.pad(4);
    v.field("flags", flags);
  }
};

// 'tghk': the kind bits (1 player, 2 NPC, 3 object), 0x80 clickable, relation and team.
struct cSetFlags {
  static constexpr CommandId kId = commandCode("tghk");
  uint32_t entity = 0, flags = 0;
  template <class V>
  void fields(V& v) {
    v.field("entity", entity), v.field("flags", flags);
  }
};

// 'plyp', 'csll', 'ardp', 'usqh': one entity.
template <CommandId kCode>
struct cOfEntity {
  static constexpr CommandId kId = kCode;
  uint32_t entity = 0;
  template <class V>
  void fields(V& v) {
    v.field("entity", entity);
  }
};
using cGroupRemove = cOfEntity<commandCode("plyp")>;
using cGroupLeader = cOfEntity<commandCode("csll")>;
using cGroupAdd = cOfEntity<commandCode("ardp")>;

// 'ginf'
struct cEntityInfo {
  static constexpr CommandId kId = commandCode("ginf");
  uint32_t entity = 0, guildWord = 0;
  uint8_t guildByte = 0;
  std::string guildName{}, title{};
  template <class V>
  void fields(V& v) {
    v.field("entity", entity), v.field("guildWord", guildWord), v.field("guildByte", guildByte);
    v.text("guildName", guildName, eTextLength::kU8), v.text("title", title, eTextLength::kU8);
  }
};

// 'guif' and 'ibfp'.
template <CommandId kCode>
struct cInvite {
  static constexpr CommandId kId = kCode;
  uint32_t inviter = 0;
  std::string text{};
  template <class V>
  void fields(V& v) {
    v.field("inviter", inviter);
    v.text("text", text, eTextLength::kU8);
  }
};
using cGuildInvite = cInvite<commandCode("guif")>;
using cPartyInvite = cInvite<commandCode("ibfp")>;

// 'trzt': state 1 open, 2 the offer changed, 3 done, 4 accepted, 5 reset, 6 cancelled, 7 busy.
struct cTradeState {
  static constexpr CommandId kId = commandCode("trzt");
  uint32_t partner = 0, state = 0;
  std::vector<cTradeItemRecord> items{};
  template <class V>
  void fields(V& v) {
    v.field("partner", partner), v.field("state", state);
    v.counted("items", items);
  }
};

// 'trau': mode bit 0 from my trade cells, bit 1 to them.
struct cTradeItemMove {
  static constexpr CommandId kId = commandCode("trau");
  uint32_t mode = 0, suid = 0;
  int32_t from = 0, to = 0;
  template <class V>
  void fields(V& v) {
    v.field("mode", mode), v.field("suid", suid);
    v.pad(4);
    v.field("from", from), v.field("to", to);
  }
};

// 'trom'
struct cTradeMoney {
  static constexpr CommandId kId = commandCode("trom");
  uint32_t partner = 0;
  int32_t money = 0;
  template <class V>
  void fields(V& v) {
    v.field("partner", partner), v.field("money", money);
  }
};

// 'wrem', 'rmkt', 'cant': one item.
template <CommandId kCode>
struct cOfItem {
  static constexpr CommandId kId = kCode;
  uint32_t suid = 0;
  template <class V>
  void fields(V& v) {
    v.field("suid", suid);
  }
};
using cItemRemove = cOfItem<commandCode("wrem")>;

// 'yckm'
struct cItemMove {
  static constexpr CommandId kId = commandCode("yckm");
  uint32_t suid = 0;
  int32_t from = 0, to = 0;
  template <class V>
  void fields(V& v) {
    v.field("suid", suid), v.field("from", from), v.field("to", to);
  }
};

// 'auks': item 1 goes from slot 1 to slot 2, item 2 the other way.
struct cItemWear {
  static constexpr CommandId kId = commandCode("auks");
  uint32_t suid1 = 0, suid2 = 0;
  int32_t slot1 = 0, slot2 = 0;
  template <class V>
  void fields(V& v) {
    v.field("suid1", suid1), v.field("suid2", suid2), v.field("slot1", slot1), v.field("slot2", slot2);
  }
};

using cLootRemove = cOfItem<commandCode("rmkt")>;

// 'ovcn'
struct cOpenBank {
  static constexpr CommandId kId = commandCode("ovcn");
  uint32_t character = 0;
  template <class V>
  void fields(V& v) {
    v.field("character", character);
  }
};

// 'siro'
struct cItemCount {
  static constexpr CommandId kId = commandCode("siro");
  uint32_t suid = 0;
  int32_t count = 0;
  template <class V>
  void fields(V& v) {
    v.field("suid", suid), v.field("count", count);
  }
};

using cItemUnusable = cOfItem<commandCode("cant")>;

// 'piok' and 'gadi': one 40-byte item record.
template <CommandId kCode>
struct cItemAdded {
  static constexpr CommandId kId = kCode;
  int32_t suid = 0, classUid = 0, slot = 0, count = 0;
  int32_t prefix1 = 0, prefix2 = 0, product = 0, useable = 0;
  uint32_t typeHash = 0;
  float durability = 0;
  template <class V>
  void fields(V& v) {
    v.field("suid", suid), v.field("classUid", classUid), v.field("slot", slot), v.field("count", count);
    itemTail(v, *this);
  }
};
using cItemAdd = cItemAdded<commandCode("piok")>;

// 'ltaf': the item, and the loot cell (0-8) it came from.
struct cLootTaken {
  static constexpr CommandId kId = commandCode("ltaf");
  int32_t suid = 0, classUid = 0, slot = 0, count = 0, lootCell = 0;
  int32_t prefix1 = 0, prefix2 = 0, product = 0, useable = 0;
  uint32_t typeHash = 0;
  float durability = 0;
  template <class V>
  void fields(V& v) {
    v.field("suid", suid), v.field("classUid", classUid), v.field("slot", slot), v.field("count", count);
    v.pad(4);
    v.field("lootCell", lootCell);
    itemTail(v, *this);
  }
};

using cItemAddB = cItemAdded<commandCode("gadi")>;

// 'aetr': one attribute (0-67).
struct cAttributeSet {
  static constexpr CommandId kId = commandCode("aetr");
  uint32_t entity = 0, attribute = 0;
  float base = 0, temporary = 0;
  template <class V>
  void fields(V& v) {
    v.field("entity", entity), v.field("attribute", attribute), v.field("base", base);
    v.field("temporary", temporary);
  }
};

// 'atrt': attributes 1, 4, 5, 6, 7, 24 and 65.
struct cAttrSet {
  static constexpr CommandId kId = commandCode("atrt");
  uint32_t entity = 0;
  cAttributePair level{}, energy{}, power{}, maxEnergy{}, maxPower{}, fame{}, charisma{};
  uint32_t flags = 0;
  template <class V>
  void fields(V& v) {
    v.field("entity", entity), v.field("level", level), v.field("energy", energy), v.field("power", power);
    v.field("maxEnergy", maxEnergy), v.field("maxPower", maxPower), v.field("fame", fame);
    v.field("charisma", charisma), v.field("flags", flags);
  }
};

// 'alrr': attributes 0-67.
struct cAllAttrSet {
  static constexpr CommandId kId = commandCode("alrr");
  uint32_t entity = 0;
  std::array<cAttributePair, 68> attributes{};
  uint32_t flags = 0;
  template <class V>
  void fields(V& v) {
    v.field("entity", entity), v.field("attributes", attributes), v.field("flags", flags);
  }
};

// 'absp': y is not used.
struct cSpawnTb {
  static constexpr CommandId kId = commandCode("absp");
  uint32_t box = 0;
  float x = 0, y = 0, z = 0, w = 0;
  template <class V>
  void fields(V& v) {
    v.field("box", box), v.field("x", x), v.field("y", y), v.field("z", z), v.field("w", w);
  }
};

// 'tsus'
struct cUnspawnTb {
  static constexpr CommandId kId = commandCode("tsus");
  uint32_t box = 0;
  template <class V>
  void fields(V& v) {
    v.field("box", box);
  }
};

using cUnspawnCharacter = cOfEntity<commandCode("usqh")>;

// 'wdlv'
struct cChangeZone {
  static constexpr CommandId kId = commandCode("wdlv");
  uint32_t zone = 0;
  float x = 0, y = 0, z = 0, w = 0;
  template <class V>
  void fields(V& v) {
    v.field("zone", zone), v.field("x", x), v.field("y", y), v.field("z", z), v.field("w", w);
  }
};

// 'yeow', 72 bytes: kind 1 starts the effect, anything else ends it; time2 - time0 is the status effect's
// duration; player is the id the cooldown rule compares with the player's.
struct cSkillEffect {
  static constexpr CommandId kId = commandCode("yeow");
  int32_t kind = 0;
  uint32_t effect = 0;
  int32_t time0 = 0, time1 = 0, time2 = 0, time3 = 0;
  uint32_t source = 0, target = 0;
  float x = 0, y = 0, z = 0;
  uint32_t flag = 0, skill = 0;
  float value = 0;
  int32_t cooldown = 0;
  uint32_t casterClass = 0, player = 0;
  template <class V>
  void fields(V& v) {
    v.field("kind", kind), v.field("effect", effect), v.field("time0", time0), v.field("time1", time1);
    v.field("time2", time2), v.field("time3", time3), v.field("source", source), v.field("target", target);
    v.field("x", x), v.field("y", y), v.field("z", z);
    v.pad(4);
    v.field("flag", flag), v.field("skill", skill), v.field("value", value), v.field("cooldown", cooldown);
    v.field("casterClass", casterClass), v.field("player", player);
  }
};

// 'tbds': the loot of a box or a body, nine cells.
struct cLootList {
  static constexpr CommandId kId = commandCode("tbds");
  uint32_t source = 0;
  std::array<cItemListRecord, 9> items{};
  template <class V>
  void fields(V& v) {
    v.field("source", source), v.field("items", items);
  }
};

}  // namespace servercmd

// The 58 layouts, in the dispatcher's order, and the layout of a code (null for a code the client does not
// know).
std::span<const cCommandLayout> serverLayouts();
const cCommandLayout* findServerLayout(CommandId id);
