// The rigid item models of the item database beside the sword and the round shield (held_items.cpp):
// blades, axes, maces, a halberd, a bow and staffs for the main hand, a tower shield for the off hand,
// helmets and a turban on the head, a breastplate and the warrior's padded coat on the chest; and the NPCs'
// textures, their classes' pictures in their own colours.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "character_textures.h"
#include "data_set.h"
#include "held_item_pack.h"
#include "item_classes.h"
#include "mesh_builder.h"

namespace itemdata {

namespace {

using characters::cAtlas;
using characters::cClass;
using characters::cHeldItem;
using characters::cRotation;
using characters::cSurface;
using characters::cV;
using characters::eSurface;
using meshbuilder::cMeshBuilder;
using meshbuilder::cUv;
using meshbuilder::cV3;

constexpr cSurface kSteel{eSurface::kSteel, 196, 200, 206};
constexpr cSurface kDarkSteel{eSurface::kSteel, 110, 114, 124};
constexpr cSurface kGold{eSurface::kSteel, 226, 182, 70};
constexpr cSurface kGrip{eSurface::kLeather, 92, 54, 34};
constexpr cSurface kHaft{eSurface::kWood, 132, 90, 52};
constexpr cSurface kOak{eSurface::kWood, 96, 64, 36};
constexpr cSurface kCap{eSurface::kLeather, 120, 80, 46};
constexpr cSurface kLinen{eSurface::kCloth, 236, 232, 220};
constexpr cSurface kRuby{eSurface::kSkin, 200, 30, 60};
constexpr cSurface kCrystal{eSurface::kSkin, 150, 220, 250};
constexpr cSurface kBlue{eSurface::kCloth, 50, 80, 170};
constexpr cSurface kString{eSurface::kCloth, 230, 226, 210};
// The warrior's padded coat, deep red, and its belt.
constexpr cSurface kCoat{eSurface::kCloth, 150, 38, 34};
constexpr cSurface kBelt{eSurface::kLeather, 84, 52, 30};

constexpr float kTau = 6.2831853f;

// The meshes, in the item's own frame: held items along +y from the grip at 0; worn ones in the frame of the
// bone that wears them (the head's and the chest's joints; +y up, the front -z).

// A blade bent by bend (sideways, growing toward the point) from y0 to y1, with its point.
void blade(cMeshBuilder& m, float y0, float y1, float halfWidth, float bend, uint32_t material) {
  constexpr int kSteps = 6;
  for (int k = 0; k < kSteps; ++k) {
    const float t0 = float(k) / kSteps, t1 = float(k + 1) / kSteps;
    const float x0 = bend * t0 * t0, x1 = bend * t1 * t1;
    const float w = halfWidth * (1.0f - 0.2f * t0);
    const float x = 0.5f * (x0 + x1);
    m.box({x - w, y0 + (y1 - y0) * t0, -0.025f}, {x + w, y0 + (y1 - y0) * t1, 0.025f}, material, 0.5f);
  }
  const cUv uv[3] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0.5f, 1, 0.5f, 1}};
  const float x = bend, w = halfWidth * 0.8f;
  for (float z : {-0.025f, 0.025f}) {
    const cV3 a{x - w, y1, z}, b{x + w, y1, z}, tip{x + bend * 0.3f, y1 + 0.35f, 0.0f};
    if (z < 0.0f)
      m.flatTriangle({a, tip, b}, uv, material);
    else
      m.flatTriangle({a, b, tip}, uv, material);
  }
}

void hilt(cMeshBuilder& m, float guard, uint32_t grip, uint32_t metal) {
  m.box({-0.05f, -0.28f, -0.05f}, {0.05f, 0.2f, 0.05f}, grip, 0.5f);
  m.box({-0.08f, -0.38f, -0.08f}, {0.08f, -0.28f, 0.08f}, metal, 0.5f);
  m.box({-guard, 0.2f, -0.07f}, {guard, 0.3f, 0.07f}, metal, 0.5f);
}

cMeshBuilder curvedSword() {
  cMeshBuilder m;
  hilt(m, 0.26f, 2, 1);
  blade(m, 0.3f, 2.5f, 0.1f, 0.35f, 1);
  return m;
}

cMeshBuilder dagger() {
  cMeshBuilder m;
  hilt(m, 0.18f, 2, 1);
  blade(m, 0.3f, 1.15f, 0.08f, 0.0f, 1);
  return m;
}

