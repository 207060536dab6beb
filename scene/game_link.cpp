/*
 * Answers questions about the running game from kGame, the preferences and the debug switches,
 * keeping no state of its own. Zone queries start from the current zone index, which may lie
 * outside the per-zone lists. Apart from clearTargetIfModel, which drops a target, the functions
 * only read or hand out what the game holds.
 */
#include "scene/game_link.h"

#include "game/debug_switches.h"
#include "game/game.h"
#include "game/game_module.h"
#include "game/preferences.h"
#include "scene/actors/entity.h"

namespace gamelink {

namespace {

bool validZone() {
  return kGame.mCurrentZone >= 0 && static_cast<size_t>(kGame.mCurrentZone) < kGame.mZoneTimesOfDay.size();
}

}  // namespace

cEntity* player() { return kGame.mPlayer; }

cModel* playerBody() { return kGame.mPlayer ? kGame.mPlayer->mBodyModel : nullptr; }

cPreferences& prefs() { return gamePrefs(); }

bool zoneTimeOfDay(float& minutes) {
  // On false the caller's minutes are left untouched.
  if (!validZone()) return false;
  minutes = kGame.mZoneTimesOfDay[static_cast<size_t>(kGame.mCurrentZone)];
  return true;
}

std::wstring zoneSkyTexture() {
  const auto zone = static_cast<size_t>(kGame.mCurrentZone);
  // Checked against the texture list's own size, which validZone does not cover.
  if (kGame.mCurrentZone < 0 || zone >= kGame.mZoneSkyTextures.size()) return {};
  return kGame.mZoneSkyTextures[zone];
}

int currentZone() { return kGame.mCurrentZone; }

int zoneFileNumber() { return kGame.getZoneFileNumber(kGame.mCurrentZone); }

std::wstring zoneGroupName() { return kGame.getZoneGroupName(kGame.mCurrentZone); }

bool inGameLoop() { return kGame.mCurrentModule && kGame.mCurrentModule->mName == "gameloop"; }

bool hidePlayerModels() { return debugSwitchOn(eDebugSwitch::kF6); }
bool hideNameTags() { return debugSwitchOn(eDebugSwitch::kF8); }

bool isInGroup(const cEntity* entity) { return kGame.isInGroup(entity); }

bool classBounds(int typeCode, cVector3& halfExtents) {
  // An unknown type code leaves halfExtents unchanged, so buildBodyModel keeps the default box it
  // passed in.
  if (typeCode < 0 || typeCode >= cGame::kClassCount) return false;
  const float* box = kGame.mClassBoxes[typeCode];
  halfExtents = {box[0], box[1], box[2]};
  return true;
}

void clearTargetIfModel(const cModel* model) {
  if (model && kGame.mTargetModel == model) kGame.mTargetModel = nullptr;
}

}  // namespace gamelink
