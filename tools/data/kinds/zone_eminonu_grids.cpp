// Zone 0's walk mask and height grid, derived from the walk mesh by the editor's walk-grid rule
// (zonebuilding::addWalkGrids). The probe is worked out here on the layout's own cells rather than by
// casting rays.
#include <cmath>

#include "eminonu_layout.h"
#include "zone_building.h"
#include "zone_eminonu.h"

namespace {

using namespace eminonu;

bool onWalkMesh(double x, double z, float& height) {
  const int i = static_cast<int>(std::floor((x - kWestEdge) / kCell));
  const int j = static_cast<int>(std::floor((z - kQuayEdge) / kCell));
  return walkable(i, j) && groundHeight(static_cast<float>(x), static_cast<float>(z), height);
}

}  // namespace

void addEminonuGrids(cDataSet& data) {
  zonebuilding::addWalkGrids(data, "zone00.bin", "zone00_height.bin", onWalkMesh);
}
