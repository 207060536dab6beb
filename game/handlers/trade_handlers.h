// The trade commands: the trade states that open, change, complete and end a player trade or an NPC shop,
// the moves of my offered items, and the partner's offered money. Task handlers run on the main thread from
// the task queue with a copy of the body.
#pragma once

#include <cstdint>
#include <vector>

#include "game/protocol/body_reader.h"
#include "gamewindows/items/item_records.h"

void net_tradestate(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_tradeitemmove(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_trademoney(const uint8_t* body, uint32_t size, uint32_t sequence);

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
