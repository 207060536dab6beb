// The game object's three particle modifiers (cGame::mParticleMods), which scale every new particle system
// and which the statistics overlay shows; other subsystems read them here.
#pragma once

struct cParticleMods {
  float mMaxParticles = 1.0f;   // × MaxParticles
  float mCreationRate = 1.0f;   // × the interval between births
  float mParticleCount = 1.0f;  // × ParticleCount above 1
};

// cGame::mParticleMods.
cParticleMods& gameParticleMods();
