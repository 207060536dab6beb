// The offline viewer's frame on the sample zone at 1024 x 768 on the GL device: the viewer flies a fixed
// square over the zone (the arrow keys held in turn) and every frame runs as the main loop runs it: the
// viewer's and the scene's update, the texture uploads, the preparation, present and clear, the scene's
// passes and the user interface. BM_OfflineViewerFrame waits for the GPU (Mesa's software renderer) to
// finish each frame; its counters give the median and worst frame and where the time goes (mean
// milliseconds of each part). Goal: median <= 16 ms. BM_OfflineViewerPacedFrame runs the frames 16 ms apart,
// as the clock's frame tick does, and waits for the GPU only where a window's Present does, for the frame
// before (the swap copies it): work_ratio is the main thread's median frame work, that wait included,
// against the 16 ms interval. Goal: <= 0.25. Every repetition starts afresh and draws the same frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "core/timer.h"
#include "game/modules/module_offline.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "offline_scene.h"
#include "platform/d3d9/test_control.h"
#include "scene/render/scene_manager.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"

namespace {

// Up, right, down, left: each held for a side of the square.
constexpr int kPathKeys[] = {0xC8, 0xCD, 0xD0, 0xCB};
constexpr int kSideFrames = 150;
constexpr int kWarmFrames = 400;
constexpr auto kFrameInterval = std::chrono::milliseconds(16);

// Where a frame waits for the GPU: after its own end, or where a window's Present waits for the one before.
enum class eGpuWait { kAfterFrame, kAtPresent };

// The offline scene with the viewer's module active on zone 0.
class cOfflineViewer {
 public:
  cOfflineViewer() {
    if (!ready()) return;
    kModuleOffline.activate(0);
    // The light maps and textures stream in, one upload a frame.
    for (int i = 0; i < kWarmFrames; ++i) frame(i);
  }

  struct cTimes {
    double update, prepare, present, passes, ui, gpu, total;
  };

  // One frame of the path, timed by its parts (gpu: the wait for it, wherever it falls).
  cTimes frame(int index, eGpuWait wait = eGpuWait::kAfterFrame) {
    std::fill(std::begin(kInputManager.mKeys), std::end(kInputManager.mKeys), 0);
    kInputManager.mKeys[kPathKeys[(index / kSideFrames) % 4]] = 0x80;
    kTimer.mNow += 16;
    ++kTimer.mFrameCount;
    const Clock::time_point start = Clock::now();
    kModuleOffline.update(kTimer.mNow);
    kSceneManager.update();
    kTextureManager.update();
    const Clock::time_point updated = Clock::now();
    kUIManager.mergeNewWindows();
    kSceneManager.prepare();
    const Clock::time_point prepared = Clock::now();
    if (wait == eGpuWait::kAtPresent) mScene.finish();
    const Clock::time_point waited = Clock::now();
    kGraphicsHardware.prepare();
    const Clock::time_point presented = Clock::now();
    kSceneManager.render();
    const Clock::time_point rendered = Clock::now();
    kUIManager.render();
    const Clock::time_point drawn = Clock::now();
    kGraphicsHardware.endScene();
    if (wait == eGpuWait::kAfterFrame) mScene.finish();
    const Clock::time_point done = Clock::now();
    const double gpu = wait == eGpuWait::kAtPresent ? msBetween(prepared, waited) : msBetween(drawn, done);
    return {msBetween(start, updated),      msBetween(updated, prepared), msBetween(waited, presented),
            msBetween(presented, rendered), msBetween(rendered, drawn),   gpu,
            msBetween(start, done)};
  }

  bool ready() const { return mScene.ready(); }

 private:
  cOfflineScene mScene{"offline", 0, 0};
};

void BM_OfflineViewerFrame(benchmark::State& state) {
  cOfflineViewer viewer;
  if (!viewer.ready()) return state.SkipWithError("no OpenGL device");
  std::vector<double> totals;
  cOfflineViewer::cTimes sum{};
  int index = 0;
  const uint64_t draws = d3d9DrawCalls(kGraphicsHardware.mDevice);
  for (auto _ : state) {
    const cOfflineViewer::cTimes t = viewer.frame(index++);
    state.SetIterationTime(t.total / 1000.0);
    totals.push_back(t.total);
    sum = {sum.update + t.update, sum.prepare + t.prepare, sum.present + t.present, sum.passes + t.passes,
           sum.ui + t.ui,         sum.gpu + t.gpu,         sum.total + t.total};
  }
  std::sort(totals.begin(), totals.end());
  const double n = static_cast<double>(totals.size());
  state.counters["median_ms"] = totals[totals.size() / 2];
  state.counters["worst_ms"] = totals.back();
  state.counters["update_ms"] = sum.update / n;
  state.counters["prepare_ms"] = sum.prepare / n;
  state.counters["present_clear_ms"] = sum.present / n;
  state.counters["passes_ms"] = sum.passes / n;
  state.counters["ui_ms"] = sum.ui / n;
  state.counters["gpu_wait_ms"] = sum.gpu / n;
  state.counters["roots"] = static_cast<double>(kSceneManager.mRoots.size());
  state.counters["draws"] = static_cast<double>(d3d9DrawCalls(kGraphicsHardware.mDevice) - draws) / n;
}
// Four sides of the square, 600 frames.
BENCHMARK(BM_OfflineViewerFrame)->Iterations(4 * kSideFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OfflineViewerPacedFrame(benchmark::State& state) {
  cOfflineViewer viewer;
  if (!viewer.ready()) return state.SkipWithError("no OpenGL device");
  std::vector<double> works, waits;
  int index = 0;
  Clock::time_point tick = Clock::now();
  for (auto _ : state) {
    const cOfflineViewer::cTimes t = viewer.frame(index++, eGpuWait::kAtPresent);
    state.SetIterationTime(t.total / 1000.0);
    works.push_back(t.total);
    waits.push_back(t.gpu);
    // The main loop spins until the clock's next frame tick; a frame that overran starts the next at once.
    tick += kFrameInterval;
    if (tick > Clock::now())
      std::this_thread::sleep_until(tick);
    else
      tick = Clock::now();
  }
  std::sort(works.begin(), works.end());
  std::sort(waits.begin(), waits.end());
  const double interval = std::chrono::duration<double, std::milli>(kFrameInterval).count();
  state.counters["work_median_ms"] = works[works.size() / 2];
  state.counters["work_ratio"] = works[works.size() / 2] / interval;
  state.counters["present_wait_ms"] = waits[waits.size() / 2];
}
BENCHMARK(BM_OfflineViewerPacedFrame)
    ->Iterations(4 * kSideFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
