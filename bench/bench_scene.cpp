// The scene's frame on the GL device at 1024 x 768: 2,000 textured boxes, 500 of them in view, prepared
// (camera, visibility, tables, sorting, occlusion) and rendered through the passes, with and without the glow
// chain. Preparation and render submission are timed as CPU time apart; the whole frame, waited for, in real
// time. The counters give the visible models, the draw calls and the visible batches of a frame.
#include <benchmark/benchmark.h>

#include "box_scene.h"
#include "core/timer.h"
#include "graphics/render_state_cache.h"

namespace {

using boxscene::cBenchScene;
using boxscene::scene;

void prepareFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    ++kTimer.mFrameCount;
    kSceneManager.prepare();
  }
}

void BM_ScenePrepare(benchmark::State& state) {
  if (!scene().mReady) return state.SkipWithError("no GL device");
  kSceneManager.mVisibilityChecksOff = state.range(0) == 0;
  prepareFrames(40);
  for (auto _ : state) {
    ++kTimer.mFrameCount;
    kSceneManager.prepare();
  }
  state.counters["visible"] = static_cast<double>(kSceneManager.mOpaqueTable.size());
  kSceneManager.mVisibilityChecksOff = 0;
}
BENCHMARK(BM_ScenePrepare)->Arg(1)->ArgName("culling")->Unit(benchmark::kMillisecond);

// Render submission alone: the passes' calls into the layer, the GPU waited for outside the timing.
void BM_SceneRender(benchmark::State& state) {
  if (!scene().mReady) return state.SkipWithError("no GL device");
  kSceneManager.mHdrEnabled = state.range(0) != 0;
  prepareFrames(40);
  IDirect3DDevice9* device = kGraphicsHardware.mDevice;
  uint64_t draws = 0;
  size_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    kGraphicsHardware.prepare();
    const uint64_t before = d3d9DrawCalls(device);
    state.ResumeTiming();
    kSceneManager.render();
    state.PauseTiming();
    draws += d3d9DrawCalls(device) - before;
    ++frames;
    kGraphicsHardware.endScene();
    scene().finish();
    state.ResumeTiming();
  }
  const double perFrame = frames ? static_cast<double>(draws) / static_cast<double>(frames) : 0.0;
  const double batches = static_cast<double>(cBenchScene::visibleBatches());
  state.counters["draws"] = perFrame;
  state.counters["visible_batches"] = batches;
  state.counters["draws_per_batch"] = batches > 0 ? perFrame / batches : 0.0;
}
BENCHMARK(BM_SceneRender)->Arg(0)->Arg(1)->ArgName("hdr")->Unit(benchmark::kMillisecond);

// The whole frame as the main loop runs it, present and the GPU's work included.
void BM_SceneFrame(benchmark::State& state) {
  if (!scene().mReady) return state.SkipWithError("no GL device");
  kSceneManager.mHdrEnabled = state.range(0) != 0;
  for (auto _ : state) {
    ++kTimer.mFrameCount;
    scene().frame();
  }
}
BENCHMARK(BM_SceneFrame)->Arg(0)->Arg(1)->ArgName("hdr")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
