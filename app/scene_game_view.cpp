// What the scene reads of the game object.
#include "scene/game_view.h"

#include "app/globals.h"
#include "game/game.h"
#include "game/game_module.h"
#include "scene/actors/entity.h"

namespace {

// The index is signed, so a negative zone is ruled out before the cast. The upper bound is the
// size of the times table: while that is empty, no zone is valid.
bool validZone() {
  return kGame.mCurrentZone >= 0 && static_cast<size_t>(kGame.mCurrentZone) < kGame.mZoneTimesOfDay.size();
}

cEntity* player() { return kGame.mPlayer; }

cModel* playerBody() { return kGame.mPlayer ? kGame.mPlayer->mBodyModel : nullptr; }

// On false, minutes keeps the caller's value, so the result must be tested before it is used.
bool zoneTimeOfDay(float& minutes) {
  if (!validZone()) return false;
  minutes = kGame.mZoneTimesOfDay[static_cast<size_t>(kGame.mCurrentZone)];
  return true;
}

// Checked against the texture table's own size, since validZone() measures the times table; a zone
// outside it gives an empty name.
std::wstring zoneSkyTexture() {
  const auto zone = static_cast<size_t>(kGame.mCurrentZone);
  if (kGame.mCurrentZone < 0 || zone >= kGame.mZoneSkyTextures.size()) return {};
  return kGame.mZoneSkyTextures[zone];
}

int currentZone() { return kGame.mCurrentZone; }

int zoneFileNumber() { return kGame.getZoneFileNumber(kGame.mCurrentZone); }

std::wstring zoneGroupName() { return kGame.getZoneGroupName(kGame.mCurrentZone); }

bool inGameLoop() { return kGame.mCurrentModule && kGame.mCurrentModule->mName == "gameloop"; }

bool isInGroup(const cEntity* entity) { return kGame.isInGroup(entity); }

const std::vector<cEntity*>& groupMembers() { return kGame.mGroupMembers; }

cEntity* groupLeader() { return kGame.mGroupLeader; }

cModel* targetModel() { return kGame.mTargetModel; }

// The three floats of a class box become x, y and z. A code outside 0 to kClassCount - 1 returns
// false and leaves halfExtents untouched.
bool classBounds(int typeCode, cVector3& halfExtents) {
  if (typeCode < 0 || typeCode >= cGame::kClassCount) return false;
  const float* box = kGame.mClassBoxes[typeCode];
  halfExtents = {box[0], box[1], box[2]};
  return true;
}

// The game's own deselection: its highlight, portrait and an open shop go with it.
void clearTargetIfModel(const cModel* model) {
  // The null test matters: with nothing targeted, a null model would otherwise equal mTargetModel.
  if (model && kGame.mTargetModel == model) kGame.clearTarget(kGame.targetEntity());
  // Tested again after clearTarget, so the pointer is gone on return even if that call left it
  // set.
  if (model && kGame.mTargetModel == model) kGame.mTargetModel = nullptr;
}

}  // namespace

// The view holds plain function pointers that read kGame when called, so it stores no game state
// and need not be rebuilt when the zone, player or target changes.
cSceneGameView installedSceneGameView() {
  cSceneGameView view;
  view.player = player;
  view.playerBody = playerBody;
  view.zoneTimeOfDay = zoneTimeOfDay;
  view.zoneSkyTexture = zoneSkyTexture;
  view.currentZone = currentZone;
  view.zoneFileNumber = zoneFileNumber;
  view.zoneGroupName = zoneGroupName;
  view.inGameLoop = inGameLoop;
  view.isInGroup = isInGroup;
  view.groupMembers = groupMembers;
  view.groupLeader = groupLeader;
  view.targetModel = targetModel;
  view.classBounds = classBounds;
  view.clearTargetIfModel = clearTargetIfModel;
  return view;
}
