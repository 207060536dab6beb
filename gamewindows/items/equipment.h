// Characters dressed from the item database: an item's model worn on the body or held on a bone, the class
// record's values on a new entity, and what the character sheet asks of the bag.
#pragma once

#include <cstdint>

class cEntity;
class cItem;

// The item's model (loaded once) merges into the body when it is skinned, or is held on the bone of the
// item's slot.
void dressEntity(cEntity* entity, cItem* item);
void holdRigidItem(cEntity* entity, const cItem* item);
// Copies shadow type, effect type, animation model key and detail text from a class record.
void applyClassRecord(cEntity* entity, const cItem* classRecord);
// An item of that class uid lies in bag slot 13 or 14.
bool hasItemInFirstBagCells(const cEntity& entity, int32_t classUid);
