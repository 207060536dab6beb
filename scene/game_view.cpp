// The scene's reads of the game, through the view the program installs.
#include "scene/game_view.h"

namespace game_view {

namespace {

// Returned by groupMembers() when the view has no function for it. That read hands out a
// reference, so the empty list needs static storage; a vector made inside the function would be
// gone before the caller read it.
const std::vector<cEntity*> kNoMembers;

}  // namespace

// The function pointer is tested at each call, so a view installed or changed later takes effect
// at the next read.
cEntity* player() { return kSceneGameView.player ? kSceneGameView.player() : nullptr; }

cModel* playerBody() { return kSceneGameView.playerBody ? kSceneGameView.playerBody() : nullptr; }

// When no function is installed, minutes stays unwritten, so its value counts after a true result
// and not before.
bool zoneTimeOfDay(float& minutes) {
  return kSceneGameView.zoneTimeOfDay ? kSceneGameView.zoneTimeOfDay(minutes) : false;
}

std::wstring zoneSkyTexture() {
  return kSceneGameView.zoneSkyTexture ? kSceneGameView.zoneSkyTexture() : std::wstring();
}

int currentZone() { return kSceneGameView.currentZone ? kSceneGameView.currentZone() : -1; }

int zoneFileNumber() { return kSceneGameView.zoneFileNumber ? kSceneGameView.zoneFileNumber() : -1; }

std::wstring zoneGroupName() {
  return kSceneGameView.zoneGroupName ? kSceneGameView.zoneGroupName() : std::wstring();
}

bool inGameLoop() { return kSceneGameView.inGameLoop ? kSceneGameView.inGameLoop() : false; }

bool isInGroup(const cEntity* entity) {
  return kSceneGameView.isInGroup ? kSceneGameView.isInGroup(entity) : false;
}

const std::vector<cEntity*>& groupMembers() {
  return kSceneGameView.groupMembers ? kSceneGameView.groupMembers() : kNoMembers;
}

cEntity* groupLeader() { return kSceneGameView.groupLeader ? kSceneGameView.groupLeader() : nullptr; }

cModel* targetModel() { return kSceneGameView.targetModel ? kSceneGameView.targetModel() : nullptr; }

// As with zoneTimeOfDay(), a missing function leaves halfExtents as the caller had it.
bool classBounds(int typeCode, cVector3& halfExtents) {
  return kSceneGameView.classBounds ? kSceneGameView.classBounds(typeCode, halfExtents) : false;
}

void clearTargetIfModel(const cModel* model) {
  if (kSceneGameView.clearTargetIfModel) kSceneGameView.clearTargetIfModel(model);
}

}  // namespace game_view
