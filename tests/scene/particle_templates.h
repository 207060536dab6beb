// Plain templates under the names the entities ask for (shadows, auras, highlights, clip effects), so their
// particle nodes are made without the sample data set.
#pragma once

#include <initializer_list>

#include "scene/particles/particle_library.h"

inline void holdParticleTemplates(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    cParticleSystemTemplate made;
    made.mMaxParticles = 8;
    made.mParticleCount = -1;
    made.mPositionGenerator = {"box", "0 0 0"};
    kParticleSystemLibrary.mTemplates.insert_or_assign(name, made);
  }
}