cMeshBuilder haft(float bottom, float top, uint32_t material) {
  cMeshBuilder m;
  m.box({-0.055f, bottom, -0.055f}, {0.055f, top, 0.055f}, material, 0.5f);
  return m;
}

cMeshBuilder axe() {
  cMeshBuilder m = haft(-0.4f, 2.3f, 2);
  m.box({0.05f, 1.75f, -0.04f}, {0.42f, 2.2f, 0.04f}, 1, 0.5f);
  m.box({0.42f, 1.6f, -0.03f}, {0.55f, 2.35f, 0.03f}, 1, 0.5f);
  return m;
}

cMeshBuilder greatAxe() {
  cMeshBuilder m = haft(-0.6f, 2.9f, 2);
  for (float side : {-1.0f, 1.0f}) {
    const float inner = 0.05f * side, outer = 0.5f * side, edge = 0.66f * side;
    m.box({std::min(inner, outer), 2.15f, -0.045f}, {std::max(inner, outer), 2.7f, 0.045f}, 1, 0.5f);
    m.box({std::min(outer, edge), 1.95f, -0.03f}, {std::max(outer, edge), 2.9f, 0.03f}, 1, 0.5f);
  }
  m.box({-0.04f, 2.9f, -0.04f}, {0.04f, 3.2f, 0.04f}, 1, 0.5f);
  return m;
}

cMeshBuilder mace() {
  cMeshBuilder m = haft(-0.35f, 1.6f, 2);
  m.prism(0, 0, 0.22f, 1.5f, 2.05f, 8, 1, 0.5f);
  for (int k = 0; k < 4; ++k) {
    const float a = kTau * k / 4;
    const float x = 0.24f * std::cos(a), z = 0.24f * std::sin(a);
    m.box({x - 0.05f, 1.7f, z - 0.05f}, {x + 0.05f, 1.85f, z + 0.05f}, 1, 0.5f);
  }
  return m;
}

cMeshBuilder polearm() {
  cMeshBuilder m = haft(-1.3f, 3.3f, 2);
  m.box({0.05f, 2.6f, -0.035f}, {0.5f, 3.2f, 0.035f}, 1, 0.5f);
  m.box({-0.3f, 2.85f, -0.03f}, {-0.05f, 2.95f, 0.03f}, 1, 0.5f);
  m.box({-0.03f, 3.3f, -0.03f}, {0.03f, 3.9f, 0.03f}, 1, 0.5f);
  return m;
}

// Limbs bowed toward +z, the string straight behind them.
cMeshBuilder bow() {
  cMeshBuilder m;
  constexpr int kSteps = 8;
  for (int k = 0; k < kSteps; ++k) {
    const float t0 = -1.0f + 2.0f * k / kSteps, t1 = -1.0f + 2.0f * (k + 1) / kSteps;
    const float z0 = 0.45f * (1.0f - t0 * t0), z1 = 0.45f * (1.0f - t1 * t1);
    const float z = 0.5f * (z0 + z1);
    m.box({-0.05f, 1.7f * t0, z - 0.045f}, {0.05f, 1.7f * t1, z + 0.045f}, 1, 0.5f);
  }
  m.box({-0.07f, -0.22f, 0.33f}, {0.07f, 0.22f, 0.52f}, 2, 0.5f);
  m.box({-0.012f, -1.7f, -0.012f}, {0.012f, 1.7f, 0.012f}, 3, 0.5f);
  return m;
}

cMeshBuilder staff(bool crystal) {
  cMeshBuilder m = haft(-1.6f, 2.5f, 1);
  if (!crystal) {
    m.prism(0, 0, 0.13f, 2.5f, 2.75f, 6, 2, 0.5f);
    return m;
  }
  // A crystal held in three prongs: a double pyramid of eight faces.
  const cUv uv[3] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0.5f, 1, 0.5f, 1}};
  const cV3 top{0, 3.25f, 0}, bottom{0, 2.6f, 0};
  for (int k = 0; k < 4; ++k) {
    const float a0 = kTau * k / 4, a1 = kTau * (k + 1) / 4;
    const cV3 p0{0.17f * std::cos(a0), 2.9f, 0.17f * std::sin(a0)},
        p1{0.17f * std::cos(a1), 2.9f, 0.17f * std::sin(a1)};
    m.flatTriangle({top, p1, p0}, uv, 2);
    m.flatTriangle({bottom, p0, p1}, uv, 2);
  }
  for (int k = 0; k < 3; ++k) {
    const float a = kTau * k / 3;
    const float x = 0.14f * std::cos(a), z = 0.14f * std::sin(a);
    m.box({x - 0.025f, 2.45f, z - 0.025f}, {x + 0.025f, 2.8f, z + 0.025f}, 1, 0.5f);
  }
  return m;
}

