// The scenario language's item builders: a loot list, the recipes and a bag or bank filled in one frame,
// to their wire bytes, and the items they refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/testserver/scenario.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads four bytes in the host's byte order. The copy works at an unaligned offset, but there is
// no bounds check, so at + 4 must not pass the end of the bytes.
uint32_t word(const Bytes& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// Parses a one-line script and encodes each command of its single step. A script that gives no
// step or several yields an empty list, which the callers' size assertions then stop on.
std::vector<Bytes> bodiesOf(const std::string& line) {
  std::vector<cStep> steps;
  std::string error;
  EXPECT_TRUE(parseScenario(line, steps, error)) << line << ": " << error;
  std::vector<Bytes> bodies;
  if (steps.size() != 1) return bodies;
  for (const auto& command : steps[0].mCommands) {
    const Bytes wire = encodeCommand(command);
    // The first four bytes are the command's id. They are dropped, so the offsets in the tests
    // count from the start of the body.
    bodies.emplace_back(wire.begin() + 4, wire.end());
  }
  return bodies;
}

// Literal values, so a change in how a type name becomes its word fails here.
constexpr uint32_t kWeaponLight = 0x8E20C413, kPotion = 0x4AB6B0AD, kComponent = 0x49FEA157;
constexpr uint32_t kFullDurability = 0x447A0000;  // 1000.0f

TEST(ItemBuilders, ALootListHasNineRecordsWithTheItemsInOrder) {
  const auto bodies =
      bodiesOf("send 'tbds' loot source=31 suid=900 items=1001:weaponlight,-,7001:component:5:7");
  ASSERT_EQ(bodies.size(), 1u);
  const Bytes& body = bodies[0];
  ASSERT_EQ(body.size(), 328u);
  EXPECT_EQ(word(body, 0), 31u);
  // A source word, then nine records of 36 bytes: 4 + 9 * 36 = 328. The third record starts at 76.
  const size_t first = 4, third = 4 + 2 * 36;
  // The script gives this item no count, and the record carries 1.
  EXPECT_EQ((std::vector<uint32_t>{word(body, first), word(body, first + 4), word(body, first + 8),
                                   word(body, first + 28), word(body, first + 32)}),
            (std::vector<uint32_t>{1001, 900, 1, kWeaponLight, kFullDurability}));
  for (size_t at = 4 + 36; at < third; at += 4) EXPECT_EQ(word(body, at), 0u) << "the empty place";
  // The suid is the base plus the place, 900 + 2, so the empty place uses up 901 although its own
  // record stays zero.
  EXPECT_EQ((std::vector<uint32_t>{word(body, third), word(body, third + 4), word(body, third + 8),
                                   word(body, third + 12), word(body, third + 28)}),
            (std::vector<uint32_t>{7001, 902, 5, 7, kComponent}));
  for (size_t at = 4 + 3 * 36; at < 328; at += 4) EXPECT_EQ(word(body, at), 0u) << at;
}

TEST(ItemBuilders, RecipesAndItemListsGiveTheirCommandsBytes) {
  const auto recipes = bodiesOf("send 'crjt' recipes character=1001 list=0:0:0:1002,5:1:2:6031");
  ASSERT_EQ(recipes.size(), 1u);
  ASSERT_EQ(recipes[0].size(), 8u + 2 * 16);
  EXPECT_EQ(word(recipes[0], 4), 2u);
  // The second recipe starts at 8 + 16 = 24, after the two leading words and one 16-byte recipe.
  EXPECT_EQ((std::vector<uint32_t>{word(recipes[0], 24), word(recipes[0], 28), word(recipes[0], 32),
                                   word(recipes[0], 36)}),
            (std::vector<uint32_t>{5, 1, 2, 6031}));
  // One 40-byte add per item in one frame; an empty place keeps its slot and suid.
  const auto adds = bodiesOf("send 'gadi' items slot=37 suid=200 items=1002:weaponlight,-,6002:potion:10");
  ASSERT_EQ(adds.size(), 2u);
  EXPECT_EQ((std::vector<uint32_t>{word(adds[0], 0), word(adds[0], 4), word(adds[0], 8), word(adds[0], 12),
                                   word(adds[0], 28)}),
            (std::vector<uint32_t>{200, 1002, 37, 1, 0}));
  // The potion is third in the list, so it gets suid 200 + 2 and slot 37 + 2 though it is only the
  // second command.
  EXPECT_EQ((std::vector<uint32_t>{word(adds[1], 0), word(adds[1], 8), word(adds[1], 12), word(adds[1], 28),
                                   word(adds[1], 32), word(adds[1], 36)}),
            (std::vector<uint32_t>{202, 39, 10, 1, kPotion, kFullDurability}))
      << "a potion is useable";
}

TEST(ItemBuilders, PiecesThatAreNoItemsAreRefusedWithTheirLine) {
  // The errors are compared whole, line number and offending piece included. The ten dashes show
  // that empty places count towards the nine.
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"send 'tbds' loot source=1 items=1001:sword",
       "line 1: not an item (UID:TYPE[:COUNT[:PREFIX1[:PREFIX2]]] or -): 1001:sword"},
      {"send 'tbds' loot source=1 items=1001",
       "line 1: not an item (UID:TYPE[:COUNT[:PREFIX1[:PREFIX2]]] or -): 1001"},
      {"send 'tbds' loot source=1 items=-,-,-,-,-,-,-,-,-,-", "line 1: a loot list holds at most nine items"},
      {"send 'crjt' recipes character=1 list=0:0:1002",
       "line 1: not a recipe (KIND:PREFIX1:PREFIX2:PRODUCT): 0:0:1002"},
      {"send 'piok' items slot=13 items=7001:component:x",
       "line 1: not an item (UID:TYPE[:COUNT[:PREFIX1[:PREFIX2]]] or -): 7001:component:x"},
  };
  for (const auto& c : cases) {
    std::vector<cStep> steps;
    std::string error;
    EXPECT_FALSE(parseScenario(c.script, steps, error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

}  // namespace
