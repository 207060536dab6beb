#include "eminonu_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eminonu {

namespace {

// The paved quay (its apron and the road behind it) and the streets stop short of the beaches.
constexpr cCells kQuay{4, 0, kColumns - 4, 6};
constexpr cCells kCrossStreet{4, 27, kColumns - 4, 29};
constexpr cCells kMarketStreet{38, 0, 40, kRows - 5};
constexpr cCells kPlaza{34, 23, 44, 33};
constexpr cCells kPark{4, 30, 15, 46};
// The park's earth paths: one along its benches, one from the cross street to its north end.
constexpr cCells kParkPaths[] = {{4, 38, 15, 39}, {9, 30, 10, 46}};

double smoothstep(double edge0, double edge1, double v) {
  const double t = std::clamp((v - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

struct cHill {
  double x, z, height, radius;
};
// Hills round the park on its west and north, lower ones behind the town.
constexpr cHill kHills[] = {
    {-226.0, 100.0, 10.0, 22.0}, {-204.0, 184.0, 16.0, 30.0}, {-146.0, 198.0, 12.0, 26.0},
    {-128.0, 150.0, 6.0, 15.0},  {40.0, 212.0, 8.0, 40.0},    {170.0, 178.0, 13.0, 34.0},
    {208.0, 62.0, 8.0, 26.0},
};

// The land before its building platforms and beaches: flat along the quay, climbing to the north over
// rolling ground, with the hills on it.
double naturalHeight(double x, double z) {
  const double rise = 12.0 * smoothstep(-90.0, 230.0, z);
  const double rolling =
      2.2 * std::sin(x / 37.0 + 0.7) * std::cos(z / 53.0 - 0.3) + 1.4 * std::sin((x - z) / 71.0);
  double hills = 0.0;
  for (const cHill& hill : kHills) {
    const double dx = x - hill.x, dz = z - hill.z;
    hills += hill.height * std::exp(-(dx * dx + dz * dz) / (hill.radius * hill.radius));
  }
  return kQuayHeight + smoothstep(-100.0, -58.0, z) * (rise + hills) + smoothstep(-75.0, 0.0, z) * rolling;
}

// The distance from (x, z) to a block of cells, 0 inside it.
double distanceTo(const cCells& cells, double x, double z) {
  const double dx = std::max({cornerX(cells.i0) - x, 0.0, x - cornerX(cells.i1)});
  const double dz = std::max({cornerZ(cells.j0) - z, 0.0, z - cornerZ(cells.j1)});
  return std::sqrt(dx * dx + dz * dz);
}

// Every house and the plaza stand on a level platform at the land's height under their middle, which runs
// out into the slope within five units of their edge (the gaps between neighbours are six).
double onPlatforms(double x, double z, double height) {
  const auto level = [&](const cCells& cells) {
    const double w = 1.0 - smoothstep(1.0, 5.0, distanceTo(cells, x, z));
    if (w <= 0.0) return;
    const double middle = naturalHeight((cornerX(cells.i0) + cornerX(cells.i1)) / 2.0,
                                        (cornerZ(cells.j0) + cornerZ(cells.j1)) / 2.0);
    height += (middle - height) * w;
  };
  for (const cHouse& house : kHouses) level(house.footprint);
  level(kPlaza);
  return height;
}

// West, north and east the land runs down under the sea over its last 24 units; the quay closes the south.
double onShore(double x, double z, double height) {
  constexpr double kShoreWidth = 24.0, kSeaBed = -2.6;
  const double edge = std::min({x - cornerX(0), cornerX(kColumns) - x, cornerZ(kRows) - z});
  return kSeaBed + (height - kSeaBed) * smoothstep(0.0, kShoreWidth, edge);
}

double heightAt(double x, double z) { return onShore(x, z, onPlatforms(x, z, naturalHeight(x, z))); }

// A small deterministic generator for the scatter of props.
struct cScatter {
  uint32_t state;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
};

float cellCentreX(float i) { return kWestEdge + kCell * i + kCell / 2.0f; }
float cellCentreZ(float j) { return kQuayEdge + kCell * j + kCell / 2.0f; }

bool freeOfHouses(float x, float z) {
  const int i = static_cast<int>(std::floor((x - kWestEdge) / kCell));
  const int j = static_cast<int>(std::floor((z - kQuayEdge) / kCell));
  return i >= 0 && j >= 0 && i < kColumns && j < kRows && !houseOn(i, j);
}

void place(cMasterUse& use, float x, float z, cScatter& scatter) {
  if (freeOfHouses(x, z)) use.places.push_back({x, z, scatter.next() * 6.2831853f});
}

}  // namespace

float cornerX(int i) { return kWestEdge + kCell * static_cast<float>(i); }
float cornerZ(int j) { return kQuayEdge + kCell * static_cast<float>(j); }
float cornerHeight(int i, int j) { return static_cast<float>(heightAt(cornerX(i), cornerZ(j))); }

const std::vector<cHouse> kHouses = {
    {"ev_liman01", {20, 7, 26, 12}, 9.0f, 0},   {"ev_liman02", {27, 7, 33, 11}, 7.0f, 1},
    {"ev_liman03", {44, 7, 50, 13}, 10.0f, 0},  {"ev_liman04", {51, 8, 57, 12}, 8.0f, 1},
    {"ev_carsi01", {20, 15, 25, 21}, 11.0f, 1}, {"ev_carsi02", {46, 15, 53, 20}, 9.0f, 0},
    {"ev_meydan01", {28, 33, 33, 39}, 8.0f, 0}, {"ev_meydan02", {45, 33, 51, 38}, 12.0f, 1},
    {"ev_meydan03", {52, 33, 58, 40}, 7.0f, 0}, {"ev_tepe01", {20, 34, 26, 40}, 9.0f, 1},
    {"ev_tepe02", {30, 44, 35, 50}, 10.0f, 0},  {"ev_tepe03", {44, 44, 49, 49}, 8.0f, 1},
};

const cHouse* houseOn(int i, int j) {
  for (const cHouse& house : kHouses)
    if (house.footprint.contains(i, j)) return &house;
  return nullptr;
}

namespace {

// The lowest and the highest of a cell's four corners.
std::pair<float, float> cornerRange(int i, int j) {
  float low = 1e9f, high = -1e9f;
  for (const auto& [di, dj] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
    low = std::min(low, cornerHeight(i + di, j + dj));
    high = std::max(high, cornerHeight(i + di, j + dj));
  }
  return {low, high};
}

}  // namespace

eGround groundOf(int i, int j) {
  if (houseOn(i, j)) return eGround::kHouse;
  for (const cCells& street : {kQuay, kCrossStreet, kMarketStreet, kPlaza})
    if (street.contains(i, j)) return eGround::kStreet;
  for (const cCells& path : kParkPaths)
    if (path.contains(i, j)) return eGround::kEarth;
  const auto [low, high] = cornerRange(i, j);
  // The water's edge and the steep hillsides, where no grass holds.
  if (low < kWaterLevel + 0.5f || high - low > 3.2f) return eGround::kEarth;
  return kPark.contains(i, j) ? eGround::kPark : eGround::kGrass;
}

bool walkable(int i, int j) {
  return i >= 0 && j >= 0 && i < kColumns && j < kRows && !houseOn(i, j) &&
         cornerRange(i, j).first >= kWaterLevel + 0.3f;
}

float houseBase(const cHouse& house) {
  float lowest = 1e9f;
  for (int i = house.footprint.i0; i <= house.footprint.i1; ++i)
    for (int j = house.footprint.j0; j <= house.footprint.j1; ++j)
      lowest = std::min(lowest, cornerHeight(i, j));
  return lowest - 0.3f;
}

std::vector<cMasterUse> masterUses() {
  cScatter scatter{20240611u};
  cMasterUse trees{"agac_cinar", "agac_cinar", {}};
  for (float i : {34.6f, 43.4f})
    for (float j : {23.6f, 32.4f}) place(trees, cellCentreX(i) - 3.0f, cellCentreZ(j) - 3.0f, scatter);
  for (float i : {8.0f, 14.0f, 22.0f, 29.0f, 47.0f, 55.0f, 61.0f, 68.0f, 74.0f})
    place(trees, cellCentreX(i), cellCentreZ(29.3f), scatter);
  // The market street's row stands a cell off the street and begins above its foot, where the town's people
  // stand and its wolves are fought: no canopy hangs over the street or between the camera and them.
  for (float j : {11.0f, 16.0f, 21.0f, 38.0f, 50.0f})
    place(trees, cellCentreX(36.0f), cellCentreZ(j), scatter);

  cMasterUse bushes{"agac_cali", "agac_cali", {}};
  for (int k = 0; k < 14; ++k)
    place(bushes, cellCentreX(4.5f + 10.0f * scatter.next()), cellCentreZ(30.5f + 15.0f * scatter.next()),
          scatter);

  cMasterUse lamps{"fener", "fener", {}};
  for (float x = -204.0f; x <= 204.0f; x += 24.0f)
    lamps.places.push_back({x + 0.2f, cellCentreZ(6.1f), 0.0f});

  cMasterUse barrels{"fici", "fici", {}};
  for (float x : {-150.0f, -146.5f, -60.0f, 35.0f, 38.2f, 120.0f, 123.1f, 180.0f})
    place(barrels, x + 0.13f, cellCentreZ(1.2f) + 2.0f * scatter.next(), scatter);

  cMasterUse benches{"bank", "bank", {}};
  for (float i : {6.0f, 9.0f, 12.0f}) benches.places.push_back({cellCentreX(i), cellCentreZ(38.5f), 0.0f});
  for (float i : {36.0f, 41.0f}) benches.places.push_back({cellCentreX(i), cellCentreZ(31.7f), 3.14159265f});
  return {trees, bushes, lamps, barrels, benches};
}

bool groundHeight(float x, float z, float& height) {
  const double fx = (static_cast<double>(x) - kWestEdge) / kCell,
               fz = (static_cast<double>(z) - kQuayEdge) / kCell;
  const int i = static_cast<int>(std::floor(fx)), j = static_cast<int>(std::floor(fz));
  if (i < 0 || j < 0 || i >= kColumns || j >= kRows) return false;
  const double dx = fx - i, dz = fz - j;
  const double h00 = cornerHeight(i, j), h01 = cornerHeight(i, j + 1), h11 = cornerHeight(i + 1, j + 1),
               h10 = cornerHeight(i + 1, j);
  // Each cell is split along its diagonal from (i, j) to (i + 1, j + 1).
  const double h =
      dz > dx ? h00 + (h11 - h01) * dx + (h01 - h00) * dz : h00 + (h10 - h00) * dx + (h11 - h10) * dz;
  height = static_cast<float>(h);
  return true;
}

std::vector<cParticlePlace> particlePlaces() {
  std::vector<cParticlePlace> places;
  for (const cHouse& house : kHouses) {
    if (house.roof != 0) continue;
    const float x = cornerX(house.footprint.i1) - 2.0f,
                z = cellCentreZ((house.footprint.j0 + house.footprint.j1) / 2.0f);
    places.push_back({"duman", "particle_duman", x, houseBase(house) + house.height + 4.0f, z});
  }
  places.push_back({"marti", "particle_far_martilar", 0.0f, 25.0f, -200.0f});
  places.push_back(
      {"fiskiye", "particle_fiskiye", cellCentreX(38.5f), cornerHeight(39, 28) + 1.0f, cellCentreZ(27.5f)});
  places.push_back({"golge_bulut", "particle_golge_bulut", 60.0f, 40.0f, 100.0f});
  return places;
}

bool inHarbour(float, float z) { return z < -70.0f; }

bool inMarket(float x, float z) { return !inHarbour(x, z) && std::fabs(x + 5.63f) < 32.0f && z < 110.0f; }

bool inPark(float x, float z) {
  return x >= cornerX(kPark.i0) && x < cornerX(kPark.i1) && z >= cornerZ(kPark.j0) && z < cornerZ(kPark.j1);
}

}  // namespace eminonu
