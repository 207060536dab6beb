// Zone 0, Eminönü: its game packs in the objects archive ("objects\maps\eminonu.adf" with the ground, the
// walk and camera meshes, the harbour water, the quay, the houses and the trees and props as masters with
// instances; "objects\maps\sky_box.adf" with the sky dome; "objects\maps\eminonu_particles.adf" with the
// particle places), then its pictures and grids (zone_eminonu_images.cpp, zone_eminonu_grids.cpp).
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "data_kinds.h"
#include "data_set.h"
#include "eminonu_layout.h"
#include "mesh_builder.h"
#include "pack_chunks.h"
#include "zone_building.h"
#include "zone_eminonu.h"

namespace {

namespace pc = packchunks;
using meshbuilder::cMeshBuilder;
using meshbuilder::cUv;
using meshbuilder::cV3;
using namespace eminonu;
using namespace zonebuilding;

// These values are the ids in kMaterials and the ones given to the mesh's triangles, so a new
// material needs a row there too.
enum eMaterial : uint32_t {
  kGrass = 1,
  kCobble,
  kPlaster,
  kRoof,
  kDarkRoof,
  kWater,
  kBark,
  kLeaves,
  kSky,
  kMetal,
  kWood,
  kStone,
  kWindow,
  kEarth,
};

constexpr cZoneMaterial kMaterials[] = {
    {kGrass, "eminonu_grass.dds", false, 0.0f},
    {kCobble, "eminonu_cobble.dds", false, 0.0f},
    {kPlaster, "eminonu_plaster.dds", false, 0.0f},
    {kRoof, "eminonu_roof.dds", false, 0.0f},
    {kDarkRoof, "eminonu_roof_dark.dds", false, 0.0f},
    {kWater, "eminonu_water.dds", false, 0.0f},
    {kBark, "eminonu_bark.dds", false, 0.0f},
    {kLeaves, "eminonu_leaves.dds", true, 1.0f},
    {kSky, "clouds.dds", true, 0.0f},
    {kMetal, "metal.dds", false, 0.0f},
    {kWood, "wood.jpg", false, 0.0f},
    {kStone, "eminonu_stone.dds", false, 0.0f},
    {kWindow, "eminonu_window.dds", false, 0.0f},
    {kEarth, "eminonu_earth.dds", false, 0.0f},
};

// ---- the ground and the meshes made from its grid

cV3 cornerNormal(int i, int j) {
  // Slopes come from the neighbouring corners, clamped to the grid: an inner corner spans two
  // cells, an edge corner one, and dividing by i1 - i0 or j1 - j0 puts both on the same scale.
  // Level ground gives (0, 1, 0).
  const int i0 = std::max(i - 1, 0), i1 = std::min(i + 1, kColumns), j0 = std::max(j - 1, 0),
            j1 = std::min(j + 1, kRows);
  const float dx = (cornerHeight(i1, j) - cornerHeight(i0, j)) / (kCell * (i1 - i0));
  const float dz = (cornerHeight(i, j1) - cornerHeight(i, j0)) / (kCell * (j1 - j0));
  return meshbuilder::normalised({-dx, 1.0f, -dz});
}

// The grid's corners as vertices and the cells the predicate keeps as two triangles each.
template <typename Keep, typename MaterialOf>
void groundGrid(cMeshBuilder& mesh, Keep keep, MaterialOf materialOf) {
  // Corners go in even where no kept cell uses them, so index() stays a plain row-by-row formula
  // for the walk mesh too. The mesh must be empty on entry, since the indices count from 0.
  for (int j = 0; j <= kRows; ++j)
    for (int i = 0; i <= kColumns; ++i)
      mesh.vertex({cornerX(i), cornerHeight(i, j), cornerZ(j)}, cornerNormal(i, j));
  const auto index = [](int i, int j) { return static_cast<uint32_t>(j * (kColumns + 1) + i); };
  const auto uv = [](int i, int j) {
    // The first pair repeats the texture every 8 world units; the second runs 0 to 1 over the
    // whole grid, for the ground's light map.
    return cUv{cornerX(i) / 8.0f, cornerZ(j) / 8.0f, static_cast<float>(i) / kColumns,
               static_cast<float>(j) / kRows};
  };
  for (int j = 0; j < kRows; ++j)
    for (int i = 0; i < kColumns; ++i) {
      if (!keep(i, j)) continue;
      const uint32_t material = materialOf(i, j);
      // Both triangles share the diagonal from corner (i, j) to (i + 1, j + 1) and turn the same
      // way, so the whole cell faces up.
      mesh.triangle(index(i, j), index(i, j + 1), index(i + 1, j + 1), uv(i, j), uv(i, j + 1),
                    uv(i + 1, j + 1), material);
      mesh.triangle(index(i, j), index(i + 1, j + 1), index(i + 1, j), uv(i, j), uv(i + 1, j + 1),
                    uv(i + 1, j), material);
    }
}

const pc::cFloat3 kGroundSize{2.0f * 240.0f, 30.0f, 2.0f * 240.0f};

cModelChunks groundModel() {
  // The vertices are already world coordinates, so the model stays unplaced and append writes no
  // key. The walk, camera, water and quay models work the same way.
  cModelChunks ground{itemOf(1, "zemin_eminonu", kGroundSize), {}, false, {}, "zemin.dds"};
  groundGrid(
      ground.mesh, [](int, int) { return true; },
      [](int i, int j) {
        // The ground runs on under the houses, paved like the street; park cells fall to the
        // default and share the grass.
        switch (groundOf(i, j)) {
          case eGround::kStreet:
          case eGround::kHouse: return kCobble;
          case eGround::kEarth: return kEarth;
          default: return kGrass;
        }
      });
  return ground;
}

cModelChunks walkMesh() {
  cModelChunks walk{itemOf(2, "walkset_eminonu", kGroundSize), {}, false, {}, {}};
  // Same corners and heights as the visible ground, with cells filtered by walkable. onWalkMesh
  // tests the same predicate for the walk grids, so a different rule here must be made there too
  // or the two stop matching.
  groundGrid(walk.mesh, walkable, [](int, int) { return kGrass; });
  return walk;
}

void houseWalls(cMeshBuilder& mesh, float x0, float z0, float x1, float z1, float y0, float y1,
                uint32_t material) {
  // The first corner is repeated to close the ring. Light-map u is cut into four strips of 0.1875,
  // the second wall taking 0.1875 to 0.375; houseLightMap shades these strips per side and keeps u
  // from 0.75 on for the roof.
  const float corners[5][2] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}, {x0, z0}};
  for (int k = 0; k < 4; ++k)
    mesh.wall(corners[k][0], corners[k][1], corners[k + 1][0], corners[k + 1][1], y0, y1, y0, y1, material,
              4.0f, 0.75f * k / 4, 0.75f * (k + 1) / 4);
}

