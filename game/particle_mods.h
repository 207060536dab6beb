// The game object's three particle modifiers (cGame::mParticleMods), which scale every new particle system
// and which the statistics overlay shows; other subsystems read them here.
#pragma once

// Each modifier by what it scales, in the order of cGame::mParticleMods.
enum class eParticleMod { kMaxParticles, kCreationRate, kParticleCount };

// One of cGame::mParticleMods.
float& gameParticleMod(eParticleMod which);
