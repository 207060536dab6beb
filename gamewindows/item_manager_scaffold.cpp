// Scaffold: the item database is not built yet; the load reads nothing and nobody wears anything.
#include "gamewindows/item_manager.h"

#include "core/scaffold_trace.h"

void cItemManager::loadItemDefinitions() { cScaffoldTrace::call("cItemManager::loadItemDefinitions"); }

cModel* cItemManager::getWornWeaponModel(const cEntity*) { return nullptr; }