// The quay's stone face, from the ground's edge down below the water.
void quayFace(cMeshBuilder& mesh) {
  // One wall per column lets the top edge follow the ground's first row of corners, leaving no gap
  // between them.
  for (int i = 0; i < kColumns; ++i)
    mesh.wall(cornerX(i), kQuayEdge, cornerX(i + 1), kQuayEdge, kQuayFoot, cornerHeight(i, 0), kQuayFoot,
              cornerHeight(i + 1, 0), kStone, 3.0f, float(i) / kColumns, float(i + 1) / kColumns);
}

// The walls the camera is kept out of: every house, and the quay.
cModelChunks cameraMesh() {
  cModelChunks walls{itemOf(3, "nocamera_eminonu", kGroundSize), {}, false, {}, {}};
  for (const cHouse& house : kHouses) {
    const float base = houseBase(house);
    houseWalls(walls.mesh, cornerX(house.footprint.i0), cornerZ(house.footprint.j0),
               cornerX(house.footprint.i1), cornerZ(house.footprint.j1), base, base + house.height + 3.0f,
               kPlaster);
  }
  quayFace(walls.mesh);
  return walls;
}

cModelChunks harbourWater() {
  // One sheet from horizon to horizon: the harbour, and under the land, whose edges run down into it.
  constexpr float kReach = 2000.0f, kTile = 200.0f;
  cModelChunks water{itemOf(4, "ocean_liman", {2 * kReach, 1.0f, 2 * kReach}), {}, false, {}, {}};
  // 20 x 20 tiles. The texture pair comes from world position, repeating every 20 units without a
  // seam between tiles.
  for (float xa = -kReach; xa < kReach; xa += kTile)
    for (float za = -kReach; za < kReach; za += kTile) {
      const float xb = xa + kTile, zb = za + kTile;
      const cUv uv[4] = {{xa / 20, za / 20, 0, 0},
                         {xa / 20, zb / 20, 0, 1},
                         {xb / 20, zb / 20, 1, 1},
                         {xb / 20, za / 20, 1, 0}};
      water.mesh.quad(
          {{xa, kWaterLevel, za}, {xa, kWaterLevel, zb}, {xb, kWaterLevel, zb}, {xb, kWaterLevel, za}}, uv,
          kWater);
    }
  return water;
}

