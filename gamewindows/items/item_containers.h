// The item containers of an entity as a model apart from the windows: worn 0-12, bag 13-36, bank 37-164 and
// the trade offer, held in the entity's own lists (scene/actors/entity.h). Instances are made into them,
// looked up by slot and by suid, moved and removed here; the windows show what they hold. A null entity
// holds nothing.
#pragma once

#include <cstdint>

class cEntity;
class cItem;
struct cItemRecord;

// A new instance of the record's class, owned by the entity, in the container of the record's slot; a
// record of an unknown class or of a slot no container holds is logged and gives null.
cItem* addItemToCharacter(cEntity* entity, const cItemRecord& record);
// The first worn item in the slot, else the first bag item there.
cItem* findItemBySlot(const cEntity* entity, int32_t slot);
// The first worn, bag or bank item of the suid.
cItem* findItemBySuid(const cEntity* entity, int32_t suid);
cItem* findTradeItemBySuid(const cEntity* entity, int32_t suid);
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
// When an entity goes: frees each instance it owns once and empties its four containers.
void releaseItems(cEntity* entity);
