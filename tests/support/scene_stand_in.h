// The game as the tests of the scene and the user interface stand it in: the state the scene reads through
// its view of the game (the player, the zone's registry values, the group, the target, the game loop), kept
// here and answered through the view, in a program that links no game. The reset of such a program empties it
// and installs it (tests/support/tested_globals.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/client_state.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "scene/render/scene_manager.h"

struct cSceneStandIn {
  cEntity* player = nullptr;
  int currentZone = -1;
  // The current zone's registry values; without a time of day the zone is not valid.
  std::optional<float> zoneTimeOfDay;
  std::wstring zoneSkyTexture;
  int zoneFileNumber = -1;
  std::wstring zoneGroupName;
  bool inGameLoop = false;
  std::vector<cEntity*> groupMembers;
  cEntity* groupLeader = nullptr;
  cModel* targetModel = nullptr;

  // The developer switches are the client's plain state, which the game flips.
  static uint8_t& debugSwitch(eDebugSwitch which) {
    return kClientState.mDebugSwitches[static_cast<int>(which)];
  }

  static cSceneStandIn& instance() {
    static cSceneStandIn sInstance;
    return sInstance;
  }

  // Before a reset: a player the scene made goes with the scene (one the test set up keeps its models).
  static void forgetScenePlayer() {
    const std::vector<cEntity*>& entities = kSceneManager.mEntities;
    if (std::find(entities.begin(), entities.end(), instance().player) != entities.end())
      instance().player = nullptr;
  }

  // Empty, and the scene's view answers from it.
  static void install() {
    instance() = {};
    kSceneGameView = {};
    kSceneGameView.player = [] { return instance().player; };
    kSceneGameView.playerBody = [] { return instance().player ? instance().player->mBodyModel : nullptr; };
    kSceneGameView.zoneTimeOfDay = [](float& minutes) {
      if (!instance().zoneTimeOfDay) return false;
      minutes = *instance().zoneTimeOfDay;
      return true;
    };
    kSceneGameView.zoneSkyTexture = [] { return instance().zoneSkyTexture; };
    kSceneGameView.currentZone = [] { return instance().currentZone; };
    kSceneGameView.zoneFileNumber = [] { return instance().zoneFileNumber; };
    kSceneGameView.zoneGroupName = [] { return instance().zoneGroupName; };
    kSceneGameView.inGameLoop = [] { return instance().inGameLoop; };
    // The player, or a member of the player's group, as the game counts them.
    kSceneGameView.isInGroup = [](const cEntity* entity) {
      const cSceneStandIn& game = instance();
      if (!entity || game.groupMembers.empty()) return false;
      if (entity == game.player) return true;
      for (const cEntity* member : game.groupMembers)
        if (member == entity) return true;
      return false;
    };
    kSceneGameView.groupMembers = []() -> const std::vector<cEntity*>& { return instance().groupMembers; };
    kSceneGameView.groupLeader = [] { return instance().groupLeader; };
    kSceneGameView.targetModel = [] { return instance().targetModel; };
    kSceneGameView.clearTargetIfModel = [](const cModel* model) {
      if (model && instance().targetModel == model) instance().targetModel = nullptr;
    };
  }
};

// The stand-in of the running test program.
inline cSceneStandIn& sceneGame() { return cSceneStandIn::instance(); }
