// Entering the sample zone, Eminönü, through cGame::enterZone with the data already in the file cache: its
// three game packs into the scene (with the walk and camera meshes into ODE), the grids, the light set, the
// region grids and the light maps near the camera loaded at once, on the OpenGL device. Goal: 1 s.
#include <benchmark/benchmark.h>

#include "bench/sample_zone.h"
#include "core/platform.h"
#include "graphics/texture_manager.h"

namespace {

void BM_EnterSampleZone(benchmark::State& state) {
  cSampleZone zone;
  if (!zone.ready()) return state.SkipWithError("no OpenGL device");
  cThisPlatform::setLogMirror([](uint32_t, const wchar_t*) {});
  kGame.enterZone(0);  // warms the file cache
  for (auto _ : state) {
    // Every entry reads its light maps from the packs again, as after any other zone.
    state.PauseTiming();
    kTextureManager.forgetTextures();
    state.ResumeTiming();
    kGame.enterZone(0);
  }
  state.counters["roots"] = static_cast<double>(kSceneManager.mRoots.size());
  cThisPlatform::setLogMirror(nullptr);
}
BENCHMARK(BM_EnterSampleZone)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