cModelChunks quayWall() {
  cModelChunks quay{itemOf(5, "rihtim_duvari", {480.0f, 6.0f, 1.0f}), {}, false, {}, "rihtim.dds"};
  quayFace(quay.mesh);
  return quay;
}

// ---- houses

void gableRoof(cMeshBuilder& mesh, float x0, float z0, float x1, float z1, float top, uint32_t material) {
  // The rise of 3 is also counted in houseModel's total, cameraMesh's walls and inHouseShadow's
  // reach, so these must change together.
  const float ridge = top + 3.0f;
  // The tiles repeat twice along the ridge whatever its length.
  const cUv slope[4] = {{0, 0, 0.75f, 0}, {0, 1, 0.75f, 0.5f}, {2, 1, 1.0f, 0.5f}, {2, 0, 1.0f, 0}};
  const cUv gable[3] = {{0, 0, 0.75f, 0.5f}, {0.5f, 1, 0.875f, 1}, {1, 0, 1.0f, 0.5f}};
  // The ridge runs along the longer side; a square house takes the x direction.
  if (x1 - x0 >= z1 - z0) {
    const float zc = (z0 + z1) / 2;
    mesh.quad({{x0, top, z0}, {x0, ridge, zc}, {x1, ridge, zc}, {x1, top, z0}}, slope, material);
    mesh.quad({{x1, top, z1}, {x1, ridge, zc}, {x0, ridge, zc}, {x0, top, z1}}, slope, material);
    mesh.flatTriangle({{x0, top, z1}, {x0, ridge, zc}, {x0, top, z0}}, gable, kPlaster);
    mesh.flatTriangle({{x1, top, z0}, {x1, ridge, zc}, {x1, top, z1}}, gable, kPlaster);
  } else {
    const float xc = (x0 + x1) / 2;
    mesh.quad({{x1, top, z0}, {xc, ridge, z0}, {xc, ridge, z1}, {x1, top, z1}}, slope, material);
    mesh.quad({{x0, top, z1}, {xc, ridge, z1}, {xc, ridge, z0}, {x0, top, z0}}, slope, material);
    mesh.flatTriangle({{x0, top, z0}, {xc, ridge, z0}, {x1, top, z0}}, gable, kPlaster);
    mesh.flatTriangle({{x1, top, z1}, {xc, ridge, z1}, {x0, top, z1}}, gable, kPlaster);
  }
}

// Windows on the long sides, a door facing the street to the south; just proud of the wall.
void openings(cMeshBuilder& mesh, float x0, float z0, float x1, float z1, float y0, float height) {
  // Level with the wall, the panes would share its depth and flicker.
  constexpr float kProud = 0.04f;
  const cUv uv[4] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}};
  const float doorX = (x0 + x1) / 2;
  mesh.quad({{doorX - 0.8f, y0, z0 - kProud},
             {doorX - 0.8f, y0 + 2.4f, z0 - kProud},
             {doorX + 0.8f, y0 + 2.4f, z0 - kProud},
             {doorX + 0.8f, y0, z0 - kProud}},
            uv, kWood);
  // Rows start 3.2 up, leaving the ground floor to the door, and stop when a 1.4-high window would
  // reach y0 + height: a height of 7 gives one row, since 6.4 + 1.4 is 7.8. A 9-wide wall gets two
  // windows across, at 1.8 and 4.8, since 7.8 + 1.2 passes 8.
  for (float y = y0 + 3.2f; y + 1.4f < y0 + height; y += 3.2f)
    for (float x = x0 + 1.8f; x + 1.2f < x1 - 1.0f; x += 3.0f) {
      mesh.quad({{x, y, z0 - kProud},
                 {x, y + 1.4f, z0 - kProud},
                 {x + 1.2f, y + 1.4f, z0 - kProud},
                 {x + 1.2f, y, z0 - kProud}},
                uv, kWindow);
      // The z1 side lists its corners with x reversed, so the pane faces outward like its twin on
      // z0.
      mesh.quad({{x + 1.2f, y, z1 + kProud},
                 {x + 1.2f, y + 1.4f, z1 + kProud},
                 {x, y + 1.4f, z1 + kProud},
                 {x, y, z1 + kProud}},
                uv, kWindow);
    }
}

