// The particle template and effect definition readers over arbitrary file bytes, and what they read put to
// work: every template made into a system and stepped, every definition launched on two entities (one of
// them missing) and updated until it ends. The first byte chooses the file: even the templates, odd the
// effects (then over a few fixed templates).
#include <cstdint>

#include "fuzz_temp_file.h"
#include "graphics/texture_manager.h"
#include "scene/actors/entity.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"

namespace {

void stepTemplates() {
  for (const auto& [name, t] : kParticleSystemLibrary.mTemplates) {
    cSG_ParticleSystem* node = cSG_ParticleSystem::create(kParticleSystemLibrary.createSystem(name), false);
    for (float dt : {0.0f, 0.05f, 0.08f, 0.5f}) stepParticleSystems(dt);
    if (node && kParticleSystems.contains(node)) delete node;
  }
}

void runEffects() {
  cParticleSystemTemplate spark;
  spark.mMaxParticles = 8;
  spark.mParticleCount = 4;
  spark.mStartLifeRange = {0.1f, 0.1f};
  spark.mPositionGenerator = {"sphere", "0 1"};
  for (const char* name : {"spark", "Heal", "aura", "level_up", "kan", "psystem_attached_tex"})
    kParticleSystemLibrary.mTemplates.emplace(name, spark);
  cEntity* target = new cEntity;
  target->mId = 7;
  target->mBodyModel = new cModel;
  kSceneManager.mEntities.push_back(target);
  int32_t id = 0;
  for (const auto& [name, definition] : kEffectManager.mDefinitions) {
    cEffectSystem* effect = kEffectManager.createEffect(name, ++id);
    if (effect) effect->launch(cEffectLaunchParams::between(nullptr, target));
  }
  for (int step = 0; step < 20 && kEffectManager.getLiveCount() > 0; ++step) {
    kEffectManager.update(0.05f);
    stepParticleSystems(0.05f);
  }
  kEffectManager.clear();
  kSceneManager.mEntities.clear();
  delete target;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cFuzzTempFile file(".xml");
  if (size == 0 || !file.write(data + 1, size - 1)) return 0;
  kParticleSystemLibrary.mTemplates.clear();
  kEffectManager.mDefinitions.clear();
  if (data[0] % 2 == 0) {
    kParticleSystemLibrary.load(file.path());
    stepTemplates();
  } else {
    kEffectManager.load(file.path());
    runEffects();
  }
  while (!kParticleSystems.empty()) delete kParticleSystems.back();
  kTextureManager.forgetTextures();
  return 0;
}
