// Scaffold: particle systems are not built yet; the step does nothing.
#include "scene/particles.h"

#include <cstdio>

#include "core/scaffold_trace.h"

void stepParticleSystems(float dt) {
  char entry[64];
  std::snprintf(entry, sizeof entry, "stepParticleSystems(%g)", dt);
  cScaffoldTrace::call(entry);
}