// A tall shield facing -x like the round one, with a boss and a rim.
cMeshBuilder towerShield() {
  cMeshBuilder m;
  m.box({-0.05f, -1.15f, -0.5f}, {0.05f, 1.05f, 0.5f}, 2, 0.5f);
  m.box({-0.07f, 0.95f, -0.55f}, {0.07f, 1.1f, 0.55f}, 1, 0.5f);
  m.box({-0.07f, -1.2f, -0.55f}, {0.07f, -1.05f, 0.55f}, 1, 0.5f);
  m.box({-0.17f, -0.18f, -0.18f}, {-0.05f, 0.18f, 0.18f}, 1, 0.5f);
  return m;
}

// Head pieces sit over the head's segment (0.3 to 0.8 above its joint, about 0.33 round).
cMeshBuilder leatherCap() {
  cMeshBuilder m;
  m.prism(0, 0.02f, 0.36f, 0.45f, 0.72f, 12, 1, 0.5f);
  m.prism(0, 0.02f, 0.27f, 0.72f, 0.86f, 12, 1, 0.5f);
  m.box({-0.37f, 0.42f, -0.38f}, {0.37f, 0.48f, -0.2f}, 2, 0.5f);
  return m;
}

cMeshBuilder helmet() {
  cMeshBuilder m;
  m.prism(0, 0.02f, 0.37f, 0.38f, 0.78f, 12, 1, 0.5f);
  m.prism(0, 0.02f, 0.28f, 0.78f, 0.9f, 12, 1, 0.5f);
  m.box({-0.035f, 0.18f, -0.41f}, {0.035f, 0.52f, -0.35f}, 1, 0.5f);
  m.prism(0, 0.02f, 0.05f, 0.9f, 1.12f, 6, 2, 0.5f);
  return m;
}

cMeshBuilder turban() {
  cMeshBuilder m;
  m.prism(0, 0.02f, 0.38f, 0.44f, 0.6f, 14, 1, 0.5f);
  m.prism(0, 0.03f, 0.36f, 0.6f, 0.74f, 14, 1, 0.5f);
  m.prism(0, 0.04f, 0.3f, 0.74f, 0.86f, 14, 1, 0.5f);
  m.box({-0.06f, 0.6f, -0.42f}, {0.06f, 0.72f, -0.36f}, 2, 0.5f);
  return m;
}

// A tube round the y axis through elliptical rings (height, half width, half depth), its normals smooth round
// the rings so the light runs over it as over cloth; open at both ends.
struct cRing {
  float y, rx, rz;
};
void loft(cMeshBuilder& m, const std::vector<cRing>& rings, uint32_t material, int sides = 16) {
  const float top = rings.back().y, bottom = rings.front().y;
  std::vector<uint32_t> first;
  for (size_t r = 0; r < rings.size(); ++r) {
    first.push_back(static_cast<uint32_t>(m.mVertices.size()));
    for (int k = 0; k <= sides; ++k) {
      const float a = kTau * k / sides;
      const float c = std::cos(a), s = std::sin(a);
      const cRing& ring = rings[r];
      // The ellipse's outward normal, tilted by how fast the ring widens upwards.
      const cRing& below = rings[r > 0 ? r - 1 : r];
      const cRing& above = rings[r + 1 < rings.size() ? r + 1 : r];
      const float rise = above.y - below.y;
      const float slope =
          rise > 0.0f ? -((above.rx - below.rx) * c * c + (above.rz - below.rz) * s * s) / rise : 0;
      m.vertex({ring.rx * c, ring.y, ring.rz * s},
               meshbuilder::normalised({c / ring.rx, slope, s / ring.rz}));
    }
  }
  for (size_t r = 0; r + 1 < rings.size(); ++r) {
    const float v0 = (rings[r].y - bottom) / (top - bottom), v1 = (rings[r + 1].y - bottom) / (top - bottom);
    for (int k = 0; k < sides; ++k) {
      // u stays below 1, so the cell's wrap does not fold the last column back.
      const float u0 = 0.999f * k / sides, u1 = 0.999f * (k + 1) / sides;
      const uint32_t a = first[r] + k, b = first[r] + k + 1, c = first[r + 1] + k + 1, d = first[r + 1] + k;
      const cUv ua{u0, v0, u0, v0}, ub{u1, v0, u1, v0}, uc{u1, v1, u1, v1}, ud{u0, v1, u0, v1};
      // Round with growing angle (east to north) the faces look outward, as the prism's walls.
      m.triangle(a, c, b, ua, uc, ub, material);
      m.triangle(a, d, c, ua, ud, uc, material);
    }
  }
}

