// Scaffold: effects are not built yet; the step does nothing.
#include "scene/effect_manager.h"

#include <cstdio>

#include "core/scaffold_trace.h"

void cEffectManager::update(float dt) {
  char entry[64];
  std::snprintf(entry, sizeof entry, "cEffectManager::update(%g)", dt);
  cScaffoldTrace::call(entry);
}
