// Zone 1, Mısır Çarşısı: its game packs in the objects archive ("objects\maps\misir.adf" with the floor,
// the walk and camera meshes, the hall in four sections (walls, shops with their counters, shelves and
// signs, the vaults with their ribs and windows, the sail dome over the square, the gates) and the wares
// and lanterns as masters with instances; "objects\maps\misir_particles.adf" with the incense of a few
// shops), its grids, then its pictures (zone_misir_images.cpp).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data_kinds.h"
#include "data_set.h"
#include "mesh_builder.h"
#include "misir_layout.h"
#include "pack_chunks.h"
#include "playlist_entries.h"
#include "zone_building.h"
#include "zone_misir.h"

namespace {

namespace pc = packchunks;
using meshbuilder::cMeshBuilder;
using meshbuilder::cUv;
using meshbuilder::cV3;
using namespace misir;
using namespace zonebuilding;

constexpr float kPi = 3.14159265f;
constexpr float kRadius = kAisle / 2;  // of the vaults
constexpr float kCrown = kSpring + kRadius;

const std::vector<cZoneMaterial>& materialRows() {
  static const std::vector<cZoneMaterial> kRows = {
      {kFloorStone, "misir_tas.dds", false, 0.0f},
      {kWallStone, "misir_duvar.dds", false, 0.0f},
      {kPlaster, "misir_siva.dds", false, 0.0f},
      {kVault, "misir_tavan.dds", false, 0.0f},
      {kRib, "misir_kemer.dds", false, 0.0f},
      {kWood, "misir_ahsap.dds", false, 0.0f},
      {kSign, "misir_tabela.dds", false, 0.0f},
      {kWindow, "misir_pencere.dds", false, 0.0f},
      {kJars, "misir_kavanoz.dds", false, 0.0f},
      {kDoor, "misir_kapi.dds", false, 0.0f},
      {kDome, "misir_kubbe.dds", false, 0.0f},
      {kBrass, "misir_pirinc.dds", false, 0.0f},
      {kGlass, "misir_cam.dds", false, 0.0f},
      {kSack, "misir_cuval.dds", false, 0.0f},
      {kSpiceRed, "misir_pulbiber.dds", false, 0.0f},
      {kSpiceYellow, "misir_zerdecal.dds", false, 0.0f},
      {kSpiceOrange, "misir_kirmizibiber.dds", false, 0.0f},
      {kSpiceBrown, "misir_tarcin.dds", false, 0.0f},
      {kSpiceGreen, "misir_nane.dds", false, 0.0f},
      {kLokum, "misir_lokum.dds", false, 0.0f},
  };
  return kRows;
}

cV3 operator+(const cV3& a, const cV3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
cV3 scaled(const cV3& a, float f) { return {a.x * f, a.y * f, a.z * f}; }
float dot(const cV3& a, const cV3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A quad that faces the point toward (on its seen side), split along p0-p2.
void quadToward(cMeshBuilder& mesh, const cV3 (&p)[4], const cUv (&uv)[4], uint32_t material,
                const cV3& toward) {
  const cV3 normal = meshbuilder::cross(p[1] - p[0], p[2] - p[0]);
  if (dot(normal, toward - p[0]) >= 0) {
    mesh.quad(p, uv, material);
    return;
  }
  mesh.quad({p[0], p[3], p[2], p[1]}, {uv[0], uv[3], uv[2], uv[1]}, material);
}

void triangleToward(cMeshBuilder& mesh, const cV3 (&p)[3], const cUv (&uv)[3], uint32_t material,
                    const cV3& toward) {
  const cV3 normal = meshbuilder::cross(p[1] - p[0], p[2] - p[0]);
  if (dot(normal, toward - p[0]) >= 0)
    mesh.flatTriangle(p, uv, material);
  else
    mesh.flatTriangle({p[0], p[2], p[1]}, {uv[0], uv[2], uv[1]}, material);
}

// ---- the hall, in sections; every face also goes to the camera mesh when it holds the camera in

enum eSection { kWest, kMiddle, kSquareSection, kNorth, kSectionCount };
constexpr const char* kSectionNames[kSectionCount] = {"carsi_bati", "carsi_orta", "carsi_meydan",
                                                      "carsi_kuzey"};
constexpr float kSectionSplit = -106.96f;  // a shop boundary of the long arm

eSection sectionOf(const cV3& p) {
  if (p.z > kLongNorth + kShopDepth) return kNorth;
  if (p.x >= kJunctionWest) return kSquareSection;
  return p.x < kSectionSplit ? kWest : kMiddle;
}

// The light maps of the hall's faces: lu how far into a shop (0 at the aisle, 1 at its back), lv the
// height; the floor has a picture of its own.
float depthIntoShop(const cV3& p) {
  for (const cShop& shop : shops()) {
    const cArea& a = shop.area;
    if (p.x < a.x0 - 0.01f || p.x > a.x1 + 0.01f || p.z < a.z0 - 0.01f || p.z > a.z1 + 0.01f) continue;
    const float d = std::fabs((shop.opensAlongZ ? p.z : p.x) - shop.front()) / kShopDepth;
    // The front line and what stands above it belong to the aisle; inside, shade deepens to the back.
    if (d < 0.01f || p.y > kShopHeight + 0.01f) return 0.0f;
    return std::clamp(0.3f + 0.7f * d, 0.0f, 1.0f);
  }
  return 0.0f;
}

cUv hallUv(const cV3& p, float u, float v) {
  return {u, v, std::clamp(depthIntoShop(p), 0.02f, 0.98f), std::clamp(p.y / (kCrown + 5.0f), 0.02f, 0.98f)};
}

class cHall {
 public:
  cMeshBuilder mSections[kSectionCount];
  cMeshBuilder mCamera;

  // A flat face of four corners, tiled tile units a texture repeat along (p0 -> p3) and up (p0 -> p1).
  void face(const cV3 (&p)[4], uint32_t material, float tile, const cV3& toward, bool holdsCamera) {
    const float across = std::sqrt(dot(p[3] - p[0], p[3] - p[0])) / tile;
    const float up = std::sqrt(dot(p[1] - p[0], p[1] - p[0])) / tile;
    const cUv uv[4] = {hallUv(p[0], 0, 0), hallUv(p[1], 0, up), hallUv(p[2], across, up),
                       hallUv(p[3], across, 0)};
    const cV3 middle = scaled(p[0] + p[2], 0.5f);
    quadToward(mSections[sectionOf(middle)], p, uv, material, toward);
    if (holdsCamera) quadToward(mCamera, p, uv, material, toward);
  }
  void triangle(const cV3 (&p)[3], const cUv (&uv)[3], uint32_t material, const cV3& toward,
                bool holdsCamera) {
    const cV3 middle = scaled(p[0] + p[1] + p[2], 1.0f / 3.0f);
    triangleToward(mSections[sectionOf(middle)], p, uv, material, toward);
    if (holdsCamera) triangleToward(mCamera, p, uv, material, toward);
  }
  // An upright wall on the ground line a -> b from y0 to y1, seen from toward.
  void wall(float ax, float az, float bx, float bz, float y0, float y1, uint32_t material, float tile,
            const cV3& toward, bool holdsCamera = true) {
    face({{ax, y0, az}, {ax, y1, az}, {bx, y1, bz}, {bx, y0, bz}}, material, tile, toward, holdsCamera);
  }
  // A box, every face outward.
  void box(const cBox& b, uint32_t material, float tile) {
    const cV3 centre{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2, (b.z0 + b.z1) / 2};
    const auto out = [&](const cV3& n) { return centre + scaled(n, 1000.0f); };
    wall(b.x0, b.z0, b.x1, b.z0, b.y0, b.y1, material, tile, out({0, 0, -1}), false);
    wall(b.x1, b.z0, b.x1, b.z1, b.y0, b.y1, material, tile, out({1, 0, 0}), false);
    wall(b.x1, b.z1, b.x0, b.z1, b.y0, b.y1, material, tile, out({0, 0, 1}), false);
    wall(b.x0, b.z1, b.x0, b.z0, b.y0, b.y1, material, tile, out({-1, 0, 0}), false);
    face({{b.x0, b.y1, b.z0}, {b.x0, b.y1, b.z1}, {b.x1, b.y1, b.z1}, {b.x1, b.y1, b.z0}}, material, tile,
         out({0, 1, 0}), false);
  }
};

// The half circle of a vault's cross-section at along: across it, and its height.
cV3 arcPoint(const cAisle& aisle, float along, float angle, float radius) {
  const float centre = aisle.alongX ? aisle.area.midZ() : aisle.area.midX();
  const float across = centre + radius * std::cos(angle), y = kSpring + radius * std::sin(angle);
  return aisle.alongX ? cV3{along, y, across} : cV3{across, y, along};
}

cV3 axisPoint(const cAisle& aisle, float along) { return arcPoint(aisle, along, kPi / 2, 0.0f); }

constexpr int kArcSegments = 14;

// A rib of striped stone under a vault at along: its underside a little below the vault, and its sides.
void rib(cHall& hall, const cAisle& aisle, float along) {
  constexpr float kHalfWidth = 0.7f, kDepth = 0.6f;
  for (int k = 0; k < kArcSegments; ++k) {
    const float t0 = kPi * k / kArcSegments, t1 = kPi * (k + 1) / kArcSegments;
    const float a0 = along - kHalfWidth, a1 = along + kHalfWidth, inner = kRadius - kDepth;
    const float s0 = float(k) / kArcSegments * 8.0f, s1 = float(k + 1) / kArcSegments * 8.0f;
    const cV3 p[4] = {arcPoint(aisle, a0, t0, inner), arcPoint(aisle, a0, t1, inner),
                      arcPoint(aisle, a1, t1, inner), arcPoint(aisle, a1, t0, inner)};
    const cUv uv[4] = {hallUv(p[0], 0, s0), hallUv(p[1], 0, s1), hallUv(p[2], 0.25f, s1),
                       hallUv(p[3], 0.25f, s0)};
    quadToward(hall.mSections[sectionOf(p[0])], p, uv, kRib, axisPoint(aisle, along));
    for (float side : {a0, a1}) {
      const cV3 q[4] = {arcPoint(aisle, side, t0, inner), arcPoint(aisle, side, t1, inner),
                        arcPoint(aisle, side, t1, kRadius), arcPoint(aisle, side, t0, kRadius)};
      const cUv quv[4] = {hallUv(q[0], 0, s0), hallUv(q[1], 0, s1), hallUv(q[2], 0.08f, s1),
                          hallUv(q[3], 0.08f, s0)};
      const float away = side < along ? -100.0f : 100.0f;
      quadToward(hall.mSections[sectionOf(q[0])], q, quv, kRib, axisPoint(aisle, along + away));
    }
  }
}

// The half circle of wall that closes a vault's end at along, seen from inward of it.
void lunette(cHall& hall, const cAisle& aisle, float along, float inward) {
  const cV3 inside = axisPoint(aisle, along + inward * 50.0f);
  for (int k = 0; k < kArcSegments; ++k) {
    const float t0 = kPi * k / kArcSegments, t1 = kPi * (k + 1) / kArcSegments;
    const cV3 p[3] = {axisPoint(aisle, along), arcPoint(aisle, along, t0, kRadius),
                      arcPoint(aisle, along, t1, kRadius)};
    const cUv uv[3] = {hallUv(p[0], 2, 0), hallUv(p[1], 2 + std::cos(t0) * 2, std::sin(t0) * 2),
                       hallUv(p[2], 2 + std::cos(t1) * 2, std::sin(t1) * 2)};
    hall.triangle(p, uv, kPlaster, inside, true);
  }
}

// The vault of an aisle: a half circle across it from the springing line, every bay a ring of quads, a
// rib of striped stone at each bay's start, and a window in the wall on both sides of each bay.
void vault(cHall& hall, const cAisle& aisle, const std::vector<float>& bays,
           const std::vector<bool>& windows) {
  const float centre = aisle.alongX ? aisle.area.midZ() : aisle.area.midX();
  for (size_t b = 0; b + 1 < bays.size(); ++b) {
    const float a0 = bays[b], a1 = bays[b + 1];
    for (int k = 0; k < kArcSegments; ++k) {
      const float t0 = kPi * k / kArcSegments, t1 = kPi * (k + 1) / kArcSegments;
      hall.face({arcPoint(aisle, a0, t0, kRadius), arcPoint(aisle, a0, t1, kRadius),
                 arcPoint(aisle, a1, t1, kRadius), arcPoint(aisle, a1, t0, kRadius)},
                kVault, 6.0f, axisPoint(aisle, (a0 + a1) / 2), true);
    }
    // A window high in each side wall, its frame just proud of it.
    const float middle = (a0 + a1) / 2;
    for (int side : {-1, 1}) {
      if (!windows[b]) continue;
      const float across = centre + side * (kRadius - 0.05f);
      const cV3 toward = axisPoint(aisle, middle);
      const cV3 p[4] = {aisle.alongX ? cV3{middle - 2.2f, kShopHeight + 2.5f, across}
                                     : cV3{across, kShopHeight + 2.5f, middle - 2.2f},
                        aisle.alongX ? cV3{middle - 2.2f, kSpring - 1.0f, across}
                                     : cV3{across, kSpring - 1.0f, middle - 2.2f},
                        aisle.alongX ? cV3{middle + 2.2f, kSpring - 1.0f, across}
                                     : cV3{across, kSpring - 1.0f, middle + 2.2f},
                        aisle.alongX ? cV3{middle + 2.2f, kShopHeight + 2.5f, across}
                                     : cV3{across, kShopHeight + 2.5f, middle + 2.2f}};
      const cUv uv[4] = {hallUv(p[0], 0, 0), hallUv(p[1], 0, 1), hallUv(p[2], 1, 1), hallUv(p[3], 1, 0)};
      quadToward(hall.mSections[sectionOf(p[0])], p, uv, kWindow, toward);
    }
  }
  for (float along : bays) rib(hall, aisle, along);
}

// The end wall of an aisle at a gate: stone up to the springing line, the half circle of the vault above,
// and the doors in their arch.
void gate(cHall& hall, const cAisle& aisle, float along, float inward) {
  const float centre = aisle.alongX ? aisle.area.midZ() : aisle.area.midX();
  const auto point = [&](float across, float y, float offset = 0.0f) {
    return aisle.alongX ? cV3{along + offset * inward, y, across} : cV3{across, y, along + offset * inward};
  };
  const cV3 inside = point(centre, 5.0f, 50.0f);
  hall.face({point(centre - kRadius, 0), point(centre - kRadius, kSpring), point(centre + kRadius, kSpring),
             point(centre + kRadius, 0)},
            kWallStone, 5.0f, inside, true);
  lunette(hall, aisle, along, inward);
  // Two leaves under a round head, just proud of the wall.
  constexpr float kHalfDoor = 5.5f, kDoorTop = 12.0f;
  const cV3 d[4] = {point(centre - kHalfDoor, 0, 0.06f), point(centre - kHalfDoor, kDoorTop, 0.06f),
                    point(centre + kHalfDoor, kDoorTop, 0.06f), point(centre + kHalfDoor, 0, 0.06f)};
  const cUv duv[4] = {hallUv(d[0], 0, 0), hallUv(d[1], 0, 0.7f), hallUv(d[2], 1, 0.7f), hallUv(d[3], 1, 0)};
  quadToward(hall.mSections[sectionOf(d[0])], d, duv, kDoor, inside);
  for (int k = 0; k < 10; ++k) {
    const float t0 = kPi * k / 10, t1 = kPi * (k + 1) / 10;
    const cV3 p[3] = {point(centre, kDoorTop, 0.06f),
                      point(centre + kHalfDoor * std::cos(t0), kDoorTop + kHalfDoor * std::sin(t0), 0.06f),
                      point(centre + kHalfDoor * std::cos(t1), kDoorTop + kHalfDoor * std::sin(t1), 0.06f)};
    const cUv uv[3] = {{0.5f, 0.7f, 0.5f, 0.5f},
                       {0.5f + 0.5f * std::cos(t0), 0.7f + 0.3f * std::sin(t0), 0.5f, 0.5f},
                       {0.5f + 0.5f * std::cos(t1), 0.7f + 0.3f * std::sin(t1), 0.5f, 0.5f}};
    triangleToward(hall.mSections[sectionOf(p[0])], p, uv, kDoor, inside);
  }
}

// The sail dome over the square: a piece of a sphere through its four corners at the springing line, so
// its edges are the half circles of the vaults that meet it.
void dome(cHall& hall) {
  constexpr int kCells = 16;
  const float cx = kSquare.midX(), cz = kSquare.midZ(), half = kAisle / 2;
  const float radius = std::sqrt(2.0f) * half;
  const auto at = [&](int i, int j) {
    const float x = cx - half + kAisle * i / kCells, z = cz - half + kAisle * j / kCells;
    const float d2 = (x - cx) * (x - cx) + (z - cz) * (z - cz);
    return cV3{x, kSpring + std::sqrt(std::max(radius * radius - d2, 0.0f)), z};
  };
  const cV3 below{cx, 0.0f, cz};
  for (int j = 0; j < kCells; ++j)
    for (int i = 0; i < kCells; ++i) {
      const cV3 p[4] = {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)};
      const auto uv = [&](int a, int b) {
        const cV3 q = at(a, b);
        return cUv{float(a) / kCells, float(b) / kCells, 0.5f,
                   std::clamp(q.y / (kCrown + 5.0f), 0.02f, 0.98f)};
      };
      const cUv uvs[4] = {uv(i, j), uv(i, j + 1), uv(i + 1, j + 1), uv(i + 1, j)};
      quadToward(hall.mSections[kSquareSection], p, uvs, kDome, below);
      quadToward(hall.mCamera, p, uvs, kDome, below);
    }
}

// One shop: its back and side walls and ceiling, the pier fronts at its sides, the wall above its front
// with the sign, the counter, the shelf of jars at its back.
void shop(cHall& hall, const cShop& s) {
  const cArea& a = s.area;
  const float inset = kWall / 2;
  // Along the front: from l0 to l1; across: from the front to the back.
  const bool z = s.opensAlongZ;
  const float l0 = (z ? a.x0 : a.z0) + inset, l1 = (z ? a.x1 : a.z1) - inset;
  const float front = s.front(), back = front - s.facing * kShopDepth;
  const auto at = [&](float along, float across, float y) {
    return z ? cV3{along, y, across} : cV3{across, y, along};
  };
  const cV3 inside = at((l0 + l1) / 2, (front + back) / 2, 6.0f);
  const cV3 aisle = at((l0 + l1) / 2, front + s.facing * 8.0f, 8.0f);
  const auto wallAt = [&](float a0, float c0, float a1, float c1, float y0, float y1, uint32_t material,
                          float tile, const cV3& toward, bool camera) {
    const cV3 p0 = at(a0, c0, 0), p1 = at(a1, c1, 0);
    hall.wall(p0.x, p0.z, p1.x, p1.z, y0, y1, material, tile, toward, camera);
  };
  wallAt(l0, back, l1, back, 0, kShopHeight, kWallStone, 5.0f, inside, true);
  // Shelves of jars line the sides; the ceiling is boarded.
  wallAt(l0, back, l0, front, 0, kShopHeight, kJars, 7.0f, inside, true);
  wallAt(l1, back, l1, front, 0, kShopHeight, kJars, 7.0f, inside, true);
  hall.face({at(l0, back, kShopHeight), at(l0, front, kShopHeight), at(l1, front, kShopHeight),
             at(l1, back, kShopHeight)},
            kWood, 4.0f, inside, true);
  // The piers' fronts, and above the opening the wall up to the vault with the shop's sign.
  // Each shop draws its half of the piers at its ends.
  wallAt(l0 - inset, front, l0, front, 0, kShopHeight, kWallStone, 5.0f, aisle, true);
  wallAt(l1, front, l1 + inset, front, 0, kShopHeight, kWallStone, 5.0f, aisle, true);
  wallAt(l0 - inset, front, l1 + inset, front, kShopHeight, kSpring, kWallStone, 5.0f, aisle, true);
  {
    // Its word reads from the left as seen from the aisle (x runs to the left of a viewer facing north).
    const bool reversed = z == (s.facing < 0);
    const float left = reversed ? l1 - 0.6f : l0 + 0.6f, right = reversed ? l0 + 0.6f : l1 - 0.6f;
    const float proud = s.facing * 0.08f;
    const cV3 p[4] = {
        at(left, front + proud, kShopHeight - 2.2f), at(left, front + proud, kShopHeight - 0.3f),
        at(right, front + proud, kShopHeight - 0.3f), at(right, front + proud, kShopHeight - 2.2f)};
    const cUv uv[4] = {hallUv(p[0], 0, 0), hallUv(p[1], 0, 1), hallUv(p[2], 1, 1), hallUv(p[3], 1, 0)};
    quadToward(hall.mSections[sectionOf(p[0])], p, uv, kSign, aisle);
  }
  hall.box(counterOf(s), kWood, 3.0f);
  // Shelves of jars along the back wall.
  const float shelfDepth = 1.6f;
  const cV3 s0 = at(l0 + 0.4f, back, 0), s1 = at(l1 - 0.4f, back + s.facing * shelfDepth, kShopHeight - 1.5f);
  hall.box({std::min(s0.x, s1.x), 0, std::min(s0.z, s1.z), std::max(s0.x, s1.x), s1.y, std::max(s0.z, s1.z)},
           kJars, 7.0f);
}

// The walls along an aisle where no shop opens onto it, from the floor to the vault.
struct cBlankWall {
  float ax, az, bx, bz;
  cV3 toward;
};

cHall buildHall() {
  cHall hall;
  for (const cShop& s : shops()) shop(hall, s);
  // The bays of the vaults: the shop boundaries along each arm.
  std::vector<float> longBays, northBays, passageBays = {kSouthGate, kLongSouth};
  for (const cShop& s : shops()) {
    if (s.opensAlongZ && s.facing < 0) longBays.push_back(s.area.x0);
    if (!s.opensAlongZ && s.facing < 0 && s.area.z0 >= kLongNorth) northBays.push_back(s.area.z0);
  }
  longBays.push_back(kJunctionWest);
  northBays.push_back(kNorthGate);
  vault(hall, kLongArm, longBays, std::vector<bool>(longBays.size(), true));
  vault(hall, kNorthArm, northBays, std::vector<bool>(northBays.size(), true));
  vault(hall, kSouthPassage, passageBays, {false});
  dome(hall);
  // The square's east side, above the shop there, closed by a half circle of wall under a rib.
  const cAisle squareAcross{kSquare, true};
  lunette(hall, squareAcross, kJunctionEast, -1.0f);
  rib(hall, squareAcross, kJunctionEast);
  gate(hall, kLongArm, kWestGate, 1.0f);
  gate(hall, kNorthArm, kNorthGate, -1.0f);
  gate(hall, kSouthPassage, kSouthGate, 1.0f);
  const cBlankWall blanks[] = {
      // The corner shop's side by the north arm, and both sides of the passage to the south gate.
      {kJunctionWest, kLongNorth, kJunctionWest, kLongNorth + kShopDepth, {kJunctionEast, 5, kLongNorth + 5}},
      {kJunctionWest, kSouthGate, kJunctionWest, kLongSouth, {kJunctionEast, 5, kLongSouth - 5}},
      {kJunctionEast, kSouthGate, kJunctionEast, kLongSouth, {kJunctionWest, 5, kLongSouth - 5}},
  };
  for (const cBlankWall& w : blanks)
    hall.wall(w.ax, w.az, w.bx, w.bz, 0, kSpring, kWallStone, 5.0f, w.toward);
  return hall;
}

// A dark shell round it all, so no seam between two of the hall's faces shows through to nothing.
cMeshBuilder shellMesh() {
  cMeshBuilder mesh;
  const cBox shell{kFloorX0 - 3, -1, kFloorZ0 - 3, kFloorX1 + 3, kCrown + 12, kFloorZ1 + 3};
  const cV3 middle{(shell.x0 + shell.x1) / 2, 10, (shell.z0 + shell.z1) / 2};
  const auto add = [&](const cV3(&p)[4]) {
    const cUv uv[4] = {
        {0, 0, 0.98f, 0.5f}, {0, 20, 0.98f, 0.5f}, {20, 20, 0.98f, 0.5f}, {20, 0, 0.98f, 0.5f}};
    quadToward(mesh, p, uv, kWallStone, middle);
  };
  for (const float x : {shell.x0, shell.x1})
    add({{x, shell.y0, shell.z0}, {x, shell.y1, shell.z0}, {x, shell.y1, shell.z1}, {x, shell.y0, shell.z1}});
  for (const float z : {shell.z0, shell.z1})
    add({{shell.x0, shell.y0, z}, {shell.x0, shell.y1, z}, {shell.x1, shell.y1, z}, {shell.x1, shell.y0, z}});
  for (const float y : {shell.y0, shell.y1})
    add({{shell.x0, y, shell.z0}, {shell.x0, y, shell.z1}, {shell.x1, y, shell.z1}, {shell.x1, y, shell.z0}});
  return mesh;
}

// ---- models

// A model drawn in world places, moved round the middle of its box and placed there, so its box is where
// it stands.
cModelChunks centred(int32_t id, const std::string& name, cMeshBuilder mesh, const std::string& lightMap) {
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (const pc::cVertex& v : mesh.mVertices)
    for (int k = 0; k < 3; ++k)
      lo[k] = std::min(lo[k], v.position[k]), hi[k] = std::max(hi[k], v.position[k]);
  const float mid[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  for (pc::cVertex& v : mesh.mVertices)
    for (int k = 0; k < 3; ++k) v.position[k] -= mid[k];
  // Pack units are scene units x 10.
  cModelChunks model{itemOf(id, name, {(hi[0] - lo[0]) / 10, (hi[1] - lo[1]) / 10, (hi[2] - lo[2]) / 10}),
                     std::move(mesh),
                     false,
                     {},
                     lightMap};
  place(model, mid[0] / 10, mid[1] / 10, mid[2] / 10);
  return model;
}

// The floor: flagstones over the whole hall, its light map a picture of the lanterns' light.
cMeshBuilder floorMesh(bool aislesOnly) {
  cMeshBuilder mesh;
  const auto keep = [&](float x, float z) { return !aislesOnly || walkable(x, z); };
  for (const cArea& block : {kLongBlock, kNorthBlock}) {
    // Cells of up to 10 units whose edges are the aisles' and the blocks' own.
    std::vector<float> xs = {block.x0}, zs = {block.z0};
    for (float edge : {kJunctionWest, kJunctionEast})
      if (edge > block.x0 && edge < block.x1) xs.push_back(edge);
    for (float edge : {kLongSouth, kLongNorth})
      if (edge > block.z0 && edge < block.z1) zs.push_back(edge);
    xs.push_back(block.x1), zs.push_back(block.z1);
    std::sort(xs.begin(), xs.end()), std::sort(zs.begin(), zs.end());
    const auto split = [](const std::vector<float>& edges) {
      std::vector<float> out;
      for (size_t k = 0; k + 1 < edges.size(); ++k) {
        const int n = std::max(1, static_cast<int>(std::ceil((edges[k + 1] - edges[k]) / 10.0f)));
        for (int i = 0; i < n; ++i) out.push_back(edges[k] + (edges[k + 1] - edges[k]) * i / n);
      }
      out.push_back(edges.back());
      return out;
    };
    const std::vector<float> cx = split(xs), cz = split(zs);
    for (size_t j = 0; j + 1 < cz.size(); ++j)
      for (size_t i = 0; i + 1 < cx.size(); ++i) {
        const float x0 = cx[i], x1 = cx[i + 1], z0 = cz[j], z1 = cz[j + 1];
        if (!keep((x0 + x1) / 2, (z0 + z1) / 2)) continue;
        const auto uv = [&](float x, float z) {
          return cUv{x / 9.0f, z / 9.0f, floorLightU(x), floorLightV(z)};
        };
        mesh.quad({{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}},
                  {uv(x0, z0), uv(x0, z1), uv(x1, z1), uv(x1, z0)}, kFloorStone);
      }
  }
  return mesh;
}

// ---- masters: lanterns, trays and sacks of spices, boxes of lokum

// A cone from a circle at y0 to its tip at y1.
void cone(cMeshBuilder& mesh, float radius, float y0, float y1, int sides, uint32_t material) {
  for (int k = 0; k < sides; ++k) {
    const float a0 = 2 * kPi * k / sides, a1 = 2 * kPi * (k + 1) / sides;
    const cV3 p[3] = {{radius * std::cos(a0), y0, radius * std::sin(a0)},
                      {0, y1, 0},
                      {radius * std::cos(a1), y0, radius * std::sin(a1)}};
    const cUv uv[3] = {
        {float(k) / sides, 0, 0, 0}, {(k + 0.5f) / sides, 1, 0, 0}, {float(k + 1) / sides, 0, 0, 0}};
    triangleToward(mesh, p, uv, material, scaled(p[0] + p[2], 5.0f) + cV3{0, y1 * 2, 0});
  }
}

struct cMasterShape {
  const char* name;
  float height, width;
  void (*build)(cMeshBuilder&, float half, uint32_t spice);
};

uint32_t spiceOf(const char* name) {
  const std::string n = name;
  if (n.find("kirmizi") != std::string::npos || n.find("biber") != std::string::npos) return kSpiceRed;
  if (n.find("sari") != std::string::npos) return kSpiceYellow;
  if (n.find("turuncu") != std::string::npos) return kSpiceOrange;
  if (n.find("kahve") != std::string::npos) return kSpiceBrown;
  return kSpiceGreen;
}

void lantern(cMeshBuilder& mesh, float half, uint32_t) {
  // The chain up to the vault's crown, the brass cap, the glass, the brass foot.
  mesh.box({-0.05f, 1.3f, -0.05f}, {0.05f, half, 0.05f}, kBrass, 1.0f);
  mesh.prism(0, 0, 0.75f, 0.95f, 1.3f, 8, kBrass, 1.0f);
  mesh.prism(0, 0, 0.6f, -0.9f, 0.95f, 8, kGlass, 2.0f);
  cone(mesh, 0.6f, -0.9f, -1.5f, 8, kBrass);
}

void tray(cMeshBuilder& mesh, float half, uint32_t spice) {
  mesh.prism(0, 0, 1.0f, -half, -half + 0.25f, 10, kBrass, 1.0f);
  cone(mesh, 0.92f, -half + 0.25f, half, 10, spice);
}

void sack(cMeshBuilder& mesh, float half, uint32_t spice) {
  mesh.prism(0, 0, 0.85f, -half, half - 0.7f, 8, kSack, 2.0f);
  mesh.prism(0, 0, 0.92f, half - 0.7f, half - 0.45f, 8, kSack, 1.0f);
  cone(mesh, 0.8f, half - 0.45f, half, 8, spice);
}

void lokumBox(cMeshBuilder& mesh, float half, uint32_t) {
  mesh.box({-1.0f, -half, -0.7f}, {1.0f, -half + 0.3f, 0.7f}, kWood, 1.0f);
  mesh.box({-0.9f, -half + 0.3f, -0.6f}, {0.9f, half, 0.6f}, kLokum, 1.8f);
}

// A string of dried peppers: a cord with three peppers round it at each of six knots.
void peppers(cMeshBuilder& mesh, float half, uint32_t spice) {
  mesh.box({-0.04f, -half, -0.04f}, {0.04f, half, 0.04f}, kSack, 1.0f);
  for (int level = 0; level < 6; ++level) {
    const float top = half - 0.3f - level * (2 * half - 0.6f) / 6;
    for (int k = 0; k < 3; ++k) {
      const float a = 2.0944f * k + level * 0.6f;
      const float x = 0.22f * std::cos(a), z = 0.22f * std::sin(a);
      for (int side = 0; side < 5; ++side) {
        const float b0 = 1.2566f * side, b1 = 1.2566f * (side + 1);
        const cV3 p[3] = {{x + 0.17f * std::cos(b0), top, z + 0.17f * std::sin(b0)},
                          {x, top - 0.75f, z},
                          {x + 0.17f * std::cos(b1), top, z + 0.17f * std::sin(b1)}};
        const cUv uv[3] = {{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}};
        triangleToward(mesh, p, uv, spice,
                       {x + 4 * std::cos((b0 + b1) / 2), top - 0.3f, z + 4 * std::sin((b0 + b1) / 2)});
      }
    }
  }
}

const cMasterShape kShapes[] = {
    // The lantern's box reaches from its foot to the vault's crown above it.
    {"kandil", 2 * (kCrown - (kSpring - 3.5f)), 1.6f, lantern},
    {"baharat_", 1.25f, 2.0f, tray},
    {"cuval_", 2.4f, 1.9f, sack},
    {"lokum", 0.8f, 2.0f, lokumBox},
    {"biber_dizisi", 4.8f, 0.9f, peppers},
};

const cMasterShape& shapeOf(const std::string& name) {
  for (const cMasterShape& shape : kShapes)
    if (name.compare(0, std::strlen(shape.name), shape.name) == 0) return shape;
  return kShapes[0];
}

void appendMasterUse(std::vector<cPackEntrySource>& entries, const cMasterUse& use, int32_t& nextId) {
  const cMasterShape& shape = shapeOf(use.master);
  // What hangs is placed by its middle (a lantern's glass, a string's middle), the rest by its foot.
  const bool hanging = std::string(use.master) == "kandil" || std::string(use.master) == "biber_dizisi";
  const float half = shape.height / 2;
  cMeshBuilder mesh;
  shape.build(mesh, half, spiceOf(use.master));
  std::vector<cPose> poses;
  for (const cPlacement& at : use.places) poses.push_back({at.x, hanging ? at.y : at.y + half, at.z, at.yaw});
  zonebuilding::appendMasterUse(entries, use.master, use.master, {shape.width, shape.height, shape.width},
                                std::move(mesh), poses, nextId);
}

// ---- the packs

std::vector<cPackEntrySource> zonePack() {
  std::vector<cPackEntrySource> entries = {materialsChunk(materialRows())};
  append(entries, centred(1, "zemin_misir", floorMesh(false), "zemin.dds"));
  // The walk mesh and the camera's walls stay in world places, as the collision queries take them.
  cModelChunks walk{itemOf(2, "walkset_misir", {600.0f, 10.0f, 600.0f}), floorMesh(true), false, {}, {}};
  append(entries, walk);
  cHall hall = buildHall();
  cModelChunks camera{
      itemOf(3, "nocamera_misir", {600.0f, 80.0f, 600.0f}), std::move(hall.mCamera), false, {}, {}};
  append(entries, camera);
  for (int k = 0; k < kSectionCount; ++k)
    append(entries, centred(10 + k, kSectionNames[k], std::move(hall.mSections[k]), "carsi.dds"));
  append(entries, centred(20, "kabuk_misir", shellMesh(), "carsi.dds"));
  int32_t instanceId = 1000;
  for (const cMasterUse& use : masterUses()) appendMasterUse(entries, use, instanceId);
  return entries;
}

// Incense rising from a few of the shops' counters.
std::vector<cPackEntrySource> particlePack() {
  std::vector<cPackEntrySource> entries;
  int32_t id = 1;
  for (const cShop& s : shops()) {
    if (s.index % 6 != 2) continue;
    const cBox counter = counterOf(s);
    appendParticlePlace(entries, id++, "tutsu", "particle_tutsu",
                        {counter.x0 + 0.8f, counter.y1 + 0.3f, counter.z0 + 0.8f});
  }
  return entries;
}

// The editor's walk-grid rule worked out on the layout: a probe lands on the aisles' floor, level at 0.
void addGrids(cDataSet& data) {
  addWalkGrids(data, "zone01.bin", "zone01_height.bin",
               [](double x, double z, float&) { return walkable(float(x), float(z)); });
}

// The market's music and the crowd inside the hall; outside it, where nobody goes, silence.
void addRegions(cDataSet& data) {
  using namespace playlist;
  constexpr int kGrid = 2048;
  ByteVector music(size_t{kGrid} * kGrid, kStop), sound(size_t{kGrid} * kGrid, kStop);
  for (int row = 0; row < kGrid; ++row)
    for (int column = 0; column < kGrid; ++column) {
      const float x = (column - 1024) * 1.5f, z = (row - 1024) * 1.5f;
      if (!inHall(x, z)) continue;
      music[size_t(row) * kGrid + size_t(column)] = kMusicMarket;
      sound[size_t(row) * kGrid + size_t(column)] = kCrowd;
    }
  data.writeFile("music01.raw", music);
  data.writeFile("sound01.raw", sound);
}

}  // namespace

const std::vector<cZoneMaterial>& misirMaterials() { return materialRows(); }

void addBazaarZoneData(cDataSet& data) {
  data.objects().addFile("maps\\misir.adf", writeGamePack(zonePack(), PackCompression::kZlib));
  data.objects().addFile("maps\\misir_particles.adf", writeGamePack(particlePack(), PackCompression::kZlib));
  addGrids(data);
  addRegions(data);
  addMisirPictures(data);
}
