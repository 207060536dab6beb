// The sample data set's world for the handler fuzz targets: a working folder whose "base" links the set the
// build writes, a recording device, the object and texture packs, particle systems, effects, animations, the
// item database with its class models, the skill table and zone 0's walk and height grids. Entities then
// spawn from their classes, walk the zone's walkable ground, wear and trade items the database knows. What
// the handlers keep between commands (the player's items, a trade, a shop's stock) carries over from one
// input to the next, as in a session.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/pack_archive.h"
#include "core/timer.h"
#include "fuzz_temp_file.h"
#include "game/game.h"
#include "game/handlers/world_handlers.h"
#include "gamewindows/character/skill_window.h"
#include "gamewindows/items/item_database.h"
#include "graphics/graphics_hardware.h"
#include "graphics/render_state_cache.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/recording_device.h"
#include "platform/d3d9/test_control.h"
#include "scene/actors/animation_manager.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/render/scene_manager.h"

class cFuzzSampleWorld {
 public:
  // The class ids of the sample set: a male and a female character, the wolf and the shop keeper.
  static constexpr uint32_t kHumanClass = 3, kOtherPlayerClass = 2, kWolfClass = 300, kShopkeeperClass = 301;

  cFuzzSampleWorld() {
    const std::filesystem::path sample = std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base";
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(sample, ignored))
      std::filesystem::create_symlink(entry.path(), std::filesystem::path("base") / entry.path().filename(),
                                      ignored);
    d3d9TestControl().backend = eD3D9Backend::kRecording;
    mDevice = createRecordingDevice(1024, 768);
    kGraphicsHardware.mDevice = mDevice;
    if (mDevice) kRenderStateCache.setDefaults(mDevice);
    kPackArchive.openObjects();
    kTextureManager.openPacks();
    kParticleSystemLibrary.load("base\\particle_effects\\systems\\particle_systems.xml");
    kAnimationManager.load();
    kEffectManager.load("base\\particle_effects\\effects\\effects.xml");
    kItemDatabase.loadItemDefinitions();
    kSkillWindow.loadSkills();
    kSceneManager.mZoneMap->load(0);
    mMask = kSceneManager.mZoneMap->mMask;
    mHeights = kSceneManager.mZoneMap->mHeights;
    mZone = kGame.mCurrentZone;
    kSceneManager.mLastUpdateTime = kTimer.mNow;
    reset();
  }
  // At the end of the run the scene's entities and the class models go, before the scene itself does.
  ~cFuzzSampleWorld() {
    kGame.mGroupMembers.clear();
    kGame.mGroupLeader = nullptr;
    kGame.mTargetModel = nullptr;
    for (cEntity* entity : kSceneManager.mEntities) releaseItems(entity);
    kGame.mPlayer = nullptr;
    kSceneManager.clear();
    kItemDatabase.releaseModels();
  }
  cFuzzSampleWorld(const cFuzzSampleWorld&) = delete;
  cFuzzSampleWorld& operator=(const cFuzzSampleWorld&) = delete;

  // The scene back to the standing cast after an input: the entities it spawned go, the cast is made again
  // where an input took one away (the player, id 1; a wolf, 2; a shop keeper, 3; another player to trade
  // with, 4), the treasure boxes go, and zone 0's grids return when a zone change read another zone's.
  void reset() {
    // The world entry writes its own id over the player's: the player stays the cast's first.
    if (kGame.mPlayer) kGame.mPlayer->mId = 1;
    std::vector<cEntity*> leaving;
    for (cEntity* entity : kSceneManager.mEntities) {
      const bool cast = entity == kGame.mPlayer || (entity->mId >= 2 && entity->mId <= 4 &&
                                                    kSceneManager.findEntity(entity->mId) == entity);
      if (!cast) leaving.push_back(entity);
    }
    for (cEntity* entity : leaving) {
      releaseItems(entity);
      kGame.forgetEntity(entity);
      kSceneManager.removeEntity(entity);
      delete entity;
    }
    constexpr uint32_t kCast[4] = {kHumanClass, kWolfClass, kShopkeeperClass, kOtherPlayerClass};
    for (uint32_t id = 1; id <= 4; ++id) {
      if (kSceneManager.findEntity(id)) continue;
      cEntity* entity = spawnClassEntity(kCast[id - 1], id, "");
      if (!entity) continue;
      entity->mMoveStart = entity->mMoveTarget = entity->mPosition = {2.0f * id, 0.0f, 2.0f, 1.0f};
      entity->mFlags = id == 1 ? 0x81 : 0x82;
      entity->setBaseAttribute(ATTR_ENERGY, 100.0f);
    }
    for (const cTreasureBox& box : kTreasureBoxes) {
      kSceneManager.removeModel(box.mNode);
      delete box.mNode;
    }
    kTreasureBoxes.clear();
    kGame.mPlayer = kSceneManager.findEntity(1);
    kGame.mOwnServerId = 1;
    if (kGame.mCurrentZone != mZone) {
      kGame.mCurrentZone = mZone;
      kSceneManager.mZoneMap->mMask = mMask;
      kSceneManager.mZoneMap->mHeights = mHeights;
    }
  }

 private:
  // The items an entity holds, freed before the entity goes: the player owns every item of its containers
  // (an offered item is also in the bag), another entity its worn ones; a shop's bag holds the database's
  // class records, which stay.
  static void releaseItems(cEntity* entity) {
    std::set<cItem*> owned(entity->mWornItems.begin(), entity->mWornItems.end());
    if (entity == kGame.mPlayer)
      for (const auto* items : {&entity->mBagItems, &entity->mBankItems, &entity->mTradeItems})
        owned.insert(items->begin(), items->end());
    for (cItem* item : owned) delete item;
    for (auto* items : {&entity->mWornItems, &entity->mBagItems, &entity->mBankItems, &entity->mTradeItems})
      items->clear();
  }

  cFuzzWorkingFolder mFolder;  // first: the loads below read the client's paths inside it
  IDirect3DDevice9* mDevice = nullptr;
  std::vector<uint8_t> mMask;
  std::vector<float> mHeights;
  int mZone = -1;
};