// A house's model around the middle of its box, placed by its key.
cModelChunks houseModel(const cHouse& house, int32_t id) {
  const float x0 = cornerX(house.footprint.i0), x1 = cornerX(house.footprint.i1);
  const float z0 = cornerZ(house.footprint.j0), z1 = cornerZ(house.footprint.j1);
  const float cx = (x0 + x1) / 2, cz = (z0 + z1) / 2, base = houseBase(house), total = house.height + 3.0f;
  // The box runs from the walls' foot to the ridge. With base 2 and height 7, total is 10 and cy
  // is 7, so the local walls span -5 to 2 and the ridge lies at 5; the key then moves the model
  // back into the world.
  const float cy = base + total / 2;
  cModelChunks model{
      itemOf(id, house.name, {x1 - x0, total, z1 - z0}), {}, false, {}, std::string(house.name) + ".dds"};
  const float lx0 = x0 - cx, lx1 = x1 - cx, lz0 = z0 - cz, lz1 = z1 - cz, ly0 = base - cy,
              ly1 = ly0 + house.height;
  houseWalls(model.mesh, lx0, lz0, lx1, lz1, ly0, ly1, kPlaster);
  gableRoof(model.mesh, lx0 - 0.4f, lz0 - 0.4f, lx1 + 0.4f, lz1 + 0.4f, ly1,
            house.roof == 0 ? kRoof : kDarkRoof);
  openings(model.mesh, lx0, lz0, lx1, lz1, ly0 + 0.3f, house.height);
  place(model, cx, cy, cz);
  return model;
}

// ---- masters

struct cMasterShape {
  const char* name;
  float height;
  // Must fill -half to half in y: appendMasterUse lifts the model by half its height to set its
  // foot on the ground.
  void (*build)(cMeshBuilder&, float half);
};

// With half at 5.5 the trunk runs from -5.5 to 0 and the cards from -2 to 5.5, overlapping its
// top. Three cards 60 degrees apart show leaves from whichever side the tree is seen.
void planeTree(cMeshBuilder& mesh, float half) {
  mesh.prism(0, 0, 0.35f, -half, -half + 5.5f, 6, kBark, 2.0f);
  for (float angle : {0.0f, 1.0472f, 2.0944f}) mesh.card(8.0f, -half + 3.5f, half, angle, kLeaves);
}

void bush(cMeshBuilder& mesh, float half) {
  for (float angle : {0.3f, 1.87f}) mesh.card(2.6f, -half, half, angle, kLeaves);
}

void lampPost(cMeshBuilder& mesh, float half) {
  mesh.box({-0.12f, -half, -0.12f}, {0.12f, half - 0.6f, 0.12f}, kMetal, 2.0f);
  mesh.box({-0.35f, half - 0.6f, -0.35f}, {0.35f, half, 0.35f}, kWindow, 1.0f);
}

void barrel(cMeshBuilder& mesh, float half) { mesh.prism(0, 0, 0.45f, -half, half, 8, kWood, 1.0f); }

// With half at 0.5 the legs end at -0.05, the seat spans -0.05 to 0.05 and the back rises from
// there to 0.5.
void bench(cMeshBuilder& mesh, float half) {
  mesh.box({-0.9f, -half + 0.45f, -0.25f}, {0.9f, -half + 0.55f, 0.25f}, kWood, 1.0f);
  mesh.box({-0.9f, -half + 0.55f, 0.2f}, {0.9f, half, 0.27f}, kWood, 1.0f);
  for (float x : {-0.8f, 0.7f}) mesh.box({x, -half, -0.2f}, {x + 0.1f, -half + 0.45f, 0.2f}, kMetal, 1.0f);
}

constexpr cMasterShape kShapes[] = {
    {"agac_cinar", 11.0f, planeTree}, {"agac_cali", 2.4f, bush}, {"fener", 4.8f, lampPost},
    {"fici", 1.1f, barrel},           {"bank", 1.0f, bench},
};

const cMasterShape& shapeOf(const std::string& name) {
  for (const cMasterShape& shape : kShapes)
    if (name == shape.name) return shape;
  // A name without a row in kShapes is silently built as agac_cinar, so a new master needs a row.
  return kShapes[0];
}

float groundAt(float x, float z) {
  float height = 0.0f;
  groundHeight(x, z, height);
  return height;
}

