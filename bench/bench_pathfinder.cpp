// A click-to-walk route over the sample zone's walk mask: from the west end of the quay road across the town,
// round its houses, to the hill in the north-east; 300 cells, found and shortened by line of sight as the
// game loop asks for it (a path finder made and destroyed per request). Goal: 2 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/sample_zone.h"
#include "core/platform.h"
#include "scene/world/path_finder.h"

namespace {

void BM_SampleZoneRoute(benchmark::State& state) {
  cSampleZone zone;
  if (!zone.ready()) return state.SkipWithError("no OpenGL device");
  cThisPlatform::setLogMirror([](uint32_t, const wchar_t*) {});
  kGame.enterZone(0);
  const cZoneMap& map = *kSceneManager.mZoneMap;
  std::vector<cPathPoint> path, smoothed;
  int result = 0;
  for (auto _ : state) {
    cPathFinder finder(map.mMask.data(), cZoneMap::kSize, cZoneMap::kSize, 1.5f, 1024.0f);
    result = finder.findPath(-225.0f, -89.0f, 224.0f, 118.0f, path, smoothed);
  }
  if (result != cPathFinder::kFound) state.SkipWithError("no route");
  state.counters["cells"] = static_cast<double>(path.size());
  state.counters["kept points"] = static_cast<double>(smoothed.size());
  cThisPlatform::setLogMirror(nullptr);
}
BENCHMARK(BM_SampleZoneRoute)->Unit(benchmark::kMicrosecond);

}  // namespace
