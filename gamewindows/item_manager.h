// The item database (class and prefix records) and the item windows.
#pragma once

class cEntity;
class cModel;

class cItemManager {
 public:
  // Reads "data\classes.dat" and "data\prefixes.dat" (engine start; the result is not checked).
  void loadItemDefinitions();
  // The model of the entity's worn weapon (its worn item of slot 11), or null when it wears none.
  cModel* getWornWeaponModel(const cEntity* entity);
};

extern cItemManager kItemManager;
