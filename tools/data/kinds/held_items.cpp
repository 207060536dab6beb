// The rigid items the characters hold: a sword for the main hand and a round shield for the off hand, each a
// model pack of one model whose single key places it on the hand bone.
#include <cmath>
#include <vector>

#include "character_rig.h"
#include "character_textures.h"
#include "characters.h"
#include "data_set.h"
#include "held_item_pack.h"
#include "mesh_builder.h"
#include "pack_chunks.h"

namespace {

namespace pc = packchunks;
using meshbuilder::cMeshBuilder;
using meshbuilder::cUv;
using meshbuilder::cV3;

using characters::eSurface;
constexpr characters::cSurface kSteel{eSurface::kSteel, 196, 200, 206};
constexpr characters::cSurface kGrip{eSurface::kLeather, 92, 54, 34};
constexpr characters::cSurface kWood{eSurface::kWood, 132, 90, 52};

// Along +y from the grip: grip, cross guard, blade with its point.
cMeshBuilder sword() {
  cMeshBuilder m;
  m.box({-0.05f, -0.28f, -0.05f}, {0.05f, 0.2f, 0.05f}, 2, 0.5f);
  m.box({-0.08f, -0.38f, -0.08f}, {0.08f, -0.28f, 0.08f}, 1, 0.5f);
  m.box({-0.34f, 0.2f, -0.07f}, {0.34f, 0.3f, 0.07f}, 1, 0.5f);
  m.box({-0.09f, 0.3f, -0.025f}, {0.09f, 2.7f, 0.025f}, 1, 1.0f);
  const cUv uv[3] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0.5f, 1, 0.5f, 1}};
  for (float z : {-0.025f, 0.025f}) {
    // The point, its face turned to the side it faces.
    const cV3 a{-0.09f, 2.7f, z}, b{0.09f, 2.7f, z}, tip{0.0f, 3.05f, 0.0f};
    if (z < 0.0f)
      m.flatTriangle({a, tip, b}, uv, 1);
    else
      m.flatTriangle({a, b, tip}, uv, 1);
  }
  return m;
}

// A round shield facing -x (away from a left arm), with an iron boss in the middle.
cMeshBuilder shield() {
  cMeshBuilder m;
  constexpr int kSides = 16;
  constexpr float kRadius = 0.85f, kHalf = 0.05f;
  for (int k = 0; k < kSides; ++k) {
    const float a0 = 6.2831853f * k / kSides, a1 = 6.2831853f * (k + 1) / kSides;
    const cV3 p0{0, kRadius * std::cos(a0), kRadius * std::sin(a0)},
        p1{0, kRadius * std::cos(a1), kRadius * std::sin(a1)};
    const cUv c{0.5f, 0.5f, 0.5f, 0.5f};
    const cUv u0{0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0), 0, 0};
    const cUv u1{0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1), 0, 0};
    for (float x : {-kHalf, kHalf}) {
      const cV3 centre{x, 0, 0}, q0{x, p0.y, p0.z}, q1{x, p1.y, p1.z};
      if (x < 0.0f)
        m.flatTriangle({centre, q1, q0}, {c, u1, u0}, 1);
      else
        m.flatTriangle({centre, q0, q1}, {c, u0, u1}, 1);
    }
    m.quad({{-kHalf, p0.y, p0.z}, {-kHalf, p1.y, p1.z}, {kHalf, p1.y, p1.z}, {kHalf, p0.y, p0.z}},
           {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}}, 2);
  }
  m.box({-kHalf - 0.12f, -0.18f, -0.18f}, {-kHalf, 0.18f, 0.18f}, 2, 0.5f);
  return m;
}

}  // namespace

ByteVector characters::heldItemPack(const cHeldItem& held) {
  const int32_t id = pc::idOfName(held.info.meshId);
  pc::cMaterial material;
  material.id = 1;
  material.diffuse = held.atlas.name;
  // One material: each triangle's picture is its material's cell of the atlas.
  std::vector<pc::cTriangle> triangles = held.mesh.mTriangles;
  for (pc::cTriangle& t : triangles) {
    for (pc::cCorner& corner : t.attributes) {
      const float u = corner.u - std::floor(corner.u), v = corner.v - std::floor(corner.v);
      corner.u = held.atlas.u(t.material - 1, u);
      corner.v = 1.0f - held.atlas.v(t.material - 1, 1.0f - v);
    }
    t.material = 1;
  }
  pc::cItem item;
  item.id = id;
  item.objectName = held.info.meshId;
  item.size = 20.0f * held.halfExtents.y;
  item.extents = {20.0f * held.halfExtents.x, 20.0f * held.halfExtents.y, 20.0f * held.halfExtents.z};
  pc::cKey key;
  key.position = pc::packLength({held.place.x, held.place.y, held.place.z});
  key.rotation = characters::programQuaternion(held.turn);
  return writeGamePack({pc::materials({material}), pc::item(item), pc::vertices(held.mesh.mVertices),
                        pc::triangles(triangles), pc::keys(id, {key})},
                       PackCompression::kZlib);
}

void addHeldItemData(cDataSet& data) {
  using characters::kItems;
  // The sword in the fist, its blade forward and a little up; the shield on the outside of the forearm.
  using characters::cHeldItem;
  const cHeldItem items[] = {
      {kItems[0],
       sword(),
       {"kilic.dds", {kSteel, kGrip}},
       {0, -0.3f, -0.05f},
       characters::rotX(-1.15f),
       {0.35f, 1.6f, 0.1f}},
      {kItems[1],
       shield(),
       {"kalkan.dds", {kWood, kSteel}},
       {-0.16f, 0.25f, 0.0f},
       characters::rotY(0.0f),
       {0.12f, 0.85f, 0.85f}},
  };
  for (const cHeldItem& held : items) {
    data.objects().addFile(held.info.path, characters::heldItemPack(held));
    characters::addAtlas(data, held.atlas);
  }
}