// A flat ring closing the top of a loft's last ring down to a smaller opening (the collar round the neck).
void shoulders(cMeshBuilder& m, const cRing& outer, const cRing& inner, uint32_t material, int sides = 16) {
  for (int k = 0; k < sides; ++k) {
    const float a0 = kTau * k / sides, a1 = kTau * (k + 1) / sides;
    const cV3 o0{outer.rx * std::cos(a0), outer.y, outer.rz * std::sin(a0)},
        o1{outer.rx * std::cos(a1), outer.y, outer.rz * std::sin(a1)},
        i0{inner.rx * std::cos(a0), inner.y, inner.rz * std::sin(a0)},
        i1{inner.rx * std::cos(a1), inner.y, inner.rz * std::sin(a1)};
    const cUv uv[4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}, {1, 0, 1, 0}};
    m.quad({o0, i0, i1, o1}, uv, material);
  }
}

// The torso's outline in the chest bone's frame (the spine joint at 0), a little outside the body: the man's
// chest is 0.62 wide and 0.34 deep at most (half sizes) at 0.54, the woman's 0.48 and 0.33 at 0.46.
struct cTorso {
  std::vector<cRing> rings;  // from the hem up to the shoulders
  cRing neck;
  float belt;  // height of the belt's middle
};
cTorso manTorso() {
  return {{{-0.95f, 0.53f, 0.36f},
           {-0.7f, 0.49f, 0.33f},
           {-0.3f, 0.51f, 0.33f},
           {0.0f, 0.55f, 0.35f},
           {0.54f, 0.67f, 0.39f},
           {0.8f, 0.56f, 0.35f},
           {0.9f, 0.47f, 0.31f}},
          {0.94f, 0.2f, 0.18f},
          -0.62f};
}
cTorso womanTorso() {
  return {{{-0.85f, 0.5f, 0.35f},
           {-0.62f, 0.45f, 0.31f},
           {-0.25f, 0.42f, 0.3f},
           {0.0f, 0.43f, 0.31f},
           {0.46f, 0.53f, 0.38f},
           {0.72f, 0.46f, 0.32f},
           {0.82f, 0.4f, 0.28f}},
          {0.86f, 0.17f, 0.16f},
          -0.55f};
}

cRing grown(const cRing& ring, float by) { return {ring.y, ring.rx + by, ring.rz + by}; }
// The outline's half sizes at a height, between its rings.
cRing ringAt(const cTorso& torso, float y) {
  const std::vector<cRing>& r = torso.rings;
  for (size_t i = 0; i + 1 < r.size(); ++i)
    if (y <= r[i + 1].y) {
      const float t = std::clamp((y - r[i].y) / (r[i + 1].y - r[i].y), 0.0f, 1.0f);
      return {y, r[i].rx + (r[i + 1].rx - r[i].rx) * t, r[i].rz + (r[i + 1].rz - r[i].rz) * t};
    }
  return r.back();
}

// The warrior's clothing: a padded coat (cell 1) over the torso, a leather belt (cell 2) with a gold buckle
// (cell 3), a leather strap from the right shoulder across the chest, and a collar.
cMeshBuilder padded(const cTorso& torso) {
  cMeshBuilder m;
  loft(m, torso.rings, 1);
  shoulders(m, torso.rings.back(), torso.neck, 1);
  std::vector<cRing> belt;
  for (float dy : {-0.07f, 0.07f}) belt.push_back(grown(ringAt(torso, torso.belt + dy), 0.025f));
  loft(m, belt, 2);
  const cRing front = ringAt(torso, torso.belt);
  m.box({-0.08f, torso.belt - 0.075f, -front.rz - 0.06f}, {0.08f, torso.belt + 0.075f, -front.rz - 0.01f}, 3,
        0.5f);
  // The strap: short boxes from the shoulder down to the opposite hip, laid on the front.
  constexpr int kSteps = 6;
  const float top = torso.rings.back().y - 0.05f, low = torso.belt + 0.1f;
  for (int k = 0; k < kSteps; ++k) {
    const float t0 = float(k) / kSteps, t1 = float(k + 1) / kSteps;
    const float y0 = top + (low - top) * t1, y1 = top + (low - top) * t0;
    const float x = 0.32f - 0.64f * (t0 + t1) / 2;
    const float z = -ringAt(torso, (y0 + y1) / 2).rz * std::sqrt(std::max(0.0f, 1.0f - x * x / 0.36f));
    m.box({x - 0.06f, y0, z - 0.035f}, {x + 0.06f, y1, z + 0.01f}, 2, 0.5f);
  }
  std::vector<cRing> collar = {torso.neck,
                               {torso.neck.y + 0.07f, torso.neck.rx - 0.02f, torso.neck.rz - 0.02f}};
  loft(m, collar, 2);
  return m;
}

