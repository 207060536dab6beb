// Particle systems on the GL device at 1024 x 768: 100 systems in view with 10,000 live particles in all
// (camera-facing, spinning, additive), stepped and their quads built each frame, then also drawn, timed as
// CPU time; and the whole frame of the scene benchmark's 2,000 boxes with those systems drawn among them,
// waited for, in real time.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "box_scene.h"
#include "core/timer.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/particles/particle_system.h"

namespace {

using namespace boxscene;

constexpr int kSystems = 100;
constexpr int kParticlesEach = 100;
constexpr float kStep = 0.016f;

// The systems, placed in view once the scene is there; each keeps 100 particles alive (one born every
// 10 ms, each living 1 s).
bool placeSystems() {
  static const bool placed = [] {
    if (!scene().mReady) return false;
    cParticleSystemTemplate t;
    t.mMaxParticles = kParticlesEach;
    t.mParticleCount = -1;
    t.mCreationRate = {0.01f, 0.01f};
    t.mStartLifeRange = {1.0f, 1.0f};
    t.mStartSizeRange = {0.3f, 0.6f};
    t.mStartSpinRange = {0.0f, 6.28f};
    t.mStartColorRange = {{1.0f, 0.6f, 0.2f, 1.0f}, {1.0f, 0.9f, 0.5f, 1.0f}};
    t.mNoSpin = false;
    t.mPositionGenerator = {"sphere", "0 0.5"};
    t.mVelocityGenerator = {"box", "1 1 1 0 2 0"};
    t.mStep.mColourStep = {{0, 0, 0, -1}, {0, 0, 0, -1}};
    t.mStep.mSpinStep = {-2.0f, 2.0f};
    kParticleSystemLibrary.mTemplates.emplace("bench", t);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> depth(20.0f, 200.0f), across(-0.4f, 0.4f);
    for (int i = 0; i < kSystems; ++i) {
      cSG_ParticleSystem* node =
          cSG_ParticleSystem::create(kParticleSystemLibrary.createSystem("bench"), false);
      node->mSystem->mRender.mTexture = scene().mTexture;
      const float d = depth(random);
      node->setPosition(across(random) * d, across(random) * d * 0.5f, -d);
      kSceneManager.addModel(node);
    }
    // Into the steady state: every system full, and every node visible (there is no player to be far from).
    for (int i = 0; i < 80; ++i) {
      kTimer.mNow += 16;
      stepParticleSystems(kStep);
    }
    kSceneManager.prepare();
    return true;
  }();
  return placed;
}

int liveParticles() { return particleStatistics().particles; }

// One particle step of every system, then each system's quads built: the device is out of reach for the
// timing (its render states are still set), so this is the processor's own work.
void BM_ParticleStepAndQuadsBuilt(benchmark::State& state) {
  if (!placeSystems()) return state.SkipWithError("no GL device");
  IDirect3DDevice9* device = kGraphicsHardware.mDevice;
  kGraphicsHardware.mDevice = nullptr;
  for (auto _ : state) {
    kTimer.mNow += 16;
    stepParticleSystems(kStep);
    for (cSG_ParticleSystem* node : kParticleSystems) node->render(0);
  }
  kGraphicsHardware.mDevice = device;
  state.counters["particles"] = static_cast<double>(particleStatistics().visibleParticles);
}
BENCHMARK(BM_ParticleStepAndQuadsBuilt)->Unit(benchmark::kMillisecond);

// The same with the quads drawn from memory on the GL device. On Mesa's software renderer the draw includes
// the vertex shading of every quad, on the processor.
void BM_ParticleStepAndQuads(benchmark::State& state) {
  if (!placeSystems()) return state.SkipWithError("no GL device");
  uint64_t draws = 0;
  for (auto _ : state) {
    state.PauseTiming();
    kGraphicsHardware.prepare();
    kTimer.mNow += 16;
    state.ResumeTiming();
    stepParticleSystems(kStep);
    const uint64_t before = d3d9DrawCalls(kGraphicsHardware.mDevice);
    for (cSG_ParticleSystem* node : kParticleSystems) node->render(0);
    state.PauseTiming();
    draws += d3d9DrawCalls(kGraphicsHardware.mDevice) - before;
    kGraphicsHardware.endScene();
    scene().finish();
    state.ResumeTiming();
  }
  state.counters["systems"] = static_cast<double>(particleStatistics().visibleSystems);
  state.counters["particles"] = static_cast<double>(particleStatistics().visibleParticles);
  state.counters["draws"] = static_cast<double>(draws) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParticleStepAndQuads)->Unit(benchmark::kMillisecond);

// The step alone.
void BM_ParticleStep(benchmark::State& state) {
  if (!placeSystems()) return state.SkipWithError("no GL device");
  for (auto _ : state) {
    kTimer.mNow += 16;
    stepParticleSystems(kStep);
  }
  state.counters["particles"] = static_cast<double>(liveParticles());
}
BENCHMARK(BM_ParticleStep)->Unit(benchmark::kMillisecond);

// The whole frame as the main loop runs it, the particle step, present and the GPU's work included.
void BM_SceneFrameWithParticles(benchmark::State& state) {
  if (!placeSystems()) return state.SkipWithError("no GL device");
  for (auto _ : state) {
    ++kTimer.mFrameCount;
    kTimer.mNow += 16;
    stepParticleSystems(kStep);
    scene().frame();
  }
  state.counters["particles"] = static_cast<double>(liveParticles());
  state.counters["visible_particles"] = static_cast<double>(particleStatistics().visibleParticles);
}
BENCHMARK(BM_SceneFrameWithParticles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
