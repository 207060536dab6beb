// Particle systems in the scene: the live list of particle-system nodes and its step.
#pragma once

#include <vector>

class cSG_ParticleSystem;

// The live list: every particle-system node of the scene.
extern std::vector<cSG_ParticleSystem*> kParticleSystems;

// One particle step over the live list; dt in seconds.
void stepParticleSystems(float dt);
