// What the player does with an item cell: drop it (move, wear, bank, destroy), link it into the chat, use
// it; the shared potion cooldown and the optimistic display of a move. Every refusal is a message and sends
// nothing.
#include <algorithm>
#include <cwchar>
#include <limits>
#include <string>

#include "core/little_endian.h"
#include "core/timer.h"
#include "gamewindows/game_view.h"
#include "gamewindows/items/bank_window.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/item_window_parts.h"
#include "gamewindows/items/neighbours.h"
#include "gamewindows/items/shop_window.h"
#include "gamewindows/items/trade_window.h"
#include "net/client_commands.h"
#include "net/network_manager.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "ui/ui_manager.h"
#include "ui/ui_sounds.h"
#include "ui/windows/window.h"

namespace {

using namespace item_window;

constexpr uint32_t kCooldownColour = 0x99FF0000;

constexpr const wchar_t* kSeveralInCell = L"Hücrede birden fazla eşya varken bu işlemi yapamazsınız!!!";
constexpr const wchar_t* kCannotWear = L"Bu eşyayı giyemezsiniz.";
constexpr const wchar_t* kDead = L"Ölüyken bunu yapamazsınız!";

// The destroy question's OK: its word is the suid.
void onDestroyConfirmed(cWindow*, int suid) {
  const int32_t words[] = {suid};
  send(DI_CCMD_DESTROYITEM, words);
}

// A window pointer that is still null counts as hidden, so callers can ask about a window that has
// not been created.
bool visible(const cWindow* window) { return window && window->mVisible; }

}  // namespace

cItemManager::cItemManager() = default;

cItemManager::~cItemManager() = default;

// True while neither the trade window, the shop window nor a message dialog is up.
bool cItemManager::noModalWindowOpen() const {
  return !visible(kTradeWindow.mWindow) && !visible(kShopWindow.mWindow) &&
         !game_view::messageDialogVisible();
}

// The type code packs class and sex: (t - 2) / 2 is compared with the class limit and t % 2 with
// the sex limit, so code 5 gives class 1 and sex 1. A limit of -1 admits everyone. The slot, class
// and sex tests come first and bind every type of item; what is asked after them depends on the
// object type.
bool cItemManager::canUseItem(const cItem* item) const {
  const cEntity* player = game_view::player();
  if (!item || !player) return false;
  const int32_t t = player->mTypeCode;
  if (item->mSuitableSlot == 1 || item->mSuitableSlot == 6) return false;
  if (item->mClassLimit != -1 && item->mClassLimit != (t - 2) / 2) return false;
  if (item->mSexLimit != -1 && item->mSexLimit != t % 2) return false;
  // Components need no level once the limits above are met.
  if (kItemDatabase.isType(*item, OBJECT_COMPONENT)) return true;
  if (kItemDatabase.isType(*item, OBJECT_RECIPE)) {
    const int32_t kind = item->mCraftType;
    // A recipe is measured against the player's level in its own craft, not the character level.
    // The range test must stay ahead of the array read, because CRAFT_NONE is 6, one past the last
    // kind.
    return kind >= 0 && kind < kCraftKindCount && item->mItemLevel <= player->mCraftLevels[kind];
  }
  return player->getAttribute(ATTR_LEVEL) >= item->mItemLevel;
}

// Refusals are tested before anything is played, locked or sent, so a refused use leaves the cell
// as it was. The cell may be null, in which case the command still goes out but nothing is locked.
void cItemManager::useItem(cWindow* cell, cItem* item) {
  const cEntity* player = game_view::player();
  if (!player || !item) return;
  if (player->isDead()) return itemMessage(kChatAlert, kDead);
  if (findTradeItemBySuid(player, item->mSuid))
    return itemMessage(kChatAlert, L"Bu eşyayı takas etmektesiniz!");
  if (countItemsInSlot(player, item->mSlot) > 1)
    return alertAndLog(L"Hücrede birden fazla eşya olduğundan bu işlemi yapamazsınız!!!");
  playUISound(kUIManager.mSoundEat2);
  if (cell) lock(cell);
  // The second word is the first bag cell that shows nothing, or -1 when every bag cell shows
  // something.
  const int32_t words[] = {item->mSuid, kInventoryWindow.firstEmptyBagSlot()};
  send(DI_CCMD_USEITEM, words);
}

// Starting again replaces a running cooldown instead of adding to it.
void cItemManager::startPotionCooldown(uint32_t ms) {
  mPotionCooldown.mTotal = mPotionCooldown.mRemaining = ms;
  mPotionCooldown.mLast = kTimer.mNow;
}

