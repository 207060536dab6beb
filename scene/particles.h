// Particle systems in the scene: the node that wraps a particle system as a scene-graph node, the live list
// of those nodes and its step, and the template library systems are made from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/graph/model.h"

class cParticleSystem;
class cEffectSystem;

class cSG_ParticleSystem : public cModel {
 public:
  // Null for a null system; else a new node owning the system, appended to kParticleSystems. The caller
  // adds it to the scene or hangs it under a model.
  static cSG_ParticleSystem* create(cParticleSystem* system, bool noDistanceCull);
  // Leaves kParticleSystems, lets the entity that owns it forget it, and deletes the system.
  ~cSG_ParticleSystem() override;

  void renderHilite(int) override {}
  bool isParticleSystem() const override { return true; }
  // Both ends of the emitter's start colour range.
  void setStartColour(float r, float g, float b, float a);

  cParticleSystem* mSystem;
  uint8_t mNoDistanceCull = 0;
  uint8_t mAlive = 1;
  // A kept node is only marked not alive when its system finishes; whoever keeps it deletes it.
  uint8_t mKeep = 0;
  cEffectSystem* mEffect = nullptr;

 private:
  explicit cSG_ParticleSystem(cParticleSystem* system);
};

// The live list: every particle-system node of the scene.
extern std::vector<cSG_ParticleSystem*> kParticleSystems;

// One particle step over the live list; dt in seconds.
void stepParticleSystems(float dt);

class cParticleSystemLibrary {
 public:
  // A new system of the named template (names are case-sensitive), or null.
  cParticleSystem* createSystem(const std::string& name);
};

extern cParticleSystemLibrary kParticleSystemLibrary;
