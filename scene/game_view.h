// What the scene reads of the game object, in one place: the local player, the current zone's registry
// values, the target, the group and whether the game loop runs. The program (app/scene_game_view.cpp)
// defines them; the preferences and the developer switches are the client's plain state.
#pragma once

#include <string>
#include <vector>

#include "core/math.h"

class cEntity;
class cModel;

namespace game_view {

cEntity* player();
// The player's root and body models, or null.
cModel* playerBody();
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
// The player, or a member of the player's group.
bool isInGroup(const cEntity* entity);
// The player's group (the player not among them) and its leader, or null.
const std::vector<cEntity*>& groupMembers();
cEntity* groupLeader();
// The body model of the selected target, or null.
cModel* targetModel();
// The body bounds the item database registered for a type code; false outside the class table.
bool classBounds(int typeCode, cVector3& halfExtents);
// The target is dropped when its model is the given one.
void clearTargetIfModel(const cModel* model);

}  // namespace game_view

// The program's answers to the reads above. Without them the scene sees no game: no player, no zone, no
// group and no target.
struct cSceneGameView {
  cEntity* (*player)() = nullptr;
  cModel* (*playerBody)() = nullptr;
  bool (*zoneTimeOfDay)(float& minutes) = nullptr;
  std::wstring (*zoneSkyTexture)() = nullptr;
  int (*currentZone)() = nullptr;
  int (*zoneFileNumber)() = nullptr;
  std::wstring (*zoneGroupName)() = nullptr;
  bool (*inGameLoop)() = nullptr;
  bool (*isInGroup)(const cEntity* entity) = nullptr;
  const std::vector<cEntity*>& (*groupMembers)() = nullptr;
  cEntity* (*groupLeader)() = nullptr;
  cModel* (*targetModel)() = nullptr;
  bool (*classBounds)(int typeCode, cVector3& halfExtents) = nullptr;
  void (*clearTargetIfModel)(const cModel* model) = nullptr;
};

extern cSceneGameView kSceneGameView;
