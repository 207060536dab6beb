// Item, trade, loot and bank command handlers.
// Task handlers run on the main thread from the task queue with a copy of the body.
#pragma once

#include <cstdint>
#include <vector>

#include "game/protocol/body_reader.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/item_records.h"

// The bodies of the item commands, read field by field in wire order; false past the body's end.
struct cLootTaken {
  cItemRecord record;
  int32_t lootCell = 0;
};
struct cLootList {
  uint32_t sourceId = 0;
  cItemListRecord records[cItemManager::kLootCellCount];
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
void net_tradestate(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_tradeitemmove(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_trademoney(const uint8_t* body, uint32_t size, uint32_t sequence);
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

// The bodies of the trade commands, read by pure functions (fields in wire order; false when the body ends
// early or its count runs past it). The trade records are kept in the item record's fields.
struct cTradeStateBody {
  uint32_t mPartner = 0;
  uint32_t mState = 0;
  std::vector<cItemRecord> mRecords;
};
bool readTradeState(cBodyReader& in, cTradeStateBody& out);

struct cTradeItemMoveBody {
  uint32_t mMode = 0;  // bit 0: from my trade cells, bit 1: to them
  int32_t mSuid = 0;
  int32_t mFrom = 0;
  int32_t mTo = 0;
};
bool readTradeItemMove(cBodyReader& in, cTradeItemMoveBody& out);

struct cTradeMoneyBody {
  uint32_t mPartner = 0;
  int32_t mMoney = 0;
};
bool readTradeMoney(cBodyReader& in, cTradeMoneyBody& out);
