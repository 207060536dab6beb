// The item containers of an entity as a model apart from the windows: worn 0-12, bag 13-36, bank 37-164 and
// the trade offer, held in the entity's own lists (scene/actors/entity.h). Instances are made into them,
// looked up by slot and by suid, moved and removed here; the windows show what they hold. A trade partner's
// offer and a shop's stock are made here as the windows show them. A null entity holds nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamewindows/items/item.h"

class cEntity;
struct cItemRecord;

// A new instance of the record's class, owned by the entity, in the container of the record's slot; a
// record of an unknown class or of a slot no container holds is logged and gives null.
cItem* addItemToCharacter(cEntity* entity, const cItemRecord& record);
// The first worn item in the slot, else the first bag item there.
cItem* findItemBySlot(const cEntity* entity, int32_t slot);
// The first worn, bag or bank item of the suid.
cItem* findItemBySuid(const cEntity* entity, int32_t suid);
cItem* findTradeItemBySuid(const cEntity* entity, int32_t suid);
// The item enters the entity's trade offer once, its required level and potion icon as its words give them
// (it stays in the bag too).
void addToTrade(cEntity* entity, cItem* item);
// The trade offer emptied: its items, the last offered first (they stay in the bag).
std::vector<cItem*> takeOfferedItems(cEntity* entity);
// A trade partner's offer as instances of their own, one for each record of a known class, in the records'
// order; a record of an unknown class is logged and left out.
std::vector<std::unique_ptr<cItem>> makeOfferedItems(const std::vector<cItemRecord>& records);
// A shop's stock from its trade state, once (a later opening keeps the stock the NPC has): the database's
// class records of the records' known classes in the NPC's bag, which the shop reads and never changes.
void stockShop(cEntity* npc, const std::vector<cItemRecord>& records);
// A shop's stock record (a class record in the NPC's bag) as a customer sees it: a copy with the required
// level and potion icon its product and prefixes give, the record itself left as the database read it.
cItem shownStock(const cItem& stock);
cItem* getWornWeapon(const cEntity* entity);
// The worn and bag items in the slot.
int countItemsInSlot(const cEntity* entity, int32_t slot);
// Every item of the slot goes over to the other container, in its order.
void moveWornToBag(cEntity* entity, int32_t slot);
void moveBagToWorn(cEntity* entity, int32_t slot);
// The item leaves the container; it is not freed.
void removeFromBag(cEntity* entity, int32_t suid);
void removeFromTrade(cEntity* entity, const cItem* item);
void removeFromBank(cEntity* entity, int32_t suid);
// From worn, bag and bank; the trade offer keeps it.
void removeItemEverywhere(cEntity* entity, const cItem* item);
// After a move changed the item's slot: the item lives in the one container its slot names (worn, bag, else
// bank), so no other item of the old slot goes along and no item is ever held twice.
void keepInItsContainer(cEntity* entity, cItem* item);
// The entity's worn items freed (and out of its trade offer) and made anew from the records: one instance of
// each record of a known class in a worn slot, owned by the entity; any other record is logged and left out.
void replaceWornItems(cEntity* entity, const std::vector<cItemRecord>& records);
// When an entity goes: frees each instance it owns once and empties its four containers.
void releaseItems(cEntity* entity);
