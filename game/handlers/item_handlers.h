// Item, loot and bank command handlers.
// Task handlers run on the main thread from the task queue with a copy of the body.
#pragma once

#include <cstdint>
#include <vector>

#include "game/protocol/body_reader.h"
#include "gamewindows/items/item_records.h"
#include "gamewindows/items/loot_window.h"

// The bodies of the item commands, read field by field in wire order; false past the body's end.
struct cLootTaken {
  cItemRecord record;
  int32_t lootCell = 0;
};
struct cLootList {
  uint32_t sourceId = 0;
  cItemListRecord records[cLootWindow::kLootCellCount];
};
struct cItemMove {
  int32_t suid = 0, from = 0, to = 0;
};
struct cItemSwap {
  int32_t suidA = 0, suidB = 0, slot1 = 0, slot2 = 0;
};
// A worn item's record carries no count; the records end with a slot of -1.
struct cWornItems {
  uint32_t entityId = 0;
  std::vector<cItemRecord> items;
};
struct cRecipesMessage {
  uint32_t characterId = 0;
  std::vector<cRecipe> recipes;
};
bool readItemCommand(cBodyReader& in, cItemRecord& out);
bool readLootTaken(cBodyReader& in, cLootTaken& out);
bool readLootList(cBodyReader& in, cLootList& out);
bool readItemMove(cBodyReader& in, cItemMove& out);
bool readItemSwap(cBodyReader& in, cItemSwap& out);
bool readWornItems(cBodyReader& in, cWornItems& out);
bool readRecipes(cBodyReader& in, cRecipesMessage& out);

void net_wear(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_recipes(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_itemremove(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_itemmove(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_itemwear(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_lootremove(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_openbank(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_itemcount(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_itemunusable(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_itemadd(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_loottaken(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_lootlist(const uint8_t* body, uint32_t size, uint32_t sequence);
