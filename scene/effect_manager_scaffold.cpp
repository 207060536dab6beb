// Scaffold: effects are not built yet; no definition is read, the step does nothing and there is never a live
// effect.
#include "scene/effect_manager.h"

#include <cstdio>

#include "core/scaffold_trace.h"

void cEffectManager::update(float dt) {
  char entry[64];
  std::snprintf(entry, sizeof entry, "cEffectManager::update(%g)", dt);
  cScaffoldTrace::call(entry);
}

bool cEffectManager::load(const std::string& fileName) {
  return cScaffoldTrace::call("cEffectManager::load(" + fileName + ")");
}

void cEffectManager::clear() { cScaffoldTrace::call("cEffectManager::clear"); }
void cEffectManager::finishEffectsOn(const cModel*) {}
