// Scaffold: the item database is not built yet; the load reads nothing, no model pack is loaded, nobody wears
// anything, and the dressing of characters does nothing but clear their dressing flag.
#include "gamewindows/item_manager.h"

#include "core/scaffold_trace.h"
#include "gamewindows/items/item.h"
#include "scene/actors/entity.h"

void cItemManager::loadItemDefinitions() { cScaffoldTrace::call("cItemManager::loadItemDefinitions"); }
void cItemManager::applyBodyModel(cEntity*) { cScaffoldTrace::call("cItemManager::applyBodyModel"); }

void cItemManager::applyEquipment(cEntity* entity) {
  cScaffoldTrace::call("cItemManager::applyEquipment");
  if (entity) entity->mDressPending = 0;
}

void cItemManager::applyWeaponPrefixEffects(cEntity*) {
  cScaffoldTrace::call("cItemManager::applyWeaponPrefixEffects");
}

bool cItem::cacheModel() {
  mModelCached = cScaffoldTrace::call("cItem::cacheModel");
  return mModelCached;
}

void cItemManager::dressCharacter(cEntity* entity) {
  applyBodyModel(entity);
  applyEquipment(entity);
  applyWeaponPrefixEffects(entity);
}

cModel* cItemManager::getWornWeaponModel(const cEntity*) { return nullptr; }
