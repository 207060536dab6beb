// The character selection scene: "objects\maps\charsel.adf" with a paved courtyard, a stone dais for the
// four characters before an arcade wall, a small round stage for the character being created, and the
// spots "c_character0".."c_character3" and "c_create" where they stand, each facing its camera;
// "objects\maps\charsel_particles.adf" with the braziers' fires that light the two stages. The sky box is
// the zones' own.
#include <cmath>
#include <string>
#include <vector>

#include "data_kinds.h"
#include "data_set.h"
#include "mesh_builder.h"
#include "pack_chunks.h"
#include "zone_building.h"

namespace {

namespace pc = packchunks;
using meshbuilder::cMeshBuilder;
using meshbuilder::cUv;
using meshbuilder::cV3;
using zonebuilding::itemOf;

enum eMaterial : uint32_t { kCobble = 1, kStone, kPlaster, kWood, kGrass };

constexpr zonebuilding::cZoneMaterial kMaterials[] = {{kCobble, "eminonu_cobble.dds", false, 0.0f},
                                                      {kStone, "eminonu_stone.dds", false, 0.0f},
                                                      {kPlaster, "eminonu_plaster.dds", false, 0.0f},
                                                      {kWood, "wood.jpg", false, 0.0f},
                                                      {kGrass, "eminonu_grass.dds", false, 0.0f}};

// The two cameras the modules hold (selection fixed, creation where its glide settles), as the camera sees
// them: the level direction it looks along.
struct cView {
  float x, z;    // camera on the ground plane
  float fx, fz;  // level forward
};
constexpr cView kSelection{18.625f, -56.853f, -0.4912f, 0.8645f};
constexpr cView kCreation{15.254f, -27.961f, -0.6164f, 0.7875f};
// The characters stand this far before the selection camera (far enough that the selected one's ground ring
// shows whole above the screen's bottom at 1024 x 768), this far apart across its view; the created one this
// far before its camera, this far to the left of the view's middle (the panel is on the right).
constexpr float kStageDistance = 20.0f;
constexpr float kSlotSpacing = 4.5f;
constexpr float kCreateDistance = 13.0f;
constexpr float kCreateAside = -3.8f;
constexpr float kDaisHeight = 0.0f;

struct cSpot {
  float x, z;
};
cSpot along(const cView& view, float distance, float aside) {
  // Across the view: the forward turned a quarter to the right.
  return {view.x + view.fx * distance - view.fz * aside, view.z + view.fz * distance + view.fx * aside};
}
// The yaw that turns a character's front (its -z) toward the camera.
float facing(const cView& view) { return std::atan2(view.fx, -view.fz) + 3.1415927f; }

void appendMesh(std::vector<cPackEntrySource>& entries, const pc::cItem& item, const cMeshBuilder& mesh) {
  entries.push_back(pc::item(item));
  entries.push_back(pc::vertices(mesh.mVertices));
  entries.push_back(pc::triangles(mesh.mTriangles));
}

// A spot: a model with no mesh, placed and turned.
void appendSpot(std::vector<cPackEntrySource>& entries, int32_t id, const std::string& name, cSpot at, float y,
                float yaw) {
  entries.push_back(pc::item(itemOf(id, name, {0.5f, 0.5f, 0.5f})));
  pc::cKey key;
  key.position = pc::packLength({at.x, y, at.z});
  key.rotation = pc::yawRotation(yaw);
  entries.push_back(pc::keys(id, {key}));
}

// A box turned by yaw about its centre (cx, cz), its sides w across and d deep.
void turnedBox(cMeshBuilder& m, float cx, float cz, float w, float d, float y0, float y1, float yaw,
               uint32_t material, float tile) {
  const float c = std::cos(yaw), s = std::sin(yaw);
  const auto corner = [&](float u, float v) { return cV3{cx + u * c - v * s, 0.0f, cz + u * s + v * c}; };
  const cV3 p[4] = {corner(-w / 2, -d / 2), corner(w / 2, -d / 2), corner(w / 2, d / 2), corner(-w / 2, d / 2)};
  for (int i = 0; i < 4; ++i) {
    const cV3& a = p[i];
    const cV3& b = p[(i + 1) % 4];
    m.wall(a.x, a.z, b.x, b.z, y0, y1, y0, y1, material, tile);
  }
  const cUv uv[4] = {{0, 0, 0, 0}, {0, tile, 0, 1}, {tile, tile, 1, 1}, {tile, 0, 1, 0}};
  m.quad({{p[0].x, y1, p[0].z}, {p[3].x, y1, p[3].z}, {p[2].x, y1, p[2].z}, {p[1].x, y1, p[1].z}}, uv, material);
}

std::vector<cSpot> slotSpots() {
  std::vector<cSpot> spots;
  for (int i = 0; i < 4; ++i)
    spots.push_back(along(kSelection, kStageDistance, (static_cast<float>(i) - 1.5f) * kSlotSpacing));
  return spots;
}
cSpot createSpot() { return along(kCreation, kCreateDistance, kCreateAside); }

std::vector<cPackEntrySource> scenePack() {
  std::vector<cPackEntrySource> entries = {zonebuilding::materialsChunk(kMaterials)};

  // The courtyard: paving round both stages, grass beyond.
  cMeshBuilder ground;
  constexpr float kHalf = 90.0f, kCx = 10.0f, kCz = -35.0f;
  const cUv uv[4] = {{0, 0, 0, 0}, {0, 30, 0, 1}, {30, 30, 1, 1}, {30, 0, 1, 0}};
  ground.quad({{kCx - kHalf, 0, kCz - kHalf}, {kCx - kHalf, 0, kCz + kHalf}, {kCx + kHalf, 0, kCz + kHalf},
               {kCx + kHalf, 0, kCz - kHalf}},
              uv, kCobble);
  appendMesh(entries, itemOf(1, "zemin_charsel", {2 * kHalf, 1, 2 * kHalf}), ground);

  // The selection dais before its arcade wall, with two braziers' posts at its ends.
  const float yaw = std::atan2(kSelection.fz, kSelection.fx);
  const cSpot middle = along(kSelection, kStageDistance, 0.0f);
  cMeshBuilder dais;
  turnedBox(dais, middle.x, middle.z, 4 * kSlotSpacing + 3.0f, 5.0f, -0.2f, kDaisHeight + 0.02f,
            yaw + 1.5707963f, kStone, 3.0f);
  const cSpot wall = along(kSelection, kStageDistance + 7.0f, 0.0f);
  turnedBox(dais, wall.x, wall.z, 26.0f, 1.2f, 0.0f, 11.0f, yaw + 1.5707963f, kPlaster, 4.0f);
  for (float aside : {-9.0f, -4.5f, 0.0f, 4.5f, 9.0f}) {
    const cSpot pillar = along(kSelection, kStageDistance + 6.0f, aside);
    turnedBox(dais, pillar.x, pillar.z, 1.0f, 1.0f, 0.0f, 11.5f, yaw, kStone, 2.0f);
  }
  for (float aside : {-1.0f, 1.0f}) {
    const cSpot post = along(kSelection, kStageDistance + 1.5f, aside * (2 * kSlotSpacing + 1.8f));
    turnedBox(dais, post.x, post.z, 0.6f, 0.6f, 0.0f, 2.2f, yaw, kWood, 1.0f);
  }
  appendMesh(entries, itemOf(2, "sahne_secim", {30, 12, 30}), dais);

  // The creation stage: a low round stone.
  const cSpot create = createSpot();
  cMeshBuilder stage;
  stage.prism(create.x, create.z, 2.2f, -0.2f, 0.02f, 16, kStone, 2.0f);
  for (float aside : {-1.0f, 1.0f}) {
    const cSpot post = along(kCreation, kCreateDistance + 1.0f, kCreateAside + aside * 3.2f);
    turnedBox(stage, post.x, post.z, 0.6f, 0.6f, 0.0f, 2.2f, 0.0f, kWood, 1.0f);
  }
  appendMesh(entries, itemOf(3, "sahne_yaratma", {6, 3, 6}), stage);

  int32_t id = 10;
  const std::vector<cSpot> slots = slotSpots();
  for (size_t i = 0; i < slots.size(); ++i)
    appendSpot(entries, id++, "c_character" + std::to_string(i), slots[i], kDaisHeight, facing(kSelection));
  appendSpot(entries, id++, "c_create", create, 0.0f, facing(kCreation));
  return entries;
}

// The braziers' fires on the posts beside both stages.
std::vector<cPackEntrySource> particlePack() {
  std::vector<cSpot> fires;
  for (float aside : {-1.0f, 1.0f}) {
    fires.push_back(along(kSelection, kStageDistance + 1.5f, aside * (2 * kSlotSpacing + 1.8f)));
    fires.push_back(along(kCreation, kCreateDistance + 1.0f, kCreateAside + aside * 3.2f));
  }
  std::vector<cPackEntrySource> entries;
  int32_t id = 1;
  for (const cSpot& at : fires) {
    zonebuilding::appendParticlePlace(entries, id, "ates", "mangal" + std::to_string(id), {at.x, 2.3f, at.z});
    ++id;
  }
  return entries;
}

}  // namespace

void addCharselSceneData(cDataSet& data) {
  data.objects().addFile("maps\\charsel.adf", writeGamePack(scenePack(), PackCompression::kZlib));
  data.objects().addFile("maps\\charsel_particles.adf", writeGamePack(particlePack(), PackCompression::kZlib));
}
