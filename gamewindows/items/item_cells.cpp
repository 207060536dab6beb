// The inventory's cells as lookups: an added item shown, the item and the slot a cell shows, and the bag cell
// a new item takes, all by what the cells show as this window's record (and the bank's) keeps it.
#include <optional>

#include "gamewindows/items/bank_window.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/trade_window.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "ui/windows/window.h"

void cInventoryWindow::showAddedItem(const cItem* item) {
  if (!item) return;
  const int32_t slot = item->mSlot;
  // The slot range also guards the index into mCells; a bank slot shows nothing here, though the
  // refresh below still runs.
  if (item->mOwner == game_view::player() && slot >= 0 && slot <= SLOT_BAG_LAST &&
      !(slot <= SLOT_WORN_LAST && item->mName.starts_with("*")))
    setCell(mCells[slot], item);
  kItemManager.refreshMoneyAndCharacterAfterTasks();
}

// A matching stack wins over an earlier empty cell: with slot 13 empty and the stack in 15, the
// answer is 15. The item's mStackable is not consulted, so callers pass null for one that should
// not join a stack.
int32_t cInventoryWindow::chooseBagCell(const cItem* stackable) const {
  if (stackable) {
    for (int32_t slot = SLOT_BAG_FIRST; slot <= SLOT_BAG_LAST; ++slot) {
      const cItem* shown = cellItem(mCells[slot]);
      if (shown && shown->mUid == stackable->mUid && shown->mPrefix1 == stackable->mPrefix1 &&
          shown->mPrefix2 == stackable->mPrefix2)
        return slot;
    }
  }
  const int32_t empty = firstEmptyBagSlot();
  return empty < 0 ? SLOT_NO_ROOM : empty;
}

int32_t cInventoryWindow::firstEmptyBagSlot() const {
  // Asks the record and not cellItem, since a cell may show a suid that the player's containers do
  // not hold.
  for (int32_t slot = SLOT_BAG_FIRST; slot <= SLOT_BAG_LAST; ++slot)
    if (mCells[slot] && !mShownSuids[slot]) return slot;
  return -1;
}

// The item is searched for by suid at each call and no pointer is kept, so an item that has left
// the containers gives null.
cItem* cInventoryWindow::cellItem(const cWindow* cell) const {
  std::optional<int32_t> suid = shownSuid(cell);
  if (!suid) suid = kTradeWindow.shownSuid(cell);
  return suid ? findItemBySuid(game_view::player(), *suid) : nullptr;
}

bool cInventoryWindow::showsItem(const cWindow* cell) const { return shownSuid(cell).has_value(); }

std::optional<int32_t> cInventoryWindow::shownSuid(const cWindow* cell) const {
  // Without this test a null cell would match the first entry of mCells that is still null and
  // pass for that slot.
  if (!cell) return std::nullopt;
  const int32_t slot = ownSlotOf(cell);
  return slot >= 0 ? mShownSuids[slot] : kBankWindow.shownSuid(cell);
}

void cInventoryWindow::recordShown(cWindow* cell, std::optional<int32_t> suid) {
  if (const int32_t slot = ownSlotOf(cell); slot >= 0)
    mShownSuids[slot] = suid;
  else
    kBankWindow.recordShown(cell, suid);
  // The drag payload changes together with the record; 0 stands for an empty cell.
  cell->mDragData = suid.value_or(0);
}

int32_t cInventoryWindow::ownSlotOf(const cWindow* cell) const {
  for (int32_t slot = 0; slot < kCellCount; ++slot)
    if (mCells[slot] == cell) return slot;
  return -1;
}

int32_t cInventoryWindow::slotOfCell(const cWindow* cell) const {
  if (!cell) return -1;
  if (const int32_t slot = ownSlotOf(cell); slot >= 0) return slot;
  // The bank's cells carry their slot (page x 64 + cell + 37).
  if (kBankWindow.mBankWindow && kBankWindow.mBankWindow->contains(cell)) {
    // Page 1, cell 5 gives 64 + 5 + 37 = 106. The range test rejects windows inside the bank
    // window whose user data is no bank slot.
    const intptr_t slot = cell->mUserData[0];
    if (slot >= SLOT_BANK_FIRST && slot <= SLOT_BANK_LAST) return static_cast<int32_t>(slot);
  }
  return -1;
}
