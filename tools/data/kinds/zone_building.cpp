#include "zone_building.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace zonebuilding {

namespace pc = packchunks;

cPackEntrySource materialsChunk(std::span<const cZoneMaterial> rows) {
  std::vector<pc::cMaterial> materials;
  for (const cZoneMaterial& row : rows) {
    pc::cMaterial m;
    m.id = static_cast<int32_t>(row.id);
    m.diffuse = row.texture;
    m.twoSided = row.twoSided ? 1 : 0;
    m.opacity = row.opacity;
    materials.push_back(m);
  }
  return pc::materials(materials);
}

void append(std::vector<cPackEntrySource>& entries, const cModelChunks& model) {
  entries.push_back(pc::item(model.item));
  if (!model.mesh.mVertices.empty()) {
    entries.push_back(pc::vertices(model.mesh.mVertices));
    entries.push_back(pc::triangles(model.mesh.mTriangles));
  }
  if (model.placed) entries.push_back(pc::keys(model.item.id, {model.pose}));
  if (!model.lightMap.empty()) entries.push_back(pc::lightMap(model.item.id, model.lightMap));
}

pc::cItem itemOf(int32_t id, const std::string& name, const pc::cFloat3& size) {
  pc::cItem item;
  item.id = id;
  item.objectName = name;
  item.extents = pc::packLength(size);
  // The radius is size x 0.05: half the box's diagonal.
  item.size = std::sqrt(item.extents[0] * item.extents[0] + item.extents[1] * item.extents[1] +
                        item.extents[2] * item.extents[2]);
  return item;
}

void place(cModelChunks& model, float x, float y, float z, float yaw) {
  model.placed = true;
  model.pose.position = pc::packLength({x, y, z});
  model.pose.rotation = pc::yawRotation(yaw);
}

void appendMasterUse(std::vector<cPackEntrySource>& entries, const std::string& master,
                     const std::string& copyStem, const pc::cFloat3& size, meshbuilder::cMeshBuilder mesh,
                     const std::vector<cPose>& poses, int32_t& nextId) {
  if (poses.empty()) return;
  cModelChunks model{itemOf(pc::idOfName(master), master, size), std::move(mesh), false, {}, {}};
  const cPose& first = poses[0];
  place(model, first.x, first.y, first.z, first.yaw);
  append(entries, model);
  for (size_t k = 1; k < poses.size(); ++k) {
    const cPose& at = poses[k];
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "_%02zu", k);
    cModelChunks copy{itemOf(nextId++, copyStem + suffix, size), {}, false, {}, {}};
    copy.item.hasMaster = 1;
    copy.item.masterName = master;
    place(copy, at.x, at.y, at.z, at.yaw);
    append(entries, copy);
  }
}

void appendParticlePlace(std::vector<cPackEntrySource>& entries, int32_t id, const std::string& templateName,
                         const std::string& objectName, const pc::cFloat3& position) {
  pc::cItem item;
  item.id = id;
  item.kind = 11;
  item.masterName = templateName;
  item.objectName = objectName;
  entries.push_back(pc::item(item));
  pc::cKey key;
  key.position = pc::packLength(position);
  entries.push_back(pc::keys(id, {key}));
}

}  // namespace zonebuilding
