// The item database (class and prefix records) and the item windows; it also dresses characters in their
// worn items.
#pragma once

class cEntity;
class cModel;

class cItemManager {
 public:
  // Reads "data\classes.dat" and "data\prefixes.dat" (engine start; the result is not checked).
  void loadItemDefinitions();
  // The body model of the entity's class rebuilt on a fresh skeleton, keeping the clip that plays.
  void applyBodyModel(cEntity* entity);
  // The worn items dressed, the empty body slots filled with the class's default pieces.
  void applyEquipment(cEntity* entity);
  // The visual effects of the worn weapon's prefixes started on the entity.
  void applyWeaponPrefixEffects(cEntity* entity);
  // The per-frame dressing of a character whose dress is pending: body model, equipment, weapon effects.
  void dressCharacter(cEntity* entity);
  // The model of the entity's worn weapon (its worn item of slot 11), or null when it wears none.
  cModel* getWornWeaponModel(const cEntity* entity);
};

extern cItemManager kItemManager;
