// Scaffold: effects are not built yet; the step does nothing and there is never a live effect.
#include "scene/effect_manager.h"

#include <cstdio>

#include "core/scaffold_trace.h"

void cEffectManager::update(float dt) {
  char entry[64];
  std::snprintf(entry, sizeof entry, "cEffectManager::update(%g)", dt);
  cScaffoldTrace::call(entry);
}

void cEffectManager::clear() { cScaffoldTrace::call("cEffectManager::clear"); }
void cEffectManager::finishEffectsOn(const cModel*) {}
