// A fixture for the world handlers: the item windows' test bed (user interface, fonts, log, the commands
// sent) over the sample data set (objects, textures, animations, particle systems and effects, the item
// database with its NPC and monster classes, the skill table), the sample zone's walk mask and height grid,
// the game's menus built, and the local player spawned from its class with the server id 1001. Bodies come
// from the test server's builders and go through the dispatcher, then the task queue.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/pack_archive.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/handlers/command_table.h"
#include "game/handlers/world_handlers.h"
#include "game/modules/module_gameloop.h"
#include "game/modules/module_startup.h"
#include "gamewindows/character/skill_window.h"
#include "graphics/texture_manager.h"
#include "net/network_manager.h"
#include "scene/actors/animation_manager.h"
#include "scene/graph/model.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/render/scene_manager.h"
#include "tests/gamewindows/items_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/sent_commands.h"
#include "tools/testserver/server_commands.h"

namespace world_test {

inline constexpr uint32_t kPlayerId = 1001;
inline constexpr uint32_t kHumanClass = 3;  // a male character
inline constexpr uint32_t kShopkeeperClass = 301;
inline constexpr uint32_t kWolfClass = 300;

class WorldTest : public cItemsTest {
 protected:
  void SetUp() override {
    cItemsTest::SetUp();
    // A folder of its own, not a link: the copies below must not land in the sample data set.
    std::filesystem::create_directories(mDir.path() / "base/data");
    ASSERT_TRUE(linkSampleData(mDir.path(), "zone00.bin"));
    const std::filesystem::path sample = std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base";
    for (const char* name : {"animation.dat", "skills.dat"})
      std::filesystem::copy_file(sample / "data" / name, mDir.path() / "base/data" / name,
                                 std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(kPackArchive.openObjects());
    kTextureManager.openPacks();
    ASSERT_TRUE(kParticleSystemLibrary.load("base\\particle_effects\\systems\\particle_systems.xml"));
    ASSERT_EQ(kAnimationManager.load(), 1);
    ASSERT_TRUE(kEffectManager.load("base\\particle_effects\\effects\\effects.xml"));
    loadSampleDatabase();
    kSkillWindow.loadSkills();
    kGame.registerZones();
    ASSERT_EQ(kSceneManager.mZoneMap->load(0), 1);
    kNetworkManager.setCommandTable(serverCommands());
    kGame.mMenus.build();
    kModuleStartup.buildMessageDialog();
    kSceneManager.mLastUpdateTime = kTimer.mNow;

    mPlayer = spawnClassEntity(kHumanClass, kPlayerId, "Deniz");
    ASSERT_NE(mPlayer, nullptr);
    mPlayer->mFlags = 1 | 0x80;
    mPlayer->setBaseAttribute(ATTR_LEVEL, 10.0f);
    mPlayer->setBaseAttribute(ATTR_ENERGY, 100.0f);
    kGame.mPlayer = mPlayer;
    kGame.mOwnServerId = kPlayerId;
  }
  void TearDown() override {
    kGame.mGroupMembers.clear();
    kGame.mGroupLeader = nullptr;
    kGame.mTargetModel = nullptr;
    kTreasureBoxes.clear();
    kModuleGameLoop.mMoveTo = nullptr;
    kModuleGameLoop.mStartSkyTransition = nullptr;
    kModuleGameLoop.mTreasureBoxRemoved = nullptr;
    // The player's models leave the scene before it is emptied; the items fixture deletes the player.
    if (mPlayer) {
      kSceneManager.removeEntity(mPlayer);
      kSceneManager.removeModel(mPlayer->mRootModel);
      if (mPlayer->mBodyModel) kSceneManager.removeModel(mPlayer->mBodyModel);
    }
    kGame.mPlayer = nullptr;
    kSceneManager.clear();
    kTaskQueue.mTasks.clear();
    kAnimationManager.clear();
    kPackArchive.clear();
    cItemsTest::TearDown();
  }

  // The commands back to back in one message through the dispatcher, then their tasks.
  static void dispatch(const Bytes& commands) { receiveCommands(commands); }
  template <class... T>
  static void send(const T&... commands) {
    Bytes all;
    (append(all, commandOf(commands)), ...);
    dispatch(all);
  }
  static void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

  // An entity entering the area of interest at (x, z) with its kind flags, as the server spawns one.
  cEntity* enter(uint32_t id, uint32_t classId, float x, float z, int32_t flags, const std::string& name) {
    servercmd::cEnterAoi aoi;
    aoi.entity = id, aoi.classId = classId, aoi.x = aoi.targetX = x, aoi.z = aoi.targetZ = z;
    aoi.w = aoi.targetW = 1.0f, aoi.name = name;
    servercmd::cSetFlags f;
    f.entity = id, f.flags = static_cast<uint32_t>(flags);
    send(aoi, f);
    cEntity* entity = kSceneManager.findEntity(id);
    // Alive, as the server's attributes would make it.
    if (entity) entity->setBaseAttribute(ATTR_ENERGY, 100.0f);
    return entity;
  }
};

}  // namespace world_test
