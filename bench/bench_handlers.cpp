// The world handlers under load, on the sample data set (its item database, class models, animations and
// zone 0's walk mask and heights): a burst of 10,000 mixed world commands (moves, places, halts and
// attribute changes) for 200 spawned entities through the dispatcher and the handlers, in one message and
// its tasks; and 200 entities of the sample classes entering the area of interest at once, their class
// models shared.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/timer.h"
#include "game/handlers/command_table.h"
#include "game/handlers/world_handlers.h"
#include "gamewindows/items/item_database.h"
#include "net/network_manager.h"
#include "sample_zone.h"
#include "scene/actors/animation_manager.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "tools/testserver/server_commands.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Both builders derive ids from this count, enterAll() by counting up and burst() by wrapping, so
// every burst command addresses an entity that enterAll() announced: ids 5000 to 5199.
constexpr int kEntities = 200;
constexpr int kBurst = 10000;
constexpr uint32_t kFirstId = 5000;
// enterAll() cycles through these eight, so 200 entities give 25 of each class.
constexpr uint32_t kClasses[] = {3, 2, 300, 301, 302, 303, 304, 305};

class cHandlerScene {
 public:
  // Without a ready zone nothing is loaded and no command table is set, so callers have to check
  // ready() before the first dispatch().
  cHandlerScene() {
    if (!mZone.ready()) return;
    kItemDatabase.loadItemDefinitions();
    kAnimationManager.load();
    kSceneManager.mZoneMap->load(0);
    kNetworkManager.setCommandTable(serverCommands());
    kNetworkManager.mConnected.set();
    kTimer.mFrameReady = 1;
  }
  ~cHandlerScene() {
    removeAll();
    kItemDatabase.releaseModels();
    kAnimationManager.clear();
  }
  bool ready() const { return mZone.ready(); }

  // Joins one enter command per entity into a single buffer, on a grid of 20 columns and 10 rows,
  // 3 units apart. For i = 47 the id is 5047, the class 305, x = 7 * 3 - 30 = -9 and z = 2 * 3 -
  // 15 = -9. The target equals the position.
  static Bytes enterAll() {
    Bytes all;
    for (int i = 0; i < kEntities; ++i) {
      servercmd::cEnterAoi aoi;
      aoi.entity = kFirstId + static_cast<uint32_t>(i);
      aoi.classId = kClasses[i % std::size(kClasses)];
      aoi.x = aoi.targetX = static_cast<float>(i % 20) * 3.0f - 30.0f;
      aoi.z = aoi.targetZ = static_cast<float>(i / 20) * 3.0f - 15.0f;
      aoi.name = "Gezgin";
      append(all, commandOf(aoi));
    }
    return all;
  }
  // Moves, places, halts and attribute changes in turn over the entities.
  static Bytes burst() {
    Bytes all;
    for (int i = 0; i < kBurst; ++i) {
      // The entity count is a multiple of 4, so an entity gets the same kind of command throughout
      // its 50: 5000 only moves, 5001 only places.
      const uint32_t id = kFirstId + static_cast<uint32_t>(i % kEntities);
      // The two periods differ, so an entity's coordinates change between its commands: 5000 gets
      // (-18, -11) at i = 0 and (-3, 5) at i = 200.
      const float x = static_cast<float>(i % 37) - 18.0f, z = static_cast<float>(i % 23) - 11.0f;
      switch (i % 4) {
        case 0: {
          servercmd::cMove move;
          move.entity = id, move.x = x, move.z = z, move.w = 1, move.duration = 1500;
          append(all, commandOf(move));
          break;
        }
        case 1: {
          servercmd::cPosition place;
          place.entity = id, place.x = x, place.z = z, place.w = 1;
          append(all, commandOf(place));
          break;
        }
        case 2: {
          servercmd::cHalt halt;
          halt.entity = id, halt.x = x, halt.z = z, halt.w = 1;
          append(all, commandOf(halt));
          break;
        }
        default: {
          servercmd::cAttributeSet attribute;
          attribute.entity = id, attribute.attribute = ATTR_POWER,
          attribute.base = static_cast<float>(i % 90);
          append(all, commandOf(attribute));
          break;
        }
      }
    }
    return all;
  }
  // Queued tasks run before this returns, so a timed call covers both the dispatching and the work
  // it queued. The caller's buffer is only copied from and can be sent again.
  static void dispatch(const Bytes& commands) {
    cNetMessage message(static_cast<uint32_t>(commands.size()), 0);
    std::memcpy(message.mData, commands.data(), commands.size());
    kNetworkManager.dispatchCommands(message);
    kTaskQueue.runTasks();
  }
  // The swap empties the scene's list first, so the loop walks a local copy and the next spawn
  // starts from zero. Models are removed before the delete because their pointers are read from
  // the entity; the body model is optional.
  static void removeAll() {
    std::vector<cEntity*> entities;
    entities.swap(kSceneManager.mEntities);
    for (cEntity* entity : entities) {
      kSceneManager.removeModel(entity->mRootModel);
      if (entity->mBodyModel) kSceneManager.removeModel(entity->mBodyModel);
      delete entity;
    }
  }

 private:
  static void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }
  // Constructed before the constructor's body and destroyed after the destructor's, so the zone
  // outlasts the entities and models released there.
  cSampleZone mZone;
};

void BM_MixedWorldCommandBurst(benchmark::State& state) {
  cHandlerScene scene;
  if (!scene.ready()) return state.SkipWithError("no GL device");
  cHandlerScene::dispatch(cHandlerScene::enterAll());
  if (kSceneManager.mEntities.size() != kEntities) return state.SkipWithError("the spawns failed");
  const Bytes commands = cHandlerScene::burst();
  // One iteration is the whole burst, hence the multiplication by kBurst in the item counts.
  for (auto _ : state) cHandlerScene::dispatch(commands);
  state.SetItemsProcessed(state.iterations() * kBurst);
  state.counters["commands_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kBurst), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixedWorldCommandBurst)->Unit(benchmark::kMillisecond);

void BM_TwoHundredEnterTheArea(benchmark::State& state) {
  cHandlerScene scene;
  if (!scene.ready()) return state.SkipWithError("no GL device");
  const Bytes commands = cHandlerScene::enterAll();
  // The class models are loaded once, as in play, before the measured entries.
  cHandlerScene::dispatch(commands);
  // The warm-up entities must go, since the check in the loop expects exactly 200 after each
  // dispatch.
  cHandlerScene::removeAll();
  for (auto _ : state) {
    cHandlerScene::dispatch(commands);
    // Counting and removing the entities stays outside the measured time.
    state.PauseTiming();
    if (kSceneManager.mEntities.size() != kEntities) state.SkipWithError("the spawns failed");
    cHandlerScene::removeAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TwoHundredEnterTheArea)->Unit(benchmark::kMillisecond);

}  // namespace
