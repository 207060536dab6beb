// The layout of the first zone, Eminönü: a harbour town on rolling ground. The harbour lies to the south
// (z below the quay), a paved quay with its road runs along it, the land climbs from there to the north, a
// market street climbs north from the quay to a plaza with plane trees, a cross street runs east-west past
// it, a small park with earth paths lies to the west among hills, and a dozen houses stand between the
// streets, each on a level platform. West, north and east the land runs down into the sea. Everything the
// zone's files show (packs, walk grid, light maps, light set, minimap, region grids) is drawn from this one
// description.
//
// The ground is a grid of 6-unit cells whose corners sit 0.37 and 0.61 units off the world's axes, so no
// vertex and no edge lies on the lattice the walk-grid rule samples (integer x, z in steps of 1.5).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace eminonu {

inline constexpr int kColumns = 80;  // cells along x
inline constexpr int kRows = 60;     // cells along z
inline constexpr float kCell = 6.0f;
inline constexpr float kWestEdge = -239.63f;  // x of column 0's west corners
inline constexpr float kQuayEdge = -119.39f;  // z of row 0's south corners: the quay's edge
inline constexpr float kWaterLevel = -1.2f;
inline constexpr float kQuayHeight = 0.6f;
inline constexpr float kQuayFoot = -3.0f;

// Ground height at a grid corner (i along x, j along z), and the corner's world place.
float cornerHeight(int i, int j);
float cornerX(int i);
float cornerZ(int j);

struct cCells {
  int i0, j0, i1, j1;  // [i0, i1) x [j0, j1)
  bool contains(int i, int j) const { return i >= i0 && i < i1 && j >= j0 && j < j1; }
};

struct cHouse {
  const char* name;
  cCells footprint;
  float height;  // walls, the gable roof adds 3 units
  int roof;      // 0 red tiles, 1 darker tiles
};

extern const std::vector<cHouse> kHouses;

enum class eGround { kGrass, kStreet, kPark, kHouse, kEarth };
// What covers a ground cell: cobbles on the quay, the streets, the plaza and under the houses; earth on the
// park's paths, at the water's edge and on the steep hillsides; grass (the park's or the town's) elsewhere.
eGround groundOf(int i, int j);
// The house on a cell, or null.
const cHouse* houseOn(int i, int j);
// A cell of the walk mesh: every ground cell no house stands on and the sea does not cover.
bool walkable(int i, int j);

// The base and top of a house's walls.
float houseBase(const cHouse& house);

// A placed copy of a master model, standing on the ground.
struct cPlacement {
  float x, z;
  float yaw;
};

struct cMasterUse {
  const char* master;    // also the name of the master's own placement, the first one
  const char* instance;  // the instances' name stem ("_01", "_02", ... appended)
  std::vector<cPlacement> places;
};

// Plane trees, park bushes, lamp posts, barrels and benches.
std::vector<cMasterUse> masterUses();

// Ground height anywhere on the ground, by the triangle under (x, z) as the walk mesh splits its cells;
// false outside the ground grid.
bool groundHeight(float x, float z, float& height);

// Particle placeholders: template name, object name, place.
struct cParticlePlace {
  const char* templateName;
  const char* objectName;
  float x, y, z;
};
std::vector<cParticlePlace> particlePlaces();

// The region grids' areas, in world units.
bool inHarbour(float x, float z);
bool inMarket(float x, float z);
bool inPark(float x, float z);

}  // namespace eminonu