void cItemManager::showPotionCooldown(cWindow* window) const {
  if (!window) return;
  if (mPotionCooldown.mRemaining == 0) return window->show(false, false);
  window->mColor = kCooldownColour;
  // Whole seconds, rounded down: 2500 ms left shows 2, and the last 999 ms show 0 until the label
  // is hidden.
  window->setText(std::to_wstring(mPotionCooldown.mRemaining / 1000));
  window->show(true, false);
}

void cItemManager::update() {
  cPotionCooldown& cooldown = mPotionCooldown;
  if (cooldown.mRemaining > 0) {
    // Only the time since the previous call is taken off, which is why mLast moves on with each
    // step. The values are unsigned, so the comparison comes before the subtraction: with 30 ms
    // left and 50 ms passed the result is 0, not a huge number.
    const uint32_t passed = kTimer.mNow - cooldown.mLast;
    cooldown.mRemaining = passed >= cooldown.mRemaining ? 0 : cooldown.mRemaining - passed;
    cooldown.mLast = kTimer.mNow;
  }
}

void cItemManager::sendItemLink(int32_t classUid, int32_t prefix1, int32_t prefix2, int32_t product) {
  // The first link waits for nothing; later ones keep 2 s apart (the clock's difference wraps safely).
  if (mItemLinkSent && kTimer.mNow - mLastItemLink < kItemLinkIntervalMs)
    return itemMessage(kChatInformation, L"Bu yazışma kanalını gereksiz yere kirletmemeye özen gösteriniz.");
  // The interval is counted from here, before the channel is looked at, so an attempt on a channel
  // that takes no links also starts the 2 s wait.
  mItemLinkSent = true;
  mLastItemLink = kTimer.mNow;
  const int channel = chatInputChannel();
  // Channels 0 to 4, 6 and 7 carry links; on others the call ends without a message.
  if (channel < 0 || channel == 5 || channel > 7) return;
  cItemLink link;
  link.classUid = classUid;
  link.prefix1 = prefix1;
  link.prefix2 = prefix2;
  link.product = product;
  const auto bytes = writeItemLink(link);
  sendChatText(bytes.data(), static_cast<uint32_t>(bytes.size()), channel);
}

// Draws the likely result before the server answers. Items of different classes trade places; an
// empty target shows the source item while the source cell keeps its picture. When both are of one
// class neither cell is redrawn, and they are only locked.
void cItemManager::showExpectedMove(const cItem* source, const cItem* target, cWindow* sourceCell,
                                    cWindow* targetCell) {
  if (!source || !sourceCell || !targetCell) return;
  if (target && target->mUid != source->mUid) {
    // Both texts are copied first because the first showItemInCell call overwrites the source
    // cell's. With 5 in the source and 2 in the target, the source cell ends up with 2 and the
    // target with 5.
    const std::wstring sourceCount = sourceCell->mText, targetCount = targetCell->mText;
    kInventoryWindow.showItemInCell(sourceCell, target, targetCount);
    kInventoryWindow.showItemInCell(targetCell, source, sourceCount);
  } else if (!target) {
    kInventoryWindow.showItemInCell(targetCell, source, sourceCell->mText);
  }
  if (!within(sourceCell, kShopWindow.mWindow)) lock(sourceCell);
  lock(targetCell);
}

// ---- drops

void cItemManager::onCellDrop(cWindow* target, intptr_t, cWindow* source) {
  // Routes a drop by the windows that source and target lie in. The tests run from general
  // refusals to the particular target.
  cItemManager& m = kItemManager;
  const cEntity* player = game_view::player();
  if (!source || !player || player->getAttribute(ATTR_ENERGY) <= 0.0f) return;
  if (within(source, kTradeWindow.mWindow)) return;
  cInventoryWindow& inventory = kInventoryWindow;
  const bool fromInventory = within(source, inventory.mInventoryWindow);
  // A drop on no window means destroying, and that is open only to items dragged from the
  // inventory window.
  if (!fromInventory && !target) return;
  if (within(source, kBankWindow.mBankWindow) &&
      (within(target, kTradeWindow.mWindow) || within(target, kShopWindow.mWindow)))
    return;
  if (target == source) return;
  cItem* item = inventory.cellItem(source);
  if (!target) return m.dropOutside(item);
  if (!target->mAcceptsDrop) return;
  if (within(target, inventory.mInventoryWindow) || within(target, kBankWindow.mBankWindow))
    return m.dropOnInventory(target, source, item);
  if (within(target, kShopWindow.mWindow)) return kShopWindow.sellToShop(source, item);
  if (within(target, kTradeWindow.mWindow)) return kTradeWindow.offerToTrade(target, source, item);
  // A target in none of the item windows is left to the quickbar's handler, which gets the suid
  // rather than the item pointer.
  if (m.mQuickbarDrop && item) m.mQuickbarDrop(target, item->mSuid);
}

