// Particle systems in the scene: the template library systems are made from, the scene node that carries a
// system, and the live list of particle-system nodes with its step.
#pragma once

#include <string>
#include <vector>

#include "scene/graph/model.h"

class cParticleSystem__base;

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
  // Wraps the system in a node and appends the node to the live list; null when no node is made.
  static cSG_ParticleSystem* create(cParticleSystem__base* system, bool noDistanceCull);
  bool isParticleSystem() const override { return true; }
};

extern cParticleSystemLibrary kParticleSystemLibrary;
// The live list: every particle-system node of the scene.
extern std::vector<cSG_ParticleSystem*> kParticleSystems;

// One particle step over the live list; dt in seconds.
void stepParticleSystems(float dt);