// The breastplate of the armours: a steel shell (cell 1) following the chest, with a leather rim (cell 2).
cMeshBuilder breastplate() {
  const cTorso torso = manTorso();
  cMeshBuilder m;
  std::vector<cRing> shell;
  for (const cRing& ring : torso.rings)
    if (ring.y >= -0.4f) shell.push_back(grown(ring, 0.03f));
  loft(m, shell, 1);
  shoulders(m, shell.back(), torso.neck, 1);
  std::vector<cRing> rim;
  for (float dy : {-0.06f, 0.04f}) rim.push_back(grown(ringAt(torso, shell.front().y + dy), 0.05f));
  loft(m, rim, 2);
  return m;
}

// The packs: mesh id, pack path, mesh, atlas, placement on the bone, half extents.
// The treasure chest a server box shows on the ground: an oak chest with a raised lid, two gold bands over
// it and a gold lock at the front (-z), standing on the ground at 0.
cMeshBuilder treasureChest() {
  cMeshBuilder m;
  m.box({-0.6f, 0.0f, -0.38f}, {0.6f, 0.55f, 0.38f}, 1, 0.5f);
  m.box({-0.62f, 0.55f, -0.4f}, {0.62f, 0.72f, 0.4f}, 1, 0.5f);
  m.box({-0.56f, 0.72f, -0.34f}, {0.56f, 0.84f, 0.34f}, 1, 0.5f);
  for (float x : {-0.4f, 0.4f}) m.box({x - 0.05f, -0.01f, -0.42f}, {x + 0.05f, 0.86f, 0.42f}, 2, 0.5f);
  m.box({-0.09f, 0.42f, -0.45f}, {0.09f, 0.64f, -0.38f}, 2, 0.5f);
  return m;
}

struct cModelDef {
  cClass info;
  cMeshBuilder (*mesh)();
  std::vector<cSurface> cells;
  cV place;
  cRotation turn;
  cV halfExtents;
};

// Held like the sword: the blade forward and a little up; a bow and a staff stand upright in the fist.
const cV kInFist{0, -0.3f, -0.05f};

