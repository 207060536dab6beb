// The inventory's cells as lookups: an added item shown, the item and the slot a cell shows, and the bag cell
// a new item takes, all by what the cells show.
#include "gamewindows/items/bank_window.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/shop_window.h"
#include "gamewindows/items/trade_window.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "ui/windows/window.h"

void cInventoryWindow::showAddedItem(const cItem* item) {
  if (!item) return;
  const int32_t slot = item->mSlot;
  if (item->mOwner == game_view::player() && slot >= 0 && slot <= SLOT_BAG_LAST &&
      !(slot <= SLOT_WORN_LAST && item->mName.starts_with("*")))
    setCell(mCells[slot], item);
  kItemManager.refreshMoneyAndCharacterAfterTasks();
}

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
  for (int32_t slot = SLOT_BAG_FIRST; slot <= SLOT_BAG_LAST; ++slot)
    if (mCells[slot] && !mCells[slot]->mUserData[1]) return slot;
  return -1;
}

cItem* cInventoryWindow::cellItem(const cWindow* cell) const {
  if (!cell || !cell->mUserData[1]) return nullptr;
  return findItemBySuid(game_view::player(), static_cast<int32_t>(cell->mDragData));
}

int32_t cInventoryWindow::slotOfCell(const cWindow* cell) const {
  if (!cell) return -1;
  for (int32_t slot = 0; slot < kCellCount; ++slot)
    if (mCells[slot] == cell) return slot;
  // The bank's cells carry their slot (page x 64 + cell + 37).
  if (kBankWindow.mBankWindow && kBankWindow.mBankWindow->contains(cell)) {
    const intptr_t slot = cell->mUserData[0];
    if (slot >= SLOT_BANK_FIRST && slot <= SLOT_BANK_LAST) return static_cast<int32_t>(slot);
  }
  return -1;
}