void cItemManager::dropOutside(cItem* item) {
  const cEntity* player = game_view::player();
  if (!item) return;
  if (countItemsInSlot(player, item->mSlot) > 1) return alertAndLog(kSeveralInCell);
  // This test precedes the worn test, so a worn item with the flag gets this message and not the
  // one about worn items.
  if ((item->mItemFlag & ITEMFLAG_UNSELLABLE) && !game_view::mayDestroyBoundItems()) {
    itemMessage(kChatAlert, L"Bu eşya yok edilemez.");
    itemMessage(kChatInformation, L"Bu eşya yok edilemez.");
    return;
  }
  if (item->mSlot > SLOT_WORN_LAST) {
    // The question carries the suid; its OK sends whatever the item is by then.
    game_view::showMessage(false, onDestroyConfirmed, item->mSuid, nullptr, 0,
                           L"Bu eşya kalıcı olarak yok edilecektir. Emin misiniz?");
    return;
  }
  logLine(L"Giyilmekte olan nesneler yok edilemez.");
}

void cItemManager::dropOnInventory(cWindow* target, cWindow* source, cItem* item) {
  const cEntity* player = game_view::player();
  cInventoryWindow& inventory = kInventoryWindow;
  const int32_t b = inventory.slotOfCell(source);
  int32_t d = inventory.slotOfCell(target);
  const cItem* c = inventory.cellItem(target);
  // Crowded slots block the drop only when the target cell holds an item; onto an empty cell, one
  // item can still be moved out of a crowded slot.
  if ((countItemsInSlot(player, b) > 1 || countItemsInSlot(player, d) > 1) && c)
    return alertAndLog(L"Kaynak ya da hedef hücrede birden fazla eşya olduğundan bu işlemi yapamazsınız!!!");
  if (!item || b < 0 || d < 0 || b == d) return;
  if (b <= SLOT_WORN_LAST && d >= SLOT_BANK_FIRST)
    return itemMessage(kChatAlert, L"Giyilen bir eşyayı çıkarmadan bankaya koyamazsınız!");
  if (b >= SLOT_BANK_FIRST && d <= SLOT_WORN_LAST)
    return itemMessage(kChatAlert, L"Bankadaki bir eşyayı çantanıza almadan doğrudan giyemezsiniz!");
  // From here the item is being put on. Bank sources were turned away above, so the source is a
  // bag cell or another worn cell, and the latter is refused.
  if (d <= SLOT_WORN_LAST && b <= SLOT_BAG_LAST) {
    if (player->isDead()) return itemMessage(kChatAlert, kDead);
    if (b <= SLOT_WORN_LAST) return logLine(L"Giyilenler penceresi içerisinde taşıma yapamazsınız.");
    if (countItemsInSlot(player, b) > 1) return alertAndLog(kSeveralInCell);
    // Wearable slots are 1 to 12; a suitable slot of 0 or less means the item is not worn.
    if (!canUseItem(item) || item->mSuitableSlot <= 0 || item->mSuitableSlot > SLOT_WORN_LAST)
      return logLine(kCannotWear);
    // Worn where it belongs, whatever worn cell it was dropped on; the cell there is the one it swaps with.
    d = item->mSuitableSlot;
    // Target and its item are looked up again because d may have changed: an item of suitable slot
    // 4 dropped on worn cell 7 goes to cell 4 and swaps with what is there.
    target = inventory.mCells[d];
    c = inventory.cellItem(target);
  }
  // Taking an item off onto a filled bag cell would put the bag item on in exchange, so that one
  // must belong in exactly slot b and be usable by the player.
  if (b <= SLOT_WORN_LAST && d >= SLOT_BAG_FIRST && c) {
    if (c->mSuitableSlot != b) return;
    if (!canUseItem(c)) return logLine(kCannotWear);
  }
  showExpectedMove(item, c, source, target);
  // The destination sent is d after any redirection, not necessarily the cell under the mouse.
  const int32_t words[] = {static_cast<int32_t>(player->mId), item->mSuid, d};
  send(DI_CCMD_MOVEITEM, words);
}
