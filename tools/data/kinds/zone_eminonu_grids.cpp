// Zone 0's walk mask and height grid, derived from the walk mesh by the editor's walk-grid rule: four
// downward probes per cell, at (round(c * 1.5), r * 1.5), (round((c + 0.5) * 1.5), r * 1.5), the same x with
// z = round(r + 0.5) * 1.5, and (round(c * 1.5), round(r + 0.5) * 1.5); a cell is walkable when all four
// land on the walk mesh, at the last one's height. The probe is worked out here on the layout's own cells
// rather than by casting rays.
#include <cmath>
#include <cstring>
#include <vector>

#include "data_set.h"
#include "eminonu_layout.h"
#include "zone_eminonu.h"

namespace {

using namespace eminonu;

constexpr int kGrid = 2048;

// Half away from zero, as the editor rounds.
double rounded(double v) { return v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

bool onWalkMesh(double x, double z, float& height) {
  const int i = static_cast<int>(std::floor((x - kWestEdge) / kCell));
  const int j = static_cast<int>(std::floor((z - kQuayEdge) / kCell));
  return walkable(i, j) && groundHeight(static_cast<float>(x), static_cast<float>(z), height);
}

}  // namespace

void addEminonuGrids(cDataSet& data) {
  ByteVector mask(size_t{kGrid} * kGrid, 0);
  std::vector<float> heights(size_t{kGrid} * kGrid, 0.0f);
  size_t cell = 0;
  for (int r = -kGrid / 2; r < kGrid / 2; ++r)
    for (int c = -kGrid / 2; c < kGrid / 2; ++c, ++cell) {
      const double x0 = rounded(c * 1.5), x1 = rounded((c + 0.5) * 1.5), z0 = r * 1.5,
                   z1 = rounded(r + 0.5) * 1.5;
      const double probes[4][2] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
      float height = 0.0f;
      bool all = true;
      for (const auto& probe : probes) all = all && onWalkMesh(probe[0], probe[1], height);
      if (!all) continue;
      mask[cell] = 255;
      heights[cell] = height;
    }
  data.writeFile("zone00.bin", mask);
  ByteVector heightBytes(heights.size() * sizeof(float));
  for (size_t k = 0; k < heights.size(); ++k) {
    uint32_t bits;
    std::memcpy(&bits, &heights[k], sizeof bits);
    for (int b = 0; b < 4; ++b) heightBytes[k * 4 + b] = static_cast<uint8_t>(bits >> (8 * b));
  }
  data.writeFile("zone00_height.bin", heightBytes);
}
