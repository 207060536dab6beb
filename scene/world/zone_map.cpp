#include "scene/world/zone_map.h"

#include <cstddef>

namespace {

// Half away from zero.
long roundHalfAway(float v) { return static_cast<long>(v < 0.0f ? v - 0.5f : v + 0.5f); }

}  // namespace

float cZoneMap::getHeight(float x, float z) const {
  if (mHeights.empty()) return 0.0f;
  const long index = roundHalfAway(z * 2.0f / 3.0f) * kSize + roundHalfAway(x * 2.0f / 3.0f) + 0x200400;
  if (index < 0 || index >= static_cast<long>(mHeights.size())) return mHeights.back();
  return mHeights[static_cast<size_t>(index)];
}

bool cZoneMap::cellOf(float x, float z, int& column, int& row) {
  const long c = roundHalfAway(x * 2.0f / 3.0f + 1024.0f);
  const long r = roundHalfAway(z * 2.0f / 3.0f + 1024.0f);
  if (c < 0 || r < 0 || c >= kSize || r >= kSize) return false;
  column = static_cast<int>(c);
  row = static_cast<int>(r);
  return true;
}

float cZoneMap::getTerrainHeight(float x, float z) const {
  const long index =
      roundHalfAway(x * 2.0f / 3.0f + 1024.0f) + roundHalfAway(z * 2.0f / 3.0f + 1024.0f) * kSize;
  if (index < 0 || index >= static_cast<long>(mHeights.size())) return 0.0f;
  return mHeights[static_cast<size_t>(index)];
}
