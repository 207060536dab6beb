/*
 * Turns material rows, models and placements into lists of pack entries, and samples a probe into
 * a walk mask and a height grid. A model begins with itemOf, may get a pose from place, and is
 * flattened into entries by append; appendMasterUse drives these three for a master and its
 * copies. Entries are added at the end of the vector passed in, so the order of calls is the order
 * in the list. The walk grids go straight to the data set as files.
 */
#include "zone_building.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "data_set.h"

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
  // Instances have an empty mesh, so they add an item and a key but no buffers.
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
  // append writes the pose only when this flag is set.
  model.placed = true;
  model.pose.position = pc::packLength({x, y, z});
  model.pose.rotation = pc::yawRotation(yaw);
}

void appendMasterUse(std::vector<cPackEntrySource>& entries, const std::string& master,
                     const std::string& copyStem, const pc::cFloat3& size, meshbuilder::cMeshBuilder mesh,
                     const std::vector<cPose>& poses, int32_t& nextId) {
  // No poses means no master either, and nextId stays as it was.
  if (poses.empty()) return;
  // The master's id comes from its name, so nextId counts instances alone.
  cModelChunks model{itemOf(pc::idOfName(master), master, size), std::move(mesh), false, {}, {}};
  const cPose& first = poses[0];
  place(model, first.x, first.y, first.z, first.yaw);
  append(entries, model);
  // Pose 0 went to the master, so three poses give the copies _01 and _02.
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

namespace {

// Half away from zero, as the editor rounds.
double rounded(double v) { return v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

}  // namespace

void addWalkGrids(cDataSet& data, const std::string& maskName, const std::string& heightName,
                  const cWalkProbe& probe) {
  constexpr int kGrid = 2048;
  ByteVector mask(size_t{kGrid} * kGrid, 0);
  std::vector<float> heights(size_t{kGrid} * kGrid, 0.0f);
  size_t cell = 0;
  for (int r = -kGrid / 2; r < kGrid / 2; ++r)
    for (int c = -kGrid / 2; c < kGrid / 2; ++c, ++cell) {
      // Halves round away from zero: c = 1 gives x0 = 2 and x1 = 2 (from 2.25), while r = 0 gives
      // z1 = 1.5 and r = -1 gives z1 = -1.5, the same as its z0.
      const double x0 = rounded(c * 1.5), x1 = rounded((c + 0.5) * 1.5), z0 = r * 1.5,
                   z1 = rounded(r + 0.5) * 1.5;
      const double probes[4][2] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
      float height = 0.0f;
      bool all = true;
      for (const auto& at : probes) all = all && probe(at[0], at[1], height);
      // The loop header advances cell, so skipping here leaves mask and height at 0 and the index
      // in step.
      if (!all) continue;
      mask[cell] = 255;
      heights[cell] = height;
    }
  data.writeFile(maskName, mask);
  ByteVector heightBytes(heights.size() * sizeof(float));
  // Bytes go out lowest first whatever the host's order: 1.0f (0x3F800000) becomes 00 00 80 3F.
  for (size_t k = 0; k < heights.size(); ++k) {
    uint32_t bits;
    std::memcpy(&bits, &heights[k], sizeof bits);
    for (int b = 0; b < 4; ++b) heightBytes[k * 4 + b] = static_cast<uint8_t>(bits >> (8 * b));
  }
  data.writeFile(heightName, heightBytes);
}

}  // namespace zonebuilding
