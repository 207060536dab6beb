// Downward probes per second on the sample zone's walk mesh (Eminönü, about 9,000 triangles): the probe ray
// of cPhysics cast from above at points spread over the zone, as the walk-grid tool and the ground clicks do.
// Goal: 1,000,000 probes a second.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/sample_zone.h"
#include "core/platform.h"

namespace {

void BM_DownwardProbe(benchmark::State& state) {
  cSampleZone zone;
  if (!zone.ready()) return state.SkipWithError("no OpenGL device");
  cThisPlatform::setLogMirror([](uint32_t, const wchar_t*) {});
  kGame.enterZone(0);
  if (!kPhysics.mWalkMesh) return state.SkipWithError("no walk mesh");
  // Points on a lattice over the ground and a little beyond, off the walk mesh's edges.
  std::vector<cVector3> points;
  for (float z = -150.13f; z < 260.0f; z += 3.71f)
    for (float x = -260.29f; x < 260.0f; x += 3.37f) points.push_back({x, 2500.0f, z});
  size_t next = 0, hits = 0;
  cVector3 position{}, normal{};
  for (auto _ : state) {
    kPhysics.setRay(points[next], {0.0f, 1.0f, 0.0f});
    hits += kPhysics.castRay(position, normal);
    if (++next == points.size()) next = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  cThisPlatform::setLogMirror(nullptr);
}
BENCHMARK(BM_DownwardProbe);

}  // namespace
