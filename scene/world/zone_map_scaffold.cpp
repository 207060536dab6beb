// Scaffold: the zone files and the light set are not read yet; no grid loads and the light set is white.
#include "scene/world/zone_map.h"
#include "core/scaffold_trace.h"

int cZoneMap::load() {
  cScaffoldTrace::call("cZoneMap::load");
  return 0;
}

cVector3 cLightSet::getSmoothedLight(const cVector3&) const { return {1.0f, 1.0f, 1.0f}; }
