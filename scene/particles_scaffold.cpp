// Scaffold: particle systems are not built yet; the step does nothing and the library reads and holds no
// template, so no particle node is made.
#include <cstdio>

#include "core/scaffold_trace.h"
#include "scene/particles.h"

void stepParticleSystems(float dt) {
  char entry[64];
  std::snprintf(entry, sizeof entry, "stepParticleSystems(%g)", dt);
  cScaffoldTrace::call(entry);
}

bool cParticleSystemLibrary::load(const std::string& fileName) {
  return cScaffoldTrace::call("cParticleSystemLibrary::load(" + fileName + ")");
}

cParticleSystem__base* cParticleSystemLibrary::createSystem(const std::string& name) {
  cScaffoldTrace::call("cParticleSystemLibrary::createSystem(" + name + ")");
  return nullptr;
}

cSG_ParticleSystem* cSG_ParticleSystem::create(cParticleSystem__base*, bool) {
  cScaffoldTrace::call("cSG_ParticleSystem::create");
  return nullptr;
}
