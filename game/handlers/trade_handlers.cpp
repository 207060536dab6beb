// The trade handlers: the trade states that open, change, complete and end a player trade or an NPC shop,
// the moves of my offered items, and the partner's offered money.
#include "game/handlers/trade_handlers.h"

#include "core/little_endian.h"
#include "core/platform.h"
#include "game/game.h"
#include "game/protocol/commands.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/shop_window.h"
#include "gamewindows/items/trade_window.h"
#include "net/network_manager.h"
#include "scene/actors/entity.h"
#include "scene/render/scene_manager.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"

namespace {

constexpr uint32_t kInformationColour = 0xFFFFFF00;  // chat channel 8's
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRecordSize = 40;
constexpr int32_t kNoPartner = -1;
constexpr int32_t kFirstShopType = 8;

enum eTradeState : uint32_t { kOpen = 1, kOfferChanged, kCompleted, kAccepted, kReset, kCancelled, kBusy };

void inform(const wchar_t* text) { kUIManager.log(kInformationColour, text); }

bool isShop(const cEntity& partner) { return partner.mTypeCode >= kFirstShopType; }

void endTrade() {
  kGame.mIsTrading = 0;
  kGame.mTradePartnerId = static_cast<uint32_t>(kNoPartner);
}

void cancelTrade(uint32_t partner) { sendCommand(DI_CCMD_CANCELTRADE, cCommandBody().u32(partner)); }

void openTrade(cEntity& partner, const cTradeStateBody& trade) {
  if (isShop(partner)) {
    stockShop(&partner, trade.mRecords);
    kShopWindow.createShopWindow(&partner);
  } else {
    kTradeWindow.createTradeWindow(&partner);
  }
  kGame.mTradePartnerId = trade.mPartner;
  kGame.mIsTrading = 1;
  kInventoryWindow.showInventory();
  inform(L"Alışveriş başlatılmıştır.");
}

// Every item I offered is taken out of the offer and is given over: its bag cell emptied, the item gone.
void giveOverOfferedItems(cEntity& player) {
  for (cItem* item : takeOfferedItems(&player)) {
    if (!item) continue;
    kTradeWindow.emptyGivenOverCell(item->mSlot);
    removeItemEverywhere(&player, item);
    delete item;
  }
  for (int i = 0; i < cTradeWindow::kCells; ++i) kTradeWindow.setTradeCell(i, nullptr);
}

// Every item I offered back in my bag only, unlocked there.
void takeBackOffer() {
  if (cEntity* player = kGame.mPlayer) kTradeWindow.returnOfferedItems(takeOfferedItems(player));
}

void completeTrade(const cTradeStateBody& trade) {
  cEntity* player = kGame.mPlayer;
  if (player) {
    giveOverOfferedItems(*player);
    for (const cItemRecord& record : trade.mRecords)
      kInventoryWindow.showAddedItem(addItemToCharacter(player, record));
  }
  kTradeWindow.clearPartnerOffer();
  endTrade();
  kTradeWindow.hide();
  kInventoryWindow.showInventory();
  inform(L"Alışveriş başarı ile sonlandırılmıştır.");
}

void cancelled(const cEntity& partner) {
  endTrade();
  if (isShop(partner)) {
    kShopWindow.hide();
    inform(L"Alışveriş sonlandırılmıştır.");
    return;
  }
  kTradeWindow.hide();
  kInventoryWindow.showInventory();
  takeBackOffer();
  kTradeWindow.clearPartnerOffer();
  inform(L"Alışveriş iptal edilmiştir.");
}

bool inTradeCells(int32_t cell) { return cell >= 0 && cell < cTradeWindow::kCells; }
bool inInventoryCells(int32_t slot) { return slot >= 0 && slot < cInventoryWindow::kCellCount; }
bool inBagCells(int32_t slot) { return slot >= SLOT_BAG_FIRST && slot <= SLOT_BAG_LAST; }

}  // namespace

bool readTradeState(cBodyReader& in, cTradeStateBody& out) {
  uint32_t count = 0;
  if (!in.u32(out.mPartner) || !in.u32(out.mState) || !in.u32(count)) return false;
  if (uint64_t{count} * kRecordSize > in.remaining()) return false;
  out.mRecords.resize(count);
  for (cItemRecord& r : out.mRecords) {
    in.i32(r.classUid), in.i32(r.suid), in.i32(r.slot), in.i32(r.count), in.i32(r.prefix1);
    in.i32(r.prefix2), in.i32(r.product), in.i32(r.useable), in.u32(r.objectType), in.f32(r.durability);
  }
  return in.ok();
}