// The master standing on the ground at its first place, an instance at every other one.
void appendMasterUse(std::vector<cPackEntrySource>& entries, const cMasterUse& use, int32_t& nextId) {
  const cMasterShape& shape = shapeOf(use.master);
  const float half = shape.height / 2;
  // Box width in x and z. In kShapes only agac_cinar is taller than 5 and gets the 8 its cards
  // span; the others get 2.6, the span of the bush's cards.
  const float width = shape.height > 5.0f ? 8.0f : 2.6f;
  cMeshBuilder mesh;
  shape.build(mesh, half);
  std::vector<cPose> poses;
  // Poses hold the box's middle: on ground at height 2, the 11-high tree stands at y = 7.5.
  for (const cPlacement& at : use.places) poses.push_back({at.x, groundAt(at.x, at.z) + half, at.z, at.yaw});
  zonebuilding::appendMasterUse(entries, use.master, use.instance, {width, shape.height, width},
                                std::move(mesh), poses, nextId);
}

// ---- the three packs

std::vector<cPackEntrySource> zonePack() {
  std::vector<cPackEntrySource> entries = {materialsChunk(kMaterials)};
  for (const cModelChunks& model : {groundModel(), walkMesh(), cameraMesh(), harbourWater(), quayWall()})
    append(entries, model);
  // The models above use ids 1 to 5, houses count from 100 and instances from 1000, so up to 900
  // houses fit before the ranges meet.
  int32_t id = 100;
  for (const cHouse& house : kHouses) append(entries, houseModel(house, id++));
  // Passed by reference, so numbering runs on from one master's copies to the next's.
  int32_t instanceId = 1000;
  for (const cMasterUse& use : masterUses()) appendMasterUse(entries, use, instanceId);
  return entries;
}

std::vector<cPackEntrySource> skyPack() {
  // Rings below the horizon as well, so no gap opens between the far ground and the sky.
  constexpr int kSegments = 24, kRings = 8, kRingsBelow = 3;
  constexpr float kRadius = 1500.0f;
  cModelChunks dome{itemOf(1, "skydome_eminonu", {2 * kRadius, kRadius, 2 * kRadius}), {}, false, {}, {}};
  const auto point = [&](int s, int r) {
    // Ring 0 is the horizon, ring 8 the zenith, and ring -3 lies 33.75 degrees below the horizon.
    // The dome is sunk by 50, which puts its top at 1450.
    const float a = 6.2831853f * s / kSegments, e = 1.5707963f * r / kRings;
    return cV3{kRadius * std::cos(e) * std::cos(a), kRadius * std::sin(e) - 50.0f,
               kRadius * std::cos(e) * std::sin(a)};
  };
  // The horizon's haze runs on down the rings below it.
  const auto v = [](int r) { return r <= 0 ? 0.02f : float(r) / kRings; };
  for (int r = -kRingsBelow; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      // The sky picture repeats four times around, six segments to each repeat.
      const float u0 = 4.0f * s / kSegments, u1 = 4.0f * (s + 1) / kSegments, v0 = v(r), v1 = v(r + 1);
      const cUv uv[4] = {{u0, v0, 0, 0}, {u0, v1, 0, 0}, {u1, v1, 0, 0}, {u1, v0, 0, 0}};
      // Seen from inside.
      dome.mesh.quad({point(s, r), point(s, r + 1), point(s + 1, r + 1), point(s + 1, r)}, uv, kSky);
    }
  return {materialsChunk(kMaterials), pc::item(dome.item), pc::vertices(dome.mesh.mVertices),
          pc::triangles(dome.mesh.mTriangles)};
}

std::vector<cPackEntrySource> particlePack() {
  std::vector<cPackEntrySource> entries;
  // Ids follow the layout's order, so inserting a place renumbers those after it.
  int32_t id = 1;
  for (const cParticlePlace& at : particlePlaces())
    appendParticlePlace(entries, id++, at.templateName, at.objectName, {at.x, at.y, at.z});
  return entries;
}

}  // namespace

void addZoneData(cDataSet& data) {
  data.objects().addFile("maps\\eminonu.adf", writeGamePack(zonePack(), PackCompression::kZlib));
  data.objects().addFile("maps\\sky_box.adf", writeGamePack(skyPack(), PackCompression::kArithmetic));
  data.objects().addFile("maps\\eminonu_particles.adf",
                         writeGamePack(particlePack(), PackCompression::kZlib));
  // The light maps written here must keep the names the models carry: zemin.dds, rihtim.dds and
  // each house's name with .dds.
  addEminonuPictures(data);
  addEminonuGrids(data);
}
