// The game loop's whole frame on the sample zone at 1024 x 768 on the GL device: the player on the grid's
// middle, fifty clickable entities walking back and forth around it (their dots on the minimap; they carry
// no meshes, so the scene part is the zone's), a chat line arriving every fifth frame, the cursor over the
// world (picking every frame), the head-up display drawn. The same frames are then run without the game
// loop's update and without the user interface: the scene's frame alone. Counters: the median frame of each,
// and hud_share, what the game loop's logic and its display add to the scene frame (goal: <= 0.15). Each
// frame waits for the GPU (Mesa's software renderer) by reading the back buffer back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "core/timer.h"
#include "game/game.h"
#include "game/modules/module_gameloop.h"
#include "gamewindows/chat/chat.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "offline_scene.h"
#include "scene/actors/entity.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"
#include "scene/world/zone_map.h"
#include "ui/ui_manager.h"

namespace {

constexpr int kWalkers = 50;
constexpr int kWarmFrames = 300;
constexpr int kMeasuredFrames = 300;

// The offline scene with the game loop active on zone 0: the player, fifty walkers round it, a day sky.
class cGameLoopScene {
 public:
  cGameLoopScene() {
    if (!ready()) return;
    kParticleSystemLibrary.load("base\\particle_effects\\systems\\particle_systems.xml");
    kGame.mMenus.build();
    kGame.enterZone(0);
    placePlayer();
    kGame.mCurrentModule = &kModuleGameLoop;
    kModuleGameLoop.activate(0);
    cSkyState day;
    day.mFogStart = 500.0f;
    day.mViewDistance = 600.0f;
    day.mGlowStrength = 150;
    day.mLightSetStrength = 77;
    kModuleGameLoop.startSkyTransition(day, 0);
    kSceneManager.mCamera.mOrientation = cQuaternion::fromYawPitch(0.6f, 0.45f);
    kSceneManager.mCamera.mFollowDistance = 30.0f;
    for (int i = 0; i < kWalkers; ++i) {
      auto* walker = new cEntity;
      walker->mFlags = 0x80 | (i % 3 == 0 ? 0x8000 : 0);
      walker->mId = 7000 + static_cast<uint32_t>(i);
      walker->mBaseAttributes[ATTR_ENERGY] = 50;
      kSceneManager.mEntities.push_back(walker);
      mWalkers.push_back(walker);
      walk(*walker, i, 0);
    }
    kUIManager.mMouseX = 512;
    kUIManager.mMouseY = 500;
    for (int i = 0; i < kWarmFrames; ++i) frame(i, true);
  }

  ~cGameLoopScene() {
    kGame.mPlayer = nullptr;
    std::erase_if(kSceneManager.mEntities, [](cEntity*) { return true; });
    for (cEntity* walker : mWalkers) delete walker;
    delete mPlayer;
  }

  // One frame as the main loop runs it; without the display, the game loop's update and the user interface
  // are left out. Milliseconds, the GPU's work included.
  double frame(int index, bool display) {
    kTimer.mNow += 16;
    ++kTimer.mFrameCount;
    for (size_t i = 0; i < mWalkers.size(); ++i)
      if (mWalkers[i]->mMoveElapsed >= mWalkers[i]->mMoveDuration)
        walk(*mWalkers[i], static_cast<int>(i), index);
    if (display && index % 5 == 0)
      kChat.addMessage("Satıcı: taze simit, sıcak simit! " + std::to_string(index), CHAT_SAY);
    const Clock::time_point start = Clock::now();
    if (display) kModuleGameLoop.update(kTimer.mNow);
    kSceneManager.update();
    stepParticleSystems(0.016f);
    kTextureManager.update();
    kUIManager.mergeNewWindows();
    kSceneManager.prepare();
    kGraphicsHardware.prepare();
    kSceneManager.render();
    if (display) kUIManager.render();
    kGraphicsHardware.endScene();
    mScene.finish();
    return msBetween(start, Clock::now());
  }

  bool ready() const { return mScene.ready(); }

 private:
  void placePlayer() {
    const cZoneMap& map = *kSceneManager.mZoneMap;
    int best = 0;
    for (int radius = 0; radius < 600 && !best; ++radius)
      for (int dz = -radius; dz <= radius && !best; ++dz)
        for (int dx = -radius; dx <= radius && !best; ++dx) {
          const int index = (1024 + dz) * cZoneMap::kSize + 1024 + dx;
          if (map.mMask[static_cast<size_t>(index)] == cZoneMap::kWalkable) best = index;
        }
    mX = static_cast<float>(best % cZoneMap::kSize - 1024) * 1.5f;
    mZ = static_cast<float>(best / cZoneMap::kSize - 1024) * 1.5f;
    mPlayer = new cEntity;
    mPlayer->mPosition = {mX, map.getHeight(mX, mZ), mZ, 1};
    mPlayer->mBaseAttributes[ATTR_ENERGY] = 100;
    mPlayer->mBaseAttributes[ATTR_LEVEL] = 5;
    kSceneManager.mEntities.push_back(mPlayer);
    kGame.mPlayer = mPlayer;
  }

  // Walker i goes between two points on a ring round the player, 20 to 120 units out, for two seconds.
  void walk(cEntity& entity, int i, int leg) {
    const float angle = static_cast<float>(i) * 0.7f + static_cast<float>(leg % 2) * 0.5f;
    const float radius = 20.0f + static_cast<float>(i % 10) * 10.0f;
    const cVector4 from = entity.mPosition;
    const cVector4 to{mX + radius * std::cos(angle), mPlayer->mPosition.b, mZ + radius * std::sin(angle), 1};
    entity.mMoveStart = from;
    entity.mMoveTarget = to;
    entity.mWayPoints = {{from.a, from.b, from.c, 0.0f}, {to.a, to.b, to.c, 2000.0f}};
    entity.mMoveDuration = 2000;
    entity.mMoveElapsed = 0;
  }

  cOfflineScene mScene{"gameloop", 1000, 60};
  cEntity* mPlayer = nullptr;
  std::vector<cEntity*> mWalkers;
  float mX = 0.0f, mZ = 0.0f;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_GameLoopFrame(benchmark::State& state) {
  cGameLoopScene scene;
  if (!scene.ready()) return state.SkipWithError("no OpenGL device");
  std::vector<double> withDisplay, sceneOnly;
  int index = kWarmFrames;
  for (auto _ : state) {
    // The two kinds of frame in turn, so both see the same walkers, textures and machine load.
    const double with = scene.frame(index++, true);
    const double without = scene.frame(index++, false);
    state.SetIterationTime(with / 1000.0);
    withDisplay.push_back(with);
    sceneOnly.push_back(without);
  }
  const double a = median(withDisplay), b = median(sceneOnly);
  state.counters["median_ms"] = a;
  state.counters["scene_only_median_ms"] = b;
  state.counters["hud_share"] = (a - b) / b;
  state.counters["entities"] = static_cast<double>(kSceneManager.mEntities.size());
}
BENCHMARK(BM_GameLoopFrame)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
