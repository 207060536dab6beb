// Particle systems in the scene: the template library systems are made from, the scene node that carries a
// system, and the live list of particle-system nodes with its step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/graph/model.h"

class cParticleSystem__base;
class cEffectSystem;

// The templates of "base\particle_effects\systems\particle_systems.xml", by name (case-sensitive).
class cParticleSystemLibrary {
 public:
  // Reads the templates of the file; false when it could not be read completely.
  bool load(const std::string& fileName);
  // A new system of the named template; null for a name the library does not hold.
  cParticleSystem__base* createSystem(const std::string& name);
};

// A particle system as a scene-graph node.
class cSG_ParticleSystem : public cModel {
 public:
  // Null for a null system; else a new node owning the system, appended to kParticleSystems. The caller
  // adds it to the scene or hangs it under a model.
  static cSG_ParticleSystem* create(cParticleSystem__base* system, bool noDistanceCull);
  // Leaves kParticleSystems, lets the entity that owns it forget it, and deletes the system.
  ~cSG_ParticleSystem() override;

  void renderHilite(int) override {}
  bool isParticleSystem() const override { return true; }
  // Both ends of the emitter's start colour range.
  void setStartColour(float r, float g, float b, float a);

  cParticleSystem__base* mSystem;
  uint8_t mNoDistanceCull = 0;
  uint8_t mAlive = 1;
  // A kept node is only marked not alive when its system finishes; whoever keeps it deletes it.
  uint8_t mKeep = 0;
  cEffectSystem* mEffect = nullptr;

 private:
  explicit cSG_ParticleSystem(cParticleSystem__base* system);
};

extern cParticleSystemLibrary kParticleSystemLibrary;
// The live list: every particle-system node of the scene.
extern std::vector<cSG_ParticleSystem*> kParticleSystems;

// One particle step over the live list; dt in seconds.
void stepParticleSystems(float dt);
