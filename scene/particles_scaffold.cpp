// Scaffold: particle systems are not built yet. The library holds every named template as an inert stand-in
// system (no particles, never finished), so the nodes that carry them exist and are placed, kept and deleted
// as the real ones will be; no template has an empty name. The step does nothing.
#include <algorithm>
#include <cstdio>

#include "core/scaffold_trace.h"
#include "scene/actors/entity.h"
#include "scene/particles.h"

class cParticleSystem__base {
 public:
  virtual ~cParticleSystem__base() = default;
};

cSG_ParticleSystem::cSG_ParticleSystem(cParticleSystem__base* system) : cModel(true), mSystem(system) {
  mTransparent = 1;
  mAfterHDR = 1;
  mOcclusionCandidate = 0;
}

cSG_ParticleSystem* cSG_ParticleSystem::create(cParticleSystem__base* system, bool noDistanceCull) {
  if (!system) return nullptr;
  auto* node = new cSG_ParticleSystem(system);
  node->mNoDistanceCull = noDistanceCull ? 1 : 0;
  kParticleSystems.push_back(node);
  return node;
}

cSG_ParticleSystem::~cSG_ParticleSystem() {
  std::erase(kParticleSystems, this);
  if (mOwnerEntity) mOwnerEntity->forgetParticleNode(this);
  delete mSystem;
}

void cSG_ParticleSystem::setStartColour(float r, float g, float b, float a) {
  char entry[96];
  std::snprintf(entry, sizeof entry, "cSG_ParticleSystem::setStartColour(%g, %g, %g, %g)", r, g, b, a);
  cScaffoldTrace::call(entry);
}

cParticleSystem__base* cParticleSystemLibrary::createSystem(const std::string& name) {
  cScaffoldTrace::call("cParticleSystemLibrary::createSystem(" + name + ")");
  return name.empty() ? nullptr : new cParticleSystem__base;
}

void stepParticleSystems(float dt) {
  char entry[64];
  std::snprintf(entry, sizeof entry, "stepParticleSystems(%g)", dt);
  cScaffoldTrace::call(entry);
}

bool cParticleSystemLibrary::load(const std::string& fileName) {
  return cScaffoldTrace::call("cParticleSystemLibrary::load(" + fileName + ")");
}