bool readTradeItemMove(cBodyReader& in, cTradeItemMoveBody& out) {
  return in.u32(out.mMode) && in.i32(out.mSuid) && in.skip(4) && in.i32(out.mFrom) && in.i32(out.mTo);
}

bool readTradeMoney(cBodyReader& in, cTradeMoneyBody& out) {
  return in.u32(out.mPartner) && in.i32(out.mMoney);
}

void net_tradestate(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cTradeStateBody trade;
  if (!readTradeState(in, trade)) return logBadBody("net_tradestate", size);
  cEntity* partner = kSceneManager.findEntity(trade.mPartner);
  if (!partner) {
    kShopWindow.hide();
    kTradeWindow.hide();
    kGame.mIsTrading = 0;
    takeBackOffer();
    kTradeWindow.clearPartnerOffer();
    return;
  }
  if (!isShop(*partner) && trade.mState == kOpen && !kChat.mTradeAllowed) return cancelTrade(trade.mPartner);
  const bool current = trade.mPartner == kGame.mTradePartnerId;
  switch (trade.mState) {
    case kOpen: return openTrade(*partner, trade);
    case kOfferChanged:
      // An offer belongs to a player's trade: a shop's never shows the trade window.
      if (!current || !kGame.mIsTrading || isShop(*partner)) return;
      kTradeWindow.resetTradeAcceptance();
      kTradeWindow.showPartnerOffer(trade.mRecords);
      return;
    case kCompleted:
      if (current) completeTrade(trade);
      return;
    case kAccepted:
      if (current) kTradeWindow.showPartnerAccepted();
      return;
    case kReset:
      if (!current) return;
      kTradeWindow.resetTradeAcceptance();
      inform(L"Alışveriş durumu yeniden konumlandırılmıştır.");
      return;
    case kCancelled:
      if (current) cancelled(*partner);
      return;
    case kBusy: kUIManager.log(kWhite, L"Diğer taraf şu anda meşgul."); return;
    default: return;
  }
}

void net_tradeitemmove(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cTradeItemMoveBody move;
  if (!readTradeItemMove(in, move)) return logBadBody("net_tradeitemmove", size);
  cTradeWindow& trade = kTradeWindow;
  const bool fromOffer = move.mMode & 1, toOffer = move.mMode & 2;
  cEntity* player = kGame.mPlayer;
  cItem* item = fromOffer ? findTradeItemBySuid(player, move.mSuid) : findItemBySuid(player, move.mSuid);
  if (!item)
    return cThisPlatform::log(kLogWarning,
                              "can not find traded item with suid %d (while moving from slot %d to %d)",
                              move.mSuid, move.mFrom, move.mTo);
  // The cells come from the server: a cell outside my six trade cells, a taken-back item sent anywhere but
  // a bag cell, or an offer of an item that is not in the bag, is no move (else a worn item could be shown
  // as a bag item, or a bag item take a worn slot, and a later move carry the wrong item).
  if ((fromOffer && !inTradeCells(move.mFrom)) || (toOffer && !inTradeCells(move.mTo)) ||
      (fromOffer && !toOffer && !inBagCells(move.mTo)) || (!fromOffer && !inBagCells(item->mSlot))) {
    cThisPlatform::log(kLogWarning, "net_tradeitemmove: cells %d to %d are no trade or bag cells (mode %u)",
                       move.mFrom, move.mTo, move.mMode);
    return;
  }
  if (fromOffer && !toOffer) {
    trade.setTradeCell(move.mFrom, nullptr);
    // Back in the bag where the server now has it, shown there only. Kept in the cell it was offered from,
    // it would be carried along by the next wear of whatever the server puts in that cell, and the bag's
    // own moves, which name the server's cell, would not find it.
    if (item->mSlot != move.mTo && inInventoryCells(item->mSlot) &&
        kInventoryWindow.cellItem(kInventoryWindow.mCells[item->mSlot]) == item)
      kInventoryWindow.clearCell(kInventoryWindow.mCells[item->mSlot]);
    item->mSlot = move.mTo;
    kInventoryWindow.setCell(kInventoryWindow.mCells[move.mTo], item);
    removeFromTrade(player, item);
  } else if (toOffer && !fromOffer) {
    addToTrade(player, item);
    trade.setTradeCell(move.mTo, item);
  } else if (fromOffer && toOffer) {
    trade.setTradeCell(move.mFrom, nullptr);
    trade.setTradeCell(move.mTo, item);
  }
}

void net_trademoney(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cTradeMoneyBody money;
  if (!readTradeMoney(in, money)) return logBadBody("net_trademoney", size);
  if (money.mPartner != kGame.mTradePartnerId || !kSceneManager.findEntity(money.mPartner)) return;
  kTradeWindow.setOfferedMoney(1, money.mMoney);
}
