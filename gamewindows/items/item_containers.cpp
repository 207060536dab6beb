// An entity's four item containers (worn, bag, trade, bank): instances made into them, the lookups by slot
// and by suid, moves between them, a trade partner's offer and a shop's stock as they are shown, and the
// entity's items freed when it goes.
#include "gamewindows/items/item_containers.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "core/platform.h"
#include "gamewindows/items/item.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_records.h"
#include "scene/actors/entity.h"

namespace {

using cContainer = std::deque<cItem*>;

// Null entries in a list are stepped over, so the predicate always gets a real item; when several
// match, the one nearest the front wins.
cItem* firstWith(const cContainer& items, auto matches) {
  for (cItem* item : items)
    if (item && matches(*item)) return item;
  return nullptr;
}

// Only the pointer changes lists: the item's mSlot stays as it was, and the moved items go to the
// back of the target in the order they had.
void moveSlot(cContainer& from, cContainer& to, int32_t slot) {
  for (auto it = from.begin(); it != from.end();) {
    if (*it && (*it)->mSlot == slot) {
      to.push_back(*it);
      // erase gives the iterator after the removed entry, so the loop advances by itself only when
      // nothing was taken out; advancing here as well would skip an item.
      it = from.erase(it);
    } else {
      ++it;
    }
  }
}

// The trade list is never an answer, since an offered item keeps its bag slot. Slot 13 gives the
// bag and slot 37 the bank, while -1 or 165 gives null, which addItemToCharacter refuses and
// keepInItsContainer turns into the bank.
cContainer* containerOfSlot(cEntity& entity, int32_t slot) {
  if (slot >= 0 && slot <= SLOT_WORN_LAST) return &entity.mWornItems;
  if (slot >= SLOT_BAG_FIRST && slot <= SLOT_BAG_LAST) return &entity.mBagItems;
  if (slot >= SLOT_BANK_FIRST && slot <= SLOT_BANK_LAST) return &entity.mBankItems;
  return nullptr;
}

}  // namespace

cItem* addItemToCharacter(cEntity* entity, const cItemRecord& record) {
  if (!entity) return nullptr;
  const cItem* classRecord = kItemDatabase.findClass(record.classUid);
  if (!classRecord) {
    cThisPlatform::log(kLogWarning, "addItemToCharacter: no class %d (suid %d)", record.classUid,
                       record.suid);
    return nullptr;
  }
  // An instance no container would hold would be lost: the record is refused before one is made.
  cContainer* container = containerOfSlot(*entity, record.slot);
  if (!container) {
    cThisPlatform::log(kLogWarning, "addItemToCharacter: slot %d of suid %d lies in no container",
                       record.slot, record.suid);
    return nullptr;
  }
  // createItem returns null only for a null class record, which is ruled out above, so the result
  // is used without a test.
  cItem* item = kItemDatabase.createItem(classRecord, record.suid, record.slot, record.count, record.prefix1,
                                         record.prefix2, record.product, record.useable, record.objectType,
                                         record.durability);
  // releaseItems frees only items that name the entity as owner; createItem does not set this, so
  // it has to happen here.
  item->mOwner = entity;
  container->push_back(item);
  return item;
}

cItem* findItemBySlot(const cEntity* entity, int32_t slot) {
  if (!entity) return nullptr;
  const auto inSlot = [slot](const cItem& item) { return item.mSlot == slot; };
  if (cItem* worn = firstWith(entity->mWornItems, inSlot)) return worn;
  return firstWith(entity->mBagItems, inSlot);
}

cItem* findItemBySuid(const cEntity* entity, int32_t suid) {
  if (!entity) return nullptr;
  const auto bySuid = [suid](const cItem& item) { return item.mSuid == suid; };
  // The trade list is left out because an offered item stays in the bag and is found there;
  // findTradeItemBySuid asks whether it is on offer.
  for (const cContainer* items : {&entity->mWornItems, &entity->mBagItems, &entity->mBankItems})
    if (cItem* found = firstWith(*items, bySuid)) return found;
  return nullptr;
}

cItem* findTradeItemBySuid(const cEntity* entity, int32_t suid) {
  if (!entity) return nullptr;
  return firstWith(entity->mTradeItems, [suid](const cItem& item) { return item.mSuid == suid; });
}

void addToTrade(cEntity* entity, cItem* item) {
  if (!entity || !item) return;
  // Level and icon are refreshed even when the item is already on offer. The level comes first,
  // because the potion icon is picked by it.
  kItemDatabase.updateRequiredLevel(*item);
  kItemDatabase.choosePotionIcon(*item);
  // The same item is told by its address, not by its suid.
  if (std::find(entity->mTradeItems.begin(), entity->mTradeItems.end(), item) == entity->mTradeItems.end())
    entity->mTradeItems.push_back(item);
}

std::vector<cItem*> takeOfferedItems(cEntity* entity) {
  if (!entity) return {};
  // The pointers are copied out through reverse iterators before the list is cleared; the items
  // themselves still belong to the entity.
  std::vector<cItem*> taken(entity->mTradeItems.rbegin(), entity->mTradeItems.rend());
  entity->mTradeItems.clear();
  return taken;
}

