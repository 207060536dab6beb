// The test server's command library: each server command's builder against bytes written out by hand from
// its layout, each client command's parser on a good body, one byte short and one byte over, and the named
// fields the scenario language sets and reads. Narrow literals here are Windows-1254 ("Ayşe" is 41 79 fe 65).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/testserver/client_commands.h"
#include "tools/testserver/server_commands.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Hex bytes; spaces are ignored and "{N}" stands for N zero bytes.
Bytes hex(const std::string& text) {
  // Each pair of digits gives one byte, and spaces may stand only between pairs. "0a00 {2} ff"
  // becomes 0a 00 00 00 ff.
  Bytes bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    if (text[i] == '{') {
      const size_t end = text.find('}', i);
      // The digits between the braces are decimal, so "{12}" appends twelve zero bytes, the size
      // of three 32-bit words.
      bytes.insert(bytes.end(), std::stoul(text.substr(i + 1, end - i - 1)), 0);
      // Leaves i on the closing brace; the loop's own step then moves past it.
      i = end;
      continue;
    }
    // Takes two characters at a time. The step below skips the second digit and the loop's step
    // the first.
    bytes.push_back(uint8_t(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
    ++i;
  }
  return bytes;
}

// One case of the server test: the command's code, the body its builder made, and the hex text
// that body must match.
struct cBuilt {
  CommandId id;
  Bytes body;
  const char* expected;
};

// The code comes from the command type itself, so a case cannot pair one command's body with
// another's code. Needs T::kId and a bodyOf() that accepts T.
template <class T>
cBuilt built(const T& body, const char* expected) {
  return {T::kId, bodyOf(body), expected};
}

TEST(ServerCommands, EachBuilderWritesItsLayout) {
  using namespace servercmd;
  // Values go out lowest byte first: typeHash 0x11223344 becomes 44332211 and durability 2.0f,
  // which is 0x40000000, becomes 00000040. The fields not named here, the two prefixes and the
  // product, give the {12} in the expected bytes. The ffffffff after the item is not one of its
  // fields but the mark that ends a character's item list.
  const cCharacterListItem sword{.slot = 11,
                                 .suid = 7,
                                 .classUid = 500,
                                 .count = 1,
                                 .useable = 1,
                                 .typeHash = 0x11223344,
                                 .durability = 2.0f};
  // Player and record.id are given the same number, so the expected body opens with e9030000
  // twice. newCharacter takes a single byte, which leaves the flags and the quickbar after it off
  // a four-byte boundary; the expected text shows that byte as a lone 01.
  cEnterWorld world{.player = 1001,
                    .record = {.id = 1001,
                               .x = 1.5f,
                               .y = 2.0f,
                               .z = -1.0f,
                               .w = 0.5f,
                               .wearFactor = 1.0f,
                               .zone = 1,
                               .wearValue = 15.0f},
                    .newCharacter = 1,
                    .flags = 0x82};
  // Only the first and the last of the ten cells are filled. A cell is seven words, 28 bytes: here
  // the kind, the skill and {20} for the rest. The eight empty cells between give {224}, so a
  // wrong cell size or count would move the last cell.
  world.quickbar[0] = {.kind = 1, .skill = 3};
  // Sets icon but not skill, so a zero word stands between kind and icon in the expected bytes and
  // shows the order of the two.
  world.quickbar[9] = {
      .kind = 2, .icon = 4, .typeHash = 0x01020304, .classUid = 700, .prefix1 = 5, .prefix2 = 6};
  // The same check on an array of 30 floats: elements 0 and 29 are set, and the 28 between them
  // make {112}.
  cAbility ability{.entity = 7};
  ability.skills[0] = 1.0f, ability.skills[29] = 2.0f;
  // Each attribute is a pair of floats. Level and energy fill the first half of theirs and
  // charisma the second, so swapped halves would show. The {32} between energy and charisma is
  // four pairs left at zero.
  cAttrSet some{.entity = 7, .level = {2.0f, 0}, .energy = {100.0f, 0}, .charisma = {0, 1.0f}, .flags = 0x80};
  cAllAttrSet all{.entity = 7, .flags = 1};
  // Pair 0 gives {8}, and pairs 2 to 66 give 65 x 8 = {520}. Pair 67 is the last, since the flags
  // follow it directly.
  all.attributes[1] = {2.0f, 0}, all.attributes[67] = {0, 1.0f};
  cLootList loot{.source = 7};
  // A loot cell is nine words, 36 bytes, with classUid before suid. The loot list always sends
  // nine cells, so it needs neither a count nor an end mark.
  loot.items[0] = {.classUid = 500, .suid = 9, .count = 1, .durability = 1.0f};
  // The last cell. The seven empty cells before it make 7 x 36 = {252}, and its six unset words
  // make the closing {24}.
  loot.items[8] = {.classUid = 501, .suid = 10, .count = 2};

  // Texts are written in several forms, and the cases keep them apart. A character's name ends in
  // a NUL with no length; a contact's name fills a 32-byte field, so "Ayşe" is followed by {28};
  // chat text has a four-byte length without a NUL, 5 for "hello"; an incoming message counts its
  // NUL, 6 for "Selam"; guild names and invitations have a one-byte length. Gaps written as
  // 00000000 or {N} are words the case leaves at zero or the layout fixes, and they must be there
  // for the later fields to fall in place.
  const cBuilt kCases[] = {
      built(
          cCharacterList{
              .privilege = 2,
              .characters = {{.name = "Ali", .classId = 3, .level = 1.0f, .zone = 0, .items = {sword}}}},
          "02000000 01000000 416c6900 03000000 0000803f 00000000 0b000000 07000000 f4010000 01000000 {12} "
          "01000000 44332211 00000040 ffffffff"),
      built(cGoToChargen{.word = 9}, "09000000"),
      built(cRefuse{.reason = 12}, "0c000000"),
      built(cPing{}, ""),
      built(cGameTime{.ambient = {1, 2, 3},
                      .ambient2 = {4, 5, 6},
                      .fog = {7, 8, 9},
                      .dynamicLight = {10, 11, 12},
                      .lightSet = 13,
                      .fogStart = 10.0f,
                      .viewDistance = 100.0f,
                      .glow = 14,
                      .hour = 12.5f},
            "00000000 010203 040506 070809 0a0b0c 0d 00002041 0000c842 0e 00004841"),
      built(cContactList{.kind = 1,
                         .contacts = {{.id = 5, .typeCode = 2, .level = 10, .zone = 1, .name = "Ayşe"}}},
            "01000000 01000000 05000000 02000000 0a000000 01000000 4179fe65 {28}"),
      built(cCharacterOk{.items = {{1, 100}, {6, 101}}}, "02000000 01000000 64000000 06000000 65000000"),
      built(cNameRefused{.code = 5}, "05000000"),
      built(cKick{}, ""),
      built(cWear{.entity = 7,
                  .appearance = 3,
                  .items = {{.slot = 11,
                             .classUid = 500,
                             .suid = 9,
                             .prefix1 = 1,
                             .prefix2 = 2,
                             .product = 3,
                             .useable = 1,
                             .typeHash = 0xAABBCCDD,
                             .durability = 1.5f}}},
            "07000000 03000000 0b000000 f4010000 09000000 01000000 02000000 03000000 01000000 ddccbbaa "
            "0000c03f ffffffff"),
      built(cPosition{.entity = 7, .x = 1.5f, .z = -1.0f, .w = 3.0f}, "07000000 0000c03f 000080bf 00004040"),
      built(cHalt{.entity = 8, .x = 1.5f, .z = -1.0f, .w = 3.0f}, "08000000 0000c03f 000080bf 00004040"),
      built(ability, "07000000 0000803f {112} 00000040"),
      built(cCraftLevels{.entity = 7, .crafts = {1, 2, 3, 4, 5, 6}},
            "07000000 0000803f 00000040 00004040 00008040 0000a040 0000c040"),
      built(cAnimation{.entity = 7, .animation = 27}, "07000000 1b000000"),
      built(cHeading{.entity = 7, .heading = 1.5f}, "07000000 00000000 0000c03f"),
      built(cMove{.entity = 7, .x = 10.0f, .z = -1.0f, .w = 0.5f, .duration = 2000},
            "07000000 {12} 00002041 000080bf 0000003f d0070000"),
      built(cChat{.channel = 1, .sender = 0, .text = "hello"}, "01000000 00000000 05000000 68656c6c6f"),
      built(cIncomingMessage{.sender = 9, .text = "Selam"}, "09000000 00000000 06000000 53656c616d00"),
      built(cFindEntity{.entity = 7}, "07000000"),
      built(cRecipes{.character = 7, .recipes = {{2, 10, 11, 12}}},
            "07000000 01000000 02000000 0a000000 0b000000 0c000000"),
      built(world,
            "e9030000 e9030000 0000c03f 00000040 000080bf 0000003f 0000803f 01000000 {16} 00007041 {124} 01 "
            "82000000 01000000 03000000 {20} {224} 02000000 00000000 04000000 04030201 bc020000 05000000 "
            "06000000"),
      built(cEnterAoi{.entity = 7,
                      .classId = 300,
                      .travelTime = 1500,
                      .animation = 5,
                      .x = 1,
                      .z = 2,
                      .w = 0.5f,
                      .targetX = 3,
                      .targetZ = 4,
                      .targetW = 0.5f,
                      .name = "Kurt",
                      .guildWord = 6,
                      .guildByte = 7,
                      .guildName = "ab",
                      .title = "c"},
            "07000000 2c010000 dc05 05000000 0000803f 00000040 0000003f 00004040 00008040 0000003f 00000000 "
            "04000000 4b757274 06000000 07 02 6162 01 63"),
      built(cSetFlagsA{.entity = 7, .flags = 0x100}, "07000000 00010000 00000000"),
      built(cNpcDialog{.npc = 7, .text = "Selam|*Al"}, "07000000 09000000 53656c616d7c2a416c"),
      built(cQuestOffer{.quest = 3, .word = -1, .title = "Kurt", .objectives = "a|b"},
            "03000000 ffffffff 04000000 4b757274 03000000 617c62 00000000"),
      built(cQuestAdd{.quest = 4, .title = "T", .description = "d"},
            "04000000 00000000 01000000 54 00000000 01000000 64"),
      built(cQuestRemove{.quest = 3}, "03000000"),
      built(cSetFlagsB{.entity = 7, .flags = 0x200}, "07000000 00000000 00020000"),
      built(cSetFlags{.entity = 7, .flags = 0x82}, "07000000 82000000"),
      built(cGroupRemove{.entity = 7}, "07000000"),
      built(cGroupLeader{.entity = 8}, "08000000"),
      built(cGroupAdd{.entity = 9}, "09000000"),
      built(cEntityInfo{.entity = 7, .guildWord = 1, .guildByte = 2, .guildName = "Lonca"},
            "07000000 01000000 02 05 4c6f6e6361 00"),
      built(cGuildInvite{.inviter = 7, .text = "Ali"}, "07000000 03 416c69"),
      built(cPartyInvite{.inviter = 8, .text = "Ayşe"}, "08000000 04 4179fe65"),
      built(cTradeState{.partner = 7,
                        .state = 2,
                        .items = {{.classUid = 500,
                                   .suid = 9,
                                   .slot = 1,
                                   .count = 3,
                                   .useable = 1,
                                   .typeHash = 5,
                                   .durability = 2.0f}}},
            "07000000 02000000 01000000 f4010000 09000000 01000000 03000000 {12} 01000000 05000000 00000040"),
      built(cTradeItemMove{.mode = 3, .suid = 9, .from = 1, .to = -1},
            "03000000 09000000 00000000 01000000 ffffffff"),
      built(cTradeMoney{.partner = 7, .money = 1500}, "07000000 dc050000"),
      built(cItemRemove{.suid = 9}, "09000000"),
      built(cItemMove{.suid = 9, .from = 11, .to = 20}, "09000000 0b000000 14000000"),
      built(cItemWear{.suid1 = 9, .suid2 = 10, .slot1 = 11, .slot2 = 20},
            "09000000 0a000000 0b000000 14000000"),
      built(cLootRemove{.suid = 9}, "09000000"),
      built(cOpenBank{.character = 1001}, "e9030000"),
      built(cItemCount{.suid = 9, .count = -2}, "09000000 feffffff"),
      built(cItemUnusable{.suid = 10}, "0a000000"),
      built(cItemAdd{.suid = 9,
                     .classUid = 500,
                     .slot = 20,
                     .count = 1,
                     .prefix1 = 1,
                     .prefix2 = 2,
                     .product = 3,
                     .useable = 1,
                     .typeHash = 0x10,
                     .durability = 100.0f},
            "09000000 f4010000 14000000 01000000 01000000 02000000 03000000 01000000 10000000 0000c842"),
      built(cLootTaken{.suid = 9,
                       .classUid = 500,
                       .slot = 20,
                       .count = 1,
                       .lootCell = 8,
                       .prefix1 = 1,
                       .prefix2 = 2,
                       .product = 3,
                       .useable = 1,
                       .typeHash = 0x10,
                       .durability = 100.0f},
            "09000000 f4010000 14000000 01000000 00000000 08000000 01000000 02000000 03000000 01000000 "
            "10000000 0000c842"),
      built(cItemAddB{.suid = 10, .classUid = 501, .slot = 101, .count = 2, .durability = 1.0f},
            "0a000000 f5010000 65000000 02000000 {20} 0000803f"),
      built(cAttributeSet{.entity = 7, .attribute = 4, .base = -1.0f, .temporary = 0.5f},
            "07000000 04000000 000080bf 0000003f"),
      built(some, "07000000 00000040 00000000 0000c842 00000000 {32} 00000000 0000803f 80000000"),
      built(all, "07000000 {8} 00000040 00000000 {520} 00000000 0000803f 01000000"),
      built(cSpawnTb{.box = 5, .x = 1, .y = 0, .z = 2, .w = 0.5f},
            "05000000 0000803f 00000000 00000040 0000003f"),
      built(cUnspawnTb{.box = 5}, "05000000"),
      built(cUnspawnCharacter{.entity = 7}, "07000000"),
      built(cChangeZone{.zone = 1, .x = 1, .y = 2, .z = 3, .w = 0.5f},
            "01000000 0000803f 00000040 00004040 0000003f"),
      built(cSkillEffect{.kind = 1,
                         .effect = 77,
                         .time0 = 100,
                         .time1 = 200,
                         .time2 = 1100,
                         .source = 7,
                         .target = 8,
                         .x = 1,
                         .y = 2,
                         .z = 3,
                         .flag = 1,
                         .skill = 59,
                         .value = 0.5f,
                         .cooldown = 3000,
                         .casterClass = 290,
                         .player = 7},
            "01000000 4d000000 64000000 c8000000 4c040000 00000000 07000000 08000000 0000803f 00000040 "
            "00004040 00000000 01000000 3b000000 0000003f b80b0000 22010000 07000000"),
      built(loot, "07000000 f4010000 09000000 01000000 {20} 0000803f {252} f5010000 0a000000 02000000 {24}"),
  };
  // Collects the codes that had a case, to be compared with the layout table at the end.
  std::set<CommandId> covered;
  for (const cBuilt& c : kCases) {
    // A code without a layout gives a null pointer, so it is tested before its name is read; the
    // case still runs and reports under "an unknown code".
    SCOPED_TRACE(findServerLayout(c.id) ? findServerLayout(c.id)->mConstant : "an unknown code");
    EXPECT_EQ(c.body, hex(c.expected));
    covered.insert(c.id);
  }
  // Walks the other way, from the table to the cases, so a command added to the table without a
  // case here fails by name.
  for (const cCommandLayout& layout : serverLayouts())
    EXPECT_TRUE(covered.count(layout.mId)) << layout.mConstant << " has no case";
}

// The named fields of a parsed body that are not zero or empty, as "path=value" with texts quoted and
// their bytes outside printable ASCII as \xHH.
std::string shown(const std::vector<cFieldValue>& fields) {
  // Since zero and empty fields are left out, a field that an expected text does not mention is
  // thereby expected to be zero or empty. Fields appear in the order the parser lists them.
  std::string text;
  for (const cFieldValue& field : fields) {
    if (field.mValue.mIsText ? field.mValue.mText.empty() : field.mValue.mNumber == 0) continue;
    // The separator goes before each field except the first, so the text has no space at its end.
    text += (text.empty() ? "" : " ") + field.mPath + "=";
    if (!field.mValue.mIsText) {
      text += field.mValue.show();
      continue;
    }
    // Quotes make a text value differ from a number: "2" in quotes is a text, 2 is not.
    text += '"';
    for (const char c : field.mValue.mText) {
      char escaped[8];
      // The cast keeps a byte such as 0xFE from being widened as a negative number, which would
      // print as fffffffe. The result, \xfe, is four characters and a NUL, so it fits the eight
      // bytes.
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
      // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
      // unsigned, they fail the second. Both ways they come out escaped.
      text += c >= 0x20 && c < 0x7F ? std::string(1, c) : escaped;
    }
    text += '"';
  }
  return text;
}

TEST(ClientCommands, EachParserTakesItsLayoutAndRefusesABodyShortOrOverByAByte) {
  // The fields' types decide how equal-looking words read: usti's ffffffff is slot=-1, while
  // treq's efbeadde is the unsigned 3735928559, and spll's 00004041 is the float 12. Texts differ
  // too: cfdc keeps the NUL its length counts, shown as \x00, while cntw's length also counts the
  // NUL but the name is given without it. Words that stay zero, such as the second one of cfdc,
  // are absent from the expected fields. The pbdt body repeats the 28-byte quickbar cells of the
  // server's enter-world command.
  const struct {
    const char* code;
    const char* body;
    const char* fields;
  } kCases[] = {
      {"grat", "0000803f 00000040 00004040 00008040 0000a040 00000000",
       "fire=1 ice=2 electric=3 acid=4 poison=5"},
      {"cnch", "0000c03f {16} 00000040", "levels[0]=1.5 levels[5]=2"},
      {"scal", "ff030000", "mask=1023"},
      {"cfdc", "02000000 00000000 06000000 73656c616d00", "channel=2 text=\"selam\\x00\""},
      {"ctfr", "01000000 2a000000", "change=1 character=42"},
      {"kddt", "e9030000", "player=1001"},
      {"rema", "05000000", "target=5"},
      {"gcln", "06000000", "target=6"},
      {"glda", "07000000", "inviter=7"},
      {"inyc", "08000000", "inviter=8"},
      {"rlsp", "", ""},
      {"lvqr", "09000000", "player=9"},
      {"cmpl", "0a000000", "target=10"},
      {"opvl", "e9030000", "target=1001"},
      {"glin", "0b000000", "target=11"},
      {"inup", "0c000000", "target=12"},
      {"jcjn", "0d000000", "target=13"},
      {"taak", "0e000000", "target=14"},
      {"klcn", "05000000 01000000", "target=5 option=1"},
      {"spll", "09000000 00004041", "suid=9 value=12"},
      {"orps", "09000000", "suid=9"},
      {"trqF", "07000000", "partner=7"},
      {"lomt", "05000000 08000000 0d000000", "source=5 cell=8 slot=13"},
      {"treq", "07000000 efbeadde", "partner=7 integrity=3735928559"},
      {"tdmv", "07000000 09000000 02000000 05000000 01000000", "partner=7 suid=9 mode=2 target=5 count=1"},
      {"bufi", "0d000000 f4010000 01000000", "slot=13 classUid=500 count=1"},
      {"usti", "09000000 ffffffff", "suid=9 slot=-1"},
      {"crvm", "01000000 02000000 03000000", "prefix1=1 prefix2=2 product=3"},
      {"setm", "09000000 02000000", "suid=9 count=2"},
      {"movx", "e9030000 09000000 14000000", "player=1001 suid=9 slot=20"},
      {"trmm", "07000000 fbffffff", "partner=7 money=-5"},
      {"crbi", "04000000 05000000 06000000", "prefix1=4 prefix2=5 product=6"},
      {"acsq", "03000000", "quest=3"},
      {"dlds", "04000000", "quest=4"},
      {"pbdt", "01000000 02000000 {20} {224} 02000000 00000000 03000000 04000000 05000000 06000000 07000000",
       "slots[0].kind=1 slots[0].skill=2 slots[9].kind=2 slots[9].icon=3 slots[9].typeHash=4 "
       "slots[9].classUid=5 "
       "slots[9].prefix1=6 slots[9].prefix2=7"},
      {"czst", "11000000 08000000 0000803f 00000040 00004040 0000003f",
       "skill=17 target=8 x=1 y=2 z=3 w=0.5"},
      {"sxlc", "0000803f {112} 00004040", "skills[0]=1 skills[29]=3"},
      {"pved", "08000000", "version=8"},
      {"zcld", "", ""},
      {"txis", "", ""},
      {"cntw", "03000000 02000000 0a000000 01000000 14000000 03000000 04000000 416c6900",
       "typeCode=3 items[0].item=10 items[0].slot=1 items[1].item=20 items[1].slot=3 name=\"Ali\""},
      {"csal", "78563412", "character=305419896"},
      {"cdtl", "78563412", "character=305419896"},
      {"trgN", "09000000", "player=9"},
      {"srse",
       "0000803f 00000040 00004040 0000003f 00002041 00000040 000080bf 00000000 f4010000 bebafeca 05000000 "
       "01000000 e8030000",
       "x=1 y=2 z=3 w=0.5 targetX=10 targetY=2 targetZ=-1 moveTime=500 userCrc=3405691582 animation=5 run=1 "
       "taskTime=1000"},
      {"haot", "", ""},
      {"atwc", "08000000", "target=8"},
      {"rhcn", "09000000", "entity=9"},
      {"rltb", "05000000", "box=5"},
      {"xpmp", "00605245", "experience=3366"},
      {"zwla", "7469636b65743100 5a4e54483054455354303100 30302d31312d32322d33332d34342d353500 3200",
       "account=\"ticket1\" token=\"ZNTH0TEST01\" mac=\"00-11-22-33-44-55\" mode=\"2\""},
  };
  // Plays the same part as in the server test: the codes met here are held against the client's
  // table at the end.
  std::set<CommandId> covered;
  for (const auto& c : kCases) {
    // The four letters are passed with a closing zero, which gives the same five-character form as
    // a literal such as "cfdc".
    const cCommandLayout* layout =
        findClientLayout(commandCode({c.code[0], c.code[1], c.code[2], c.code[3], 0}));
    // Stops the test here, because the lines below read through the pointer.
    ASSERT_NE(layout, nullptr) << c.code;
    SCOPED_TRACE(layout->mConstant);
    covered.insert(layout->mId);
    Bytes body = hex(c.body);
    std::vector<cFieldValue> fields;
    // The exact body must be accepted before its fields are worth comparing, so a refusal ends the
    // test instead of showing an empty field list.
    ASSERT_TRUE(layout->mParse(body.data(), body.size(), fields));
    EXPECT_EQ(shown(fields), c.fields);
    // An empty body has no shorter form: size() - 1 would wrap to the largest size_t and let a
    // parser read far past the end. Commands with no fields are therefore checked only for the
    // byte over.
    if (!body.empty()) {
      // The buffer stays whole and only the length given is smaller, so this tests that the parser
      // keeps to the length it is told.
      EXPECT_FALSE(layout->mParse(body.data(), body.size() - 1, fields)) << "a byte short";
    }
    // The added byte is zero, as padding would be; a parser must still refuse it, since it has to
    // use up the body exactly.
    body.push_back(0);
    EXPECT_FALSE(layout->mParse(body.data(), body.size(), fields)) << "a byte over";
  }
  // A client command in the table that no case above parses is reported by name.
  for (const cCommandLayout& layout : clientLayouts())
    EXPECT_TRUE(covered.count(layout.mId)) << layout.mConstant << " has no case";
}

// Bodies of the right length whose counts or texts do not fit.
TEST(ClientCommands, CountsAndTextsThatDoNotFitAreRefused) {
  // A length of ffffffff would wrap if it were added to an offset in 32 bits, so it checks more
  // than the plain seven-for-six case. In the first cntw body the count of three would make the
  // name's length and letters, 04000000 416c6900, into a third pair and leave nothing for the
  // name. The other two show that cntw's length must include the NUL: 3 for "Ali" is refused, and
  // so is 0.
  const struct {
    const char* code;
    const char* body;
  } kCases[] = {
      {"cfdc", "02000000 00000000 07000000 73656c616d00"},  // says 7 text bytes, holds 6
      {"cfdc", "02000000 00000000 ffffffff 73656c616d00"},  // a length far past the body
      {"cntw",
       "03000000 03000000 0a000000 01000000 14000000 03000000 04000000 416c6900"},  // three pairs, two there
      {"cntw", "03000000 00000000 03000000 416c69"},                    // the name without its NUL
      {"cntw", "03000000 00000000 00000000"},                           // no room for the NUL
      {"zwla", "7469636b00 5a4e54483054455354303100 30302d3131 3200"},  // the MAC text runs on
  };
  for (const auto& c : kCases) {
    const Bytes body = hex(c.body);
    std::vector<cFieldValue> fields;
    // Only the refusal counts; what a failed parse leaves in fields is not looked at. The codes
    // used here are among those the test above finds layouts for.
    EXPECT_FALSE(findClientLayout(commandCode({c.code[0], c.code[1], c.code[2], c.code[3], 0}))
                     ->mParse(body.data(), body.size(), fields))
        << c.code << " " << c.body;
  }
}

// Covers the path a script takes: a field is named by its path, its value is checked against the
// field's type, and the layout's builder writes the body or gives an error text.
TEST(CommandFields, NamedValuesSetTheirFieldsAndRefuseWhatDoesNotFit) {
  // Finds the layout by its code and runs its builder. It returns whether the values were
  // accepted, and fills body on success or error on refusal.
  const auto build = [](CommandId id, const std::vector<cNamedValue>& values, Bytes& body,
                        std::string& error) { return findServerLayout(id)->mBuild(values, body, error); };
  Bytes body;
  std::string error;
  // Any order; a list grows to the index named; fields not named stay zero.
  ASSERT_TRUE(build(commandCode("imgf"),
                    {{"characters[1].name", cValue::text("Ali")},
                     {"privilege", cValue::number(2)},
                     {"characters[1].items[0].suid", cValue::number(-1 + 8)}},
                    body, error))
      << error;
  // Naming characters[1] makes the count 2, so an empty character 0 is written as well: a lone NUL
  // for its name, {12} for class, level and zone, and ffffffff for its empty item list. Character
  // 1 has one item with slot 0 and suid 7; its other eight words make {32} before the end mark.
  EXPECT_EQ(body, hex("02000000 02000000 00 {12} ffffffff 416c6900 {12} 00000000 07000000 {32} ffffffff"));
  ASSERT_TRUE(
      build(commandCode("mooi"), {{"x", cValue::number(1.5)}, {"entity", cValue::number(-1)}}, body, error));
  // The values were given as x, then entity, yet the body follows the layout. Entity -1 becomes
  // ffffffff, {12} is the gap before x, {8} is z and w, and the last word is the duration.
  EXPECT_EQ(body, hex("ffffffff {12} 0000c03f {8} 00000000"));

  // Whole numbers may be written signed or unsigned, so a 32-bit field takes -2147483648 to
  // 4294967295, and 4294967296 is the first value above it. In the same way 256 is one too many
  // for a byte and -32769 one too few for 16 bits. A title of 256 bytes exceeds a one-byte length,
  // and a contact's name of 33 its 32-byte field. An array has to be named with an index inside
  // it: skills has 30 elements, so skills[30] and bare skills both name no field. Lists grow, but
  // not as far as index 4096.
  const struct {
    const char* code;
    const char* path;
    cValue value;
    const char* error;
  } kRefused[] = {
      {"mooi", "speed", cValue::number(1), "no field speed"},
      {"mooi", "entity", cValue::number(4294967296.0),
       "entity takes a whole number from -2147483648 to 4294967295"},
      {"mooi", "entity", cValue::number(1.5), "entity takes a whole number from -2147483648 to 4294967295"},
      {"mooi", "entity", cValue::text("7"), "entity takes a number"},
      {"mooi", "x", cValue::number(1e39), "x is out of range for a float"},
      {"ewri", "guildByte", cValue::number(256), "guildByte takes a whole number from -128 to 255"},
      {"ewri", "travelTime", cValue::number(-32769), "travelTime takes a whole number from -32768 to 65535"},
      {"ewri", "name", cValue::number(3), "name takes a text"},
      {"ginf", "title", cValue::text(std::string(256, 'a')), "title takes at most 255 bytes"},
      {"cgcl", "contacts[0].name", cValue::text(std::string(33, 'a')),
       "contacts[0].name takes at most 32 bytes"},
      {"hkkk", "skills[30]", cValue::number(1), "no field skills[30]"},
      {"hkkk", "skills", cValue::number(1), "no field skills"},
      {"fght", "ambient", cValue::number(1), "no field ambient"},
      {"imgf", "characters[4096].name", cValue::text("Ali"), "no field characters[4096].name"},
  };
  for (const auto& c : kRefused) {
    // Several rows share a code, so the path is added to show which one failed.
    SCOPED_TRACE(std::string(c.code) + " " + c.path);
    // Each row gives a single value, so the refusal can only come from that one.
    EXPECT_FALSE(build(commandCode({c.code[0], c.code[1], c.code[2], c.code[3], 0}), {{c.path, c.value}},
                       body, error));
    // The wording is compared in full. The same string is used for every row, so a builder that
    // refused without setting it would leave the previous row's message and fail here.
    EXPECT_EQ(error, c.error);
  }
}

// Every layout's fields by the names a script uses, with "[i]" for the elements of lists and arrays.
TEST(CommandFields, LayoutsNameEveryFieldOnce) {
  for (const auto& table : {serverLayouts(), clientLayouts()})
    for (const cCommandLayout& layout : table) {
      // A new set for each layout: names such as entity recur from command to command and need to
      // be unique only within one.
      std::set<std::string> names;
      for (const cFieldInfo& field : layout.mFields())
        EXPECT_TRUE(names.insert(field.mPath).second)
            << layout.mConstant << " names " << field.mPath << " twice";
    }
  const std::vector<cFieldInfo> list = findServerLayout(commandCode("imgf"))->mFields();
  // A path with real indexes finds the one entry that stands for all elements, so
  // characters[3].items[0].suid leads to characters[i].items[i].suid.
  const cFieldInfo* suid = findField(list, "characters[3].items[0].suid");
  ASSERT_NE(suid, nullptr);
  EXPECT_EQ(suid->mPath, "characters[i].items[i].suid");
  EXPECT_EQ(suid->mType, eFieldType::kI32);
  const std::vector<cFieldInfo> world = findServerLayout(commandCode("epch"))->mFields();
  const cFieldInfo* kind = findField(world, "quickbar[2].kind");
  ASSERT_NE(kind, nullptr);
  // For a fixed array the entry also holds the number of elements, here the quickbar's ten cells.
  EXPECT_EQ(kind->mCells, 10u);
  // A list named without its index matches nothing, the same rule by which the builder refuses
  // bare "skills".
  EXPECT_EQ(findField(list, "characters.name"), nullptr);
}

// The scenario language's guide lists every command's fields as the tool prints them.
TEST(CommandFields, TheScenarioGuideListsTheFieldsAsTheyAre) {
  std::ifstream file(std::string(ZENTHARA_SOURCE_DIR) + "/data/scenarios/README.md");
  std::stringstream text;
  // Reads the whole guide at once. If the file cannot be opened the text stays empty, and the
  // search for the start marker fails below.
  text << file.rdbuf();
  // The start marker includes the opening fence and its line break, and the end marker begins with
  // the closing fence, so what lies between them is the listing alone.
  const std::string guide = text.str(), start = "<!-- command fields -->\n```\n";
  const size_t from = guide.find(start), to = guide.find("```\n<!-- end of command fields -->");
  // Both markers must be found before the cut below, since npos in that arithmetic would wrap and
  // select the wrong text.
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // The comparison is exact, including spaces and the last line break, so a field added, renamed
  // or moved in a layout needs the guide's block replaced with the new listing.
  EXPECT_EQ(guide.substr(from + start.size(), to - from - start.size()), commandFieldListing());
}

}  // namespace
