// Entities of the sample data set's classes (men with swords, women with shields, wolves) walking and running
// on their clips, on the GL device at 1024 x 768, all of them in view. The entity frame is the scene update
// (entity updates, bone transforms) and preparation (skinning, the bodies' normals and vertex upload), in CPU
// time, for 50, 200 and 1,000 entities, with the bodies kept on the update interval of 3 they are built with,
// and as they run once prepared as visible (interval 1); per_entity is its share of one entity. The scene
// frame adds the 2,000 boxes of the scene benchmark to fifty entities and renders the whole frame, waited
// for, in real time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "box_scene.h"
#include "core/pack_archive.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/timer.h"
#include "data_kinds.h"
#include "data_set.h"
#include "gamewindows/items/equipment.h"
#include "gamewindows/items/item.h"
#include "graphics/texture_manager.h"
#include "scene/actors/animation_manager.h"
#include "scene/actors/entity.h"
#include "scene/world/game_pack_loader.h"

namespace {

constexpr int kSceneEntities = 50;
constexpr uint32_t kFrameMs = 16;
constexpr float kWalk = 12.0f;  // the length of each walk, there and back

struct cBenchClass {
  const char* meshId;
  const char* classId;
  int typeCode;
  int clip;  // walking or running
  const wchar_t* held;
  int slot;
};
constexpr cBenchClass kClasses[] = {{"erkek", "3", 3, 5, L"objects\\items\\kilic.adf", SLOT_MAIN_HAND},
                                    {"kadin", "2", 2, 5, L"objects\\items\\kalkan.adf", SLOT_OFF_HAND},
                                    {"kurt", "300", 300, 6, nullptr, 0}};

// A model pack of the item cache, loaded once.
cModel* loadModel(const std::wstring& path) {
  static std::map<std::wstring, cModel*> loaded;
  cModel*& model = loaded[path];
  if (model) return model;
  cGamePackLoadJob* job = cGamePackLoader::startLoad(path, true, false, false);
  job->mEvent.wait();
  cGamePackLoadJob::destroy(job);
  return model = gPackCurrentModel;
}

// The first fifty in ten rows of five in front of the camera, the others behind them in rows as wide as the
// view is at their depth, three units apart.
cVector3 placeOf(int index) {
  if (index < kSceneEntities)
    return {static_cast<float>(index % 5) * 6.0f - 12.0f, -6.0f,
            -40.0f - static_cast<float>(index / 5) * 6.0f};
  index -= kSceneEntities;
  for (int row = 0;; ++row) {
    const float depth = 100.0f + 4.0f * static_cast<float>(row);
    const int across = static_cast<int>(depth / 3.0f);
    if (index < across)
      return {(static_cast<float>(index) - static_cast<float>(across - 1) / 2.0f) * 3.0f, -6.0f, -depth};
    index -= across;
  }
}

// Along z between two points, the way-points of a straight walk at its clip's speed.
void walk(cEntity& entity, float fromZ, float toZ) {
  const cVector4 from = entity.mPosition;
  const float duration = std::fabs(toZ - fromZ) / std::max(entity.mForwardSpeed, 1.0f) * 1000.0f;
  entity.mMoveStart = from;
  entity.mMoveTarget = {from.a, from.b, toZ, 1.0f};
  entity.mWayPoints = {{from.a, from.b, fromZ, 0.0f}, {from.a, from.b, toZ, duration}};
  entity.mMoveDuration = static_cast<uint32_t>(duration);
  entity.mMoveElapsed = 0;
}

// The GL device, the scene, the sample characters and the walkers in view; the boxes on demand.
class cBenchEntities {
 public:
  cBenchEntities() {
    mReady = boxscene::start("zenthara-bench-entities");
    if (!mReady) return;
    {
      cDataSet data(".");
      addAnimationData(data);
      addCharacterData(data);
      data.finish();
    }
    mReady = kPackArchive.openObjects() && kAnimationManager.load() == 1;
    if (!mReady) return;
    kTextureManager.start();
    kGraphicsHardware.mDevice->CreateOffscreenPlainSurface(
        boxscene::kWidth, boxscene::kHeight, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &mCopy, nullptr);
    kSceneManager.mLastUpdateTime = kTimer.mNow = 1000;
  }

  // Walkers are added or taken away (the newest first) until there are count of them.
  void setCount(int count) {
    while (static_cast<int>(mWalkers.size()) < count) {
      const int i = static_cast<int>(mWalkers.size());
      spawn(kClasses[i % 3], i);
    }
    while (static_cast<int>(mWalkers.size()) > count) {
      cEntity* entity = mWalkers.back();
      mWalkers.pop_back();
      kSceneManager.removeEntity(entity);
      delete entity;
    }
  }

