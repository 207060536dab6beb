// The player's four item containers (worn, bag, trade, bank) and the lookups over them and over the cells; an
// entity's items freed when it goes.
#include <algorithm>
#include <deque>
#include <vector>

#include "core/platform.h"
#include "gamewindows/game_view.h"
#include "gamewindows/items/item_manager.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "ui/windows/window.h"

namespace {

using cContainer = std::deque<cItem*>;

cItem* firstWith(const cContainer& items, auto matches) {
  for (cItem* item : items)
    if (item && matches(*item)) return item;
  return nullptr;
}

void moveSlot(cContainer& from, cContainer& to, int32_t slot) {
  for (auto it = from.begin(); it != from.end();) {
    if (*it && (*it)->mSlot == slot) {
      to.push_back(*it);
      it = from.erase(it);
    } else {
      ++it;
    }
  }
}

bool visible(const cWindow* window) { return window && window->mVisible; }

}  // namespace

void cItemManager::addItemToCharacter(cEntity* entity, const cItemRecord& record) {
  if (!entity) return;
  const cItem* classRecord = findClass(record.classUid);
  if (!classRecord) {
    cThisPlatform::log(kLogWarning, "addItemToCharacter: no class %d (suid %d)", record.classUid,
                       record.suid);
    return;
  }
  // An instance no container would hold would be lost: the record is refused before one is made.
  cContainer* container = record.slot >= 0 && record.slot <= SLOT_WORN_LAST ? &entity->mWornItems
                          : record.slot >= SLOT_BAG_FIRST && record.slot <= SLOT_BAG_LAST ? &entity->mBagItems
                          : record.slot >= SLOT_BANK_FIRST && record.slot <= SLOT_BANK_LAST
                              ? &entity->mBankItems
                              : nullptr;
  if (!container) {
    cThisPlatform::log(kLogWarning, "addItemToCharacter: slot %d of suid %d lies in no container",
                       record.slot, record.suid);
    return;
  }
  cItem* item =
      createItem(classRecord, record.suid, record.slot, record.count, record.prefix1, record.prefix2,
                 record.product, record.useable, record.objectType, record.durability);
  item->mOwner = entity;
  container->push_back(item);
  if (entity == game_view::player() && record.slot <= SLOT_BAG_LAST &&
      !(record.slot <= SLOT_WORN_LAST && item->mName.starts_with("*")))
    setCell(mCells[record.slot], item);
  refreshMoneyAndCharacterAfterTasks();
}

cItem* cItemManager::findItemBySlot(const cEntity* entity, int32_t slot) const {
  if (!entity) return nullptr;
  const auto inSlot = [slot](const cItem& item) { return item.mSlot == slot; };
  if (cItem* worn = firstWith(entity->mWornItems, inSlot)) return worn;
  return firstWith(entity->mBagItems, inSlot);
}

cItem* cItemManager::findItemBySuid(int32_t suid) const {
  const cEntity* player = game_view::player();
  if (!player) return nullptr;
  const auto bySuid = [suid](const cItem& item) { return item.mSuid == suid; };
  for (const cContainer* items : {&player->mWornItems, &player->mBagItems, &player->mBankItems})
    if (cItem* found = firstWith(*items, bySuid)) return found;
  return nullptr;
}

cItem* cItemManager::findTradeItemBySuid(int32_t suid) const {
  const cEntity* player = game_view::player();
  if (!player) return nullptr;
  return firstWith(player->mTradeItems, [suid](const cItem& item) { return item.mSuid == suid; });
}

cItem* cItemManager::getWornWeapon(const cEntity* entity) const {
  if (!entity) return nullptr;
  return firstWith(entity->mWornItems, [](const cItem& item) { return item.mSlot == SLOT_MAIN_HAND; });
}

int cItemManager::countItemsInSlot(const cEntity* entity, int32_t slot) const {
  if (!entity) return 0;
  int count = 0;
  for (const cContainer* items : {&entity->mWornItems, &entity->mBagItems})
    count += static_cast<int>(std::count_if(
        items->begin(), items->end(), [slot](const cItem* item) { return item && item->mSlot == slot; }));
  return count;
}

void cItemManager::moveWornToBag(cEntity* entity, int32_t slot) {
  if (entity) moveSlot(entity->mWornItems, entity->mBagItems, slot);
}

void cItemManager::moveBagToWorn(cEntity* entity, int32_t slot) {
  if (entity) moveSlot(entity->mBagItems, entity->mWornItems, slot);
}

void cItemManager::removeFromBag(cEntity* entity, int32_t suid) {
  if (entity)
    std::erase_if(entity->mBagItems, [suid](const cItem* item) { return item && item->mSuid == suid; });
}

void cItemManager::removeFromTrade(cEntity* entity, const cItem* item) {
  if (entity) std::erase(entity->mTradeItems, item);
}

void cItemManager::removeFromBank(cEntity* entity, int32_t suid) {
  if (entity)
    std::erase_if(entity->mBankItems, [suid](const cItem* item) { return item && item->mSuid == suid; });
}

void cItemManager::removeItemEverywhere(cEntity* entity, const cItem* item) {
  if (!entity) return;
  for (cContainer* items : {&entity->mWornItems, &entity->mBagItems, &entity->mBankItems})
    std::erase(*items, item);
}

void cItemManager::releaseItems(cEntity* entity) {
  if (!entity) return;
  // An instance names its owner; a shop's stock is the database's class records, and an offered item is
  // one of the bag's too, so only the entity's own go, each once.
  std::vector<cItem*> owned;
  for (cContainer* items :
       {&entity->mWornItems, &entity->mBagItems, &entity->mBankItems, &entity->mTradeItems}) {
    for (cItem* item : *items)
      if (item && item->mOwner == entity && std::find(owned.begin(), owned.end(), item) == owned.end())
        owned.push_back(item);
    items->clear();
  }
  for (cItem* item : owned) delete item;
}

int32_t cItemManager::chooseBagCell(const cItem* stackable) const {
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

int32_t cItemManager::firstEmptyBagSlot() const {
  for (int32_t slot = SLOT_BAG_FIRST; slot <= SLOT_BAG_LAST; ++slot)
    if (mCells[slot] && !mCells[slot]->mUserData[1]) return slot;
  return -1;
}

bool cItemManager::noModalWindowOpen() const {
  return !visible(mTradeWindow) && !visible(mShopWindow) && !game_view::messageDialogVisible();
}

cItem* cItemManager::cellItem(const cWindow* cell) const {
  if (!cell || !cell->mUserData[1]) return nullptr;
  return findItemBySuid(static_cast<int32_t>(cell->mDragData));
}

int32_t cItemManager::slotOfCell(const cWindow* cell) const {
  if (!cell) return -1;
  for (int32_t slot = 0; slot < kCellCount; ++slot)
    if (mCells[slot] == cell) return slot;
  // The bank's cells carry their slot (page x 64 + cell + 37).
  if (mBankWindow && mBankWindow->contains(cell)) {
    const intptr_t slot = cell->mUserData[0];
    if (slot >= SLOT_BANK_FIRST && slot <= SLOT_BANK_LAST) return static_cast<int32_t>(slot);
  }
  return -1;
}
