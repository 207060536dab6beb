// Costs of the core helpers on hot paths: the array sort of the render tables against std::sort, the name
// CRC of every lookup key, and the task queue that carries every received command.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/platform.h"
#include "core/sort.h"
#include "core/timer.h"

namespace {

// The fixed seed gives the same keys for a given count on every call, so both sorts below work on
// identical input.
std::vector<float> randomKeys(size_t count) {
  std::mt19937 random(1);
  std::uniform_real_distribution<float> distance(0.0f, 500.0f);
  std::vector<float> keys(count);
  for (float& key : keys) key = distance(random);
  return keys;
}

// Compares instead of returning the difference, which as an int would turn 0.25 into 0 and make
// unequal keys look equal.
int compareFloats(const void* a, const void* b) {
  const float x = *static_cast<const float*>(a), y = *static_cast<const float*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

void BM_SortArray(benchmark::State& state) {
  const std::vector<float> keys = randomKeys(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // Sorting is in place, so each pass needs a fresh unsorted copy; its cost is timed here and in
    // BM_StdSort alike.
    std::vector<float> work = keys;
    sortArray(work.data(), work.size(), sizeof(float), compareFloats);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortArray)->Arg(64)->Arg(1024)->Arg(16384);

void BM_StdSort(benchmark::State& state) {
  const std::vector<float> keys = randomKeys(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<float> work = keys;
    std::sort(work.begin(), work.end());
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdSort)->Arg(64)->Arg(1024)->Arg(16384);

void BM_StringCrc(benchmark::State& state) {
  const char* name = "particle_systems_fire_torch_small";
  for (auto _ : state) benchmark::DoNotOptimize(cThisPlatform::stringCrc(name));
}
BENCHMARK(BM_StringCrc);

// Leaves the payload bytes unread, so the time measured is the queue's own and not a handler's.
void ignoreTask(const uint8_t* payload, uint32_t, uint32_t) { benchmark::DoNotOptimize(payload); }

void BM_TaskQueue(benchmark::State& state) {
  cTaskQueue queue;
  std::vector<uint8_t> body(static_cast<size_t>(state.range(0)), 7);
  for (auto _ : state) {
    // The argument is the payload size in bytes. One iteration queues 64 tasks before a single
    // drain, hence the factor of 64 in the item count: 1,000 iterations report 64,000 tasks.
    for (int i = 0; i < 64; ++i) queue.addTask(ignoreTask, body.data(), static_cast<uint32_t>(body.size()));
    queue.drain();
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_TaskQueue)->Arg(16)->Arg(1024);

}  // namespace