  void spawn(const cBenchClass& c, int i) {
    cModel* model = loadModel(L"objects\\characters\\" + toWide(c.meshId) + L".adf");
    for (int k = 0; k < 3; ++k) kGame.mClassBoxes[c.typeCode][k] = 2.0f;
    cItem record;
    record.mShadowType = "none";
    record.mModelVariantId = cThisPlatform::stringCrc((std::string(c.meshId) + c.classId).c_str());
    const cVector3 at = placeOf(i);
    cEntity* entity = kSceneManager.createEntity(model->mChildren[0], model, at, c.meshId, c.typeCode);
    applyClassRecord(entity, &record);
    cModel* body = entity->mBodyModel;
    body->regenerateHardwareBuffers(false);
    body->uploadBuffers(0);
    body->requestTextures(kTextureLoadNow, false);
    kSceneManager.addModel(entity->mRootModel);
    kSceneManager.addModel(body);
    if (c.held) {
      cItem item;
      item.mSuitableSlot = c.slot;
      item.mModel = loadModel(c.held);
      item.mModel->requestTextures(kTextureLoadNow, false);
      dressEntity(entity, &item);
    }
    entity->setAnimation(c.clip);
    entity->mLastUpdate = kSceneManager.mLastUpdateTime;
    walk(*entity, at.z, at.z - kWalk);
    mWalkers.push_back(entity);
  }

  // The next frame's clock; walkers at the end of their walk turn back.
  void nextFrame(int interval) {
    kTimer.mNow += kFrameMs;
    ++kTimer.mFrameCount;
    for (cEntity* entity : mWalkers) {
      if (interval > 0) entity->mBodyModel->mUpdateInterval = interval;
      if (entity->mMoveElapsed >= entity->mMoveDuration)
        walk(*entity, entity->mMoveTarget.c, entity->mMoveStart.c);
    }
  }

  void addBoxes() {
    if (mBoxes) return;
    mBoxes = true;
    boxscene::addBoxes(boxscene::checkerTexture());
  }

  bool mReady = false;
  bool mBoxes = false;
  std::vector<cEntity*> mWalkers;
  IDirect3DSurface9* mCopy = nullptr;
};

cBenchEntities& bench() {
  static cBenchEntities made;
  return made;
}

// Interval 3: the bodies stay on their interval of 3 (bones and skin every third frame); interval 0: as the
// scene runs them, every frame once they were prepared as visible.
void BM_EntityFrame(benchmark::State& state) {
  if (!bench().mReady) return state.SkipWithError("no GL device or sample characters");
  const int interval = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  bench().setCount(count);
  for (int i = 0; i < 30; ++i) {
    bench().nextFrame(interval);
    kSceneManager.update();
    kSceneManager.prepare();
  }
  for (auto _ : state) {
    bench().nextFrame(interval);
    kSceneManager.update();
    kSceneManager.prepare();
  }
  state.counters["entities"] = count;
  state.counters["per_entity"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["visible_bodies"] =
      static_cast<double>(std::count_if(bench().mWalkers.begin(), bench().mWalkers.end(),
                                        [](const cEntity* e) { return e->mBodyModel->mVisible; }));
}
BENCHMARK(BM_EntityFrame)
    ->ArgsProduct({{3, 0}, {50, 200, 1000}})
    ->ArgNames({"interval", "entities"})
    ->Unit(benchmark::kMillisecond);

// The scene benchmark's 2,000 boxes with fifty walkers: the whole frame, present and GPU included; the
// counters split it into the scene update, preparation, render submission and the wait for the GPU.
void BM_EntitySceneFrame(benchmark::State& state) {
  if (!bench().mReady) return state.SkipWithError("no GL device or sample characters");
  bench().setCount(kSceneEntities);
  bench().addBoxes();
  kSceneManager.mHdrEnabled = state.range(0) != 0;
  IDirect3DDevice9* device = kGraphicsHardware.mDevice;
  uint64_t draws = 0, frames = 0;
  double phases[4] = {};
  using cClock = std::chrono::steady_clock;
  const auto since = [](cClock::time_point& mark) {
    const cClock::time_point now = cClock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
    return ms;
  };
  for (auto _ : state) {
    bench().nextFrame(0);
    cClock::time_point mark = cClock::now();
    kSceneManager.update();
    phases[0] += since(mark);
    kSceneManager.prepare();
    phases[1] += since(mark);
    kGraphicsHardware.prepare();
    const uint64_t before = d3d9DrawCalls(device);
    kSceneManager.render();
    draws += d3d9DrawCalls(device) - before;
    kGraphicsHardware.endScene();
    phases[2] += since(mark);
    boxscene::finish(bench().mCopy);
    phases[3] += since(mark);
    ++frames;
  }
  const double n = frames ? static_cast<double>(frames) : 1.0;
  state.counters["draws"] = static_cast<double>(draws) / n;
  state.counters["update_ms"] = phases[0] / n;
  state.counters["prepare_ms"] = phases[1] / n;
  state.counters["render_ms"] = phases[2] / n;
  state.counters["gpu_wait_ms"] = phases[3] / n;
}
BENCHMARK(BM_EntitySceneFrame)->Arg(0)->Arg(1)->ArgName("hdr")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