std::vector<std::unique_ptr<cItem>> makeOfferedItems(const std::vector<cItemRecord>& records) {
  std::vector<std::unique_ptr<cItem>> items;
  for (const cItemRecord& record : records) {
    const cItem* classRecord = kItemDatabase.findClass(record.classUid);
    if (!classRecord) {
      cThisPlatform::log(kLogWarning, "trade offer: no class %d (suid %d)", record.classUid, record.suid);
      continue;
    }
    // The unique_ptr owns the instance; mOwner is not set here and the item enters no entity's
    // list, so releaseItems has no part in freeing it.
    items.emplace_back(kItemDatabase.createItem(classRecord, record.suid, record.slot, record.count,
                                                record.prefix1, record.prefix2, record.product,
                                                record.useable, record.objectType, record.durability));
  }
  return items;
}

void stockShop(cEntity* npc, const std::vector<cItemRecord>& records) {
  // An empty bag is the sign that the shop has not been stocked. If none of the records has a
  // known class, the bag stays empty and the next call tries again.
  if (!npc || !npc->mBagItems.empty()) return;
  for (const cItemRecord& record : records)
    if (const cItem* stock = kItemDatabase.findClass(record.classUid))
      npc->mBagItems.push_back(const_cast<cItem*>(stock));
}

cItem shownStock(const cItem& stock) {
  cItem shown;
  shown.copyFrom(stock);
  kItemDatabase.updateRequiredLevel(shown);
  kItemDatabase.choosePotionIcon(shown);
  return shown;
}

cItem* getWornWeapon(const cEntity* entity) {
  if (!entity) return nullptr;
  return firstWith(entity->mWornItems, [](const cItem& item) { return item.mSlot == SLOT_MAIN_HAND; });
}

// Items are counted, not the units in a stack: one item with an mCount of 20 adds 1.
int countItemsInSlot(const cEntity* entity, int32_t slot) {
  if (!entity) return 0;
  int count = 0;
  for (const cContainer* items : {&entity->mWornItems, &entity->mBagItems})
    count += static_cast<int>(std::count_if(
        items->begin(), items->end(), [slot](const cItem* item) { return item && item->mSlot == slot; }));
  return count;
}

void moveWornToBag(cEntity* entity, int32_t slot) {
  if (entity) moveSlot(entity->mWornItems, entity->mBagItems, slot);
}

void moveBagToWorn(cEntity* entity, int32_t slot) {
  if (entity) moveSlot(entity->mBagItems, entity->mWornItems, slot);
}

// Every bag entry with the suid goes, and only the list lets go of it; a caller that still needs
// the item must already hold its pointer.
void removeFromBag(cEntity* entity, int32_t suid) {
  if (entity)
    std::erase_if(entity->mBagItems, [suid](const cItem* item) { return item && item->mSuid == suid; });
}

void removeFromTrade(cEntity* entity, const cItem* item) {
  if (entity) std::erase(entity->mTradeItems, item);
}

void removeFromBank(cEntity* entity, int32_t suid) {
  if (entity)
    std::erase_if(entity->mBankItems, [suid](const cItem* item) { return item && item->mSuid == suid; });
}

void removeItemEverywhere(cEntity* entity, const cItem* item) {
  if (!entity) return;
  for (cContainer* items : {&entity->mWornItems, &entity->mBagItems, &entity->mBankItems})
    std::erase(*items, item);
}

// mSlot must hold the new slot before the call. If it went from 5 to 20, the target is the bag:
// the item is erased from the worn list and added to the bag.
void keepInItsContainer(cEntity* entity, cItem* item) {
  if (!entity || !item) return;
  cContainer* target = containerOfSlot(*entity, item->mSlot);
  if (!target) target = &entity->mBankItems;
  for (cContainer* other : {&entity->mWornItems, &entity->mBagItems, &entity->mBankItems})
    if (other != target) std::erase(*other, item);
  // An item already in its target is left where it stands, so a move within one container does not
  // change the list's order.
  if (std::find(target->begin(), target->end(), item) == target->end()) target->push_back(item);
}

void replaceWornItems(cEntity* entity, const std::vector<cItemRecord>& records) {
  if (!entity) return;
  cContainer old;
  // The list is emptied by the swap before anything is deleted, so the entity never shows a freed
  // item among its worn ones.
  old.swap(entity->mWornItems);
  for (cItem* item : old) {
    // A worn item may be on offer too; its pointer has to leave the trade list before the delete,
    // or the offer would point at freed memory.
    std::erase(entity->mTradeItems, item);
    delete item;
  }
  for (const cItemRecord& r : records) {
    const cItem* classRecord = kItemDatabase.findClass(r.classUid);
    if (!classRecord) {
      cThisPlatform::log(kLogWarning, "NOT FOUND!");
      continue;
    }
    if (r.slot < 0 || r.slot > SLOT_WORN_LAST) {
      cThisPlatform::log(kLogWarning, "WEAR: slot %d of suid %d is not a worn slot", r.slot, r.suid);
      continue;
    }
    // The count is fixed at 1 here, whatever count the record carries.
    cItem* item = kItemDatabase.createItem(classRecord, r.suid, r.slot, 1, r.prefix1, r.prefix2, r.product,
                                           r.useable, r.objectType, r.durability);
    if (!item) {
      cThisPlatform::log(kLogWarning, "NOT DUPLICABLE!");
      continue;
    }
    item->mOwner = entity;
    entity->mWornItems.push_back(item);
  }
}

void releaseItems(cEntity* entity) {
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
  // Deleting waits until all four lists are empty, because the loop above reads mOwner through
  // pointers that may occur in two lists, such as bag and trade.
  for (cItem* item : owned) delete item;
}