std::vector<cModelDef> models() {
  const cRotation forward = characters::rotX(-1.15f), upright = characters::rotX(-0.2f);
  const cRotation none = characters::rotY(0.0f);
  return {
      {{"pala", "", "items\\pala.adf"}, curvedSword, {kSteel, kGrip}, kInFist, forward, {0.4f, 1.4f, 0.1f}},
      {{"hancer", "", "items\\hancer.adf"}, dagger, {kSteel, kGrip}, kInFist, forward, {0.2f, 0.8f, 0.1f}},
      {{"balta", "", "items\\balta.adf"}, axe, {kSteel, kHaft}, kInFist, forward, {0.55f, 1.4f, 0.1f}},
      {{"savas_baltasi", "", "items\\savas_baltasi.adf"},
       greatAxe,
       {kSteel, kOak},
       kInFist,
       forward,
       {0.7f, 1.9f, 0.1f}},
      {{"gurz", "", "items\\gurz.adf"}, mace, {kDarkSteel, kGrip}, kInFist, forward, {0.3f, 1.2f, 0.3f}},
      {{"teber", "", "items\\teber.adf"}, polearm, {kSteel, kHaft}, kInFist, upright, {0.5f, 2.6f, 0.1f}},
      {{"yay", "", "items\\yay.adf"}, bow, {kHaft, kGrip, kString}, kInFist, none, {0.1f, 1.7f, 0.5f}},
      {{"asa", "", "items\\asa.adf"},
       [] { return staff(false); },
       {kOak, kGold},
       kInFist,
       upright,
       {0.15f, 2.2f, 0.15f}},
      {{"kristal_asa", "", "items\\kristal_asa.adf"},
       [] { return staff(true); },
       {kOak, kCrystal},
       kInFist,
       upright,
       {0.2f, 2.5f, 0.2f}},
      {{"kule_kalkan", "", "items\\kule_kalkan.adf"},
       towerShield,
       {kSteel, kBlue},
       {-0.16f, 0.25f, 0.0f},
       none,
       {0.17f, 1.2f, 0.55f}},
      {{"baslik", "", "items\\baslik.adf"}, leatherCap, {kCap, kGrip}, {0, 0, 0}, none, {0.37f, 0.9f, 0.4f}},
      {{"migfer", "", "items\\migfer.adf"}, helmet, {kSteel, kGold}, {0, 0, 0}, none, {0.4f, 1.1f, 0.42f}},
      {{"sarik", "", "items\\sarik.adf"}, turban, {kLinen, kRuby}, {0, 0, 0}, none, {0.4f, 0.9f, 0.43f}},
      {{"ID_ITEM_BOX", "", "items\\hazine_sandigi.adf"},
       treasureChest,
       {kOak, kGold},
       {0, 0, 0},
       none,
       {0.62f, 0.43f, 0.42f}},
      {{"gogusluk", "", "items\\gogusluk.adf"},
       breastplate,
       {kSteel, kGrip},
       {0, 0, 0},
       none,
       {0.7f, 1.0f, 0.4f}},
      {{"savasci_giysi", "", "items\\savasci_giysi.adf"},
       [] { return padded(manTorso()); },
       {kCoat, kBelt, kGold},
       {0, 0, 0},
       none,
       {0.72f, 1.0f, 0.42f}},
      {{"savasci_giysi_kadin", "", "items\\savasci_giysi_kadin.adf"},
       [] { return padded(womanTorso()); },
       {kCoat, kBelt, kGold},
       {0, 0, 0},
       none,
       {0.58f, 0.95f, 0.42f}},
  };
}

}  // namespace

void addItemModels(cDataSet& data) {
  for (const cModelDef& model : models()) {
    const cHeldItem held{
        model.info,  model.mesh(), cAtlas{std::string(model.info.meshId) + ".dds", model.cells},
        model.place, model.turn,   model.halfExtents};
    data.objects().addFile(model.info.path, characters::heldItemPack(held));
    characters::addAtlas(data, held.atlas);
  }
}

void addNpcTextures(cDataSet& data) {
  using characters::addAtlas;
  // The man's cells: skin, shirt, trousers, boots, hair; the woman's: skin, dress, hair, shoes.
  addAtlas(data, {"esnaf.dds",
                  {{eSurface::kSkin, 206, 160, 124},
                   {eSurface::kCloth, 232, 226, 206},
                   {eSurface::kCloth, 120, 84, 50},
                   {eSurface::kLeather, 70, 46, 30},
                   {eSurface::kHair, 150, 150, 150}}});
  addAtlas(data, {"bankaci.dds",
                  {{eSurface::kSkin, 214, 170, 136},
                   {eSurface::kCloth, 36, 96, 64},
                   {eSurface::kCloth, 30, 30, 36},
                   {eSurface::kLeather, 30, 24, 20},
                   {eSurface::kHair, 40, 30, 24}}});
  addAtlas(data, {"usta.dds",
                  {{eSurface::kSkin, 190, 140, 104},
                   {eSurface::kLeather, 112, 70, 40},
                   {eSurface::kCloth, 60, 56, 52},
                   {eSurface::kLeather, 40, 28, 20},
                   {eSurface::kHair, 24, 20, 18}}});
  // The guard: a steel-blue tunic over dark trousers, black boots, cropped dark hair.
  addAtlas(data, {"bekci.dds",
                  {{eSurface::kSkin, 200, 150, 112},
                   {eSurface::kCloth, 52, 72, 112},
                   {eSurface::kCloth, 40, 38, 44},
                   {eSurface::kLeather, 24, 20, 18},
                   {eSurface::kHair, 30, 24, 20}}});
  addAtlas(data, {"bilge.dds",
                  {{eSurface::kSkin, 222, 180, 150},
                   {eSurface::kCloth, 88, 48, 124},
                   {eSurface::kHair, 226, 224, 220},
                   {eSurface::kLeather, 70, 50, 40}}});
}

}  // namespace itemdata
