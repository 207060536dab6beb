#include "core/random.h"

#include <atomic>

namespace {

// One generator for the whole program, like the runtime's. Atomic only so that a stray call from a worker
// thread is not undefined behaviour; the sequence belongs to the main thread.
std::atomic<uint32_t> gRandState{1};

}  // namespace

void crtSrand(uint32_t seed) { gRandState.store(seed, std::memory_order_relaxed); }

int crtRand() {
  const uint32_t next = gRandState.load(std::memory_order_relaxed) * 214013u + 2531011u;
  gRandState.store(next, std::memory_order_relaxed);
  return static_cast<int>((next >> 16) & 0x7FFF);
}
