// The particle-system templates and the effect definitions built from them.
#include "data_kinds.h"
#include "data_set.h"

void addParticleData(cDataSet& data) {
  data.writePlainXml("particle_effects\\systems\\particle_systems.xml",
                     cXmlElement{"ParticleSystems", {}, {}, {}});
  data.writePlainXml("particle_effects\\effects\\effects.xml", cXmlElement{"Effects", {}, {}, {}});
}
