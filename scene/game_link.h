// What the scene reads of the game object, in one place: the local player, the current zone's registry
// values, the target, the developer switches, the preferences and whether the game loop runs.
#pragma once

#include <string>

#include "core/math.h"

class cEntity;
class cModel;
struct cPreferences;

namespace gamelink {

cEntity* player();
// The player's root and body models, or null.
cModel* playerBody();
cPreferences& prefs();
// The zone registry's time of day of the current zone; false without a valid zone.
bool zoneTimeOfDay(float& minutes);
// The current zone's sky texture; empty without a valid zone.
std::wstring zoneSkyTexture();
// The entered zone's index, -1 before the first zone.
int currentZone();
// The current zone's file number (the NN of its grid, light set and minimap files); -1 without a valid zone.
int zoneFileNumber();
// The current zone's group name (its light-map folder); empty without a valid zone.
std::wstring zoneGroupName();
bool inGameLoop();
// F6: the player's models are left out of the opaque pass; F8: no name tags or floating numbers.
bool hidePlayerModels();
bool hideNameTags();
// The player, or a member of the player's group.
bool isInGroup(const cEntity* entity);
// The body bounds the item database registered for a type code; false outside the class table.
bool classBounds(int typeCode, cVector3& halfExtents);
// The target is dropped when its model is the given one.
void clearTargetIfModel(const cModel* model);

}  // namespace gamelink
