// What an entity asks of the layers above the scene: its status icons come from the game windows' skill
// table, the windows it carries belong to the user interface, and the game windows dress it in its worn
// items, know its weapon and free its items. The program (app/) installs the hooks with its globals; without
// one an entity shows no status icons, is not dressed and leaves its items to whoever made them.
#pragma once

class cEntity;
class cItem;
class cModel;
class cWindow;

struct cEntityHooks {
  // The icon window of a status effect of that skill on an entity of that type code; null when it shows none.
  cWindow* (*makeStatusIcon)(int typeCode, int skillId) = nullptr;
  // Deletes a window the entity owns (a status icon).
  void (*deleteWindow)(cWindow* window) = nullptr;
  // Takes the entity's own window out of the user interface.
  void (*removeWindow)(cWindow* window) = nullptr;
  // The per-frame dressing of an entity whose dress is pending, right after its update.
  void (*dress)(cEntity* entity) = nullptr;
  // The model of the entity's worn weapon, or null.
  cModel* (*wornWeaponModel)(const cEntity* entity) = nullptr;
  // Frees the item instances the entity owns and empties its containers.
  void (*releaseItems)(cEntity* entity) = nullptr;
};

extern cEntityHooks kEntityHooks;
