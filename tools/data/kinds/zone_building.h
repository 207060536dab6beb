// What the zones' game packs are built from alike: a zone's material table, a model's chunks (its item,
// mesh, pose and light map) and a master model placed again as instances that share its buffers; and the
// walk grids the editor derives from a zone's walk mesh.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "mesh_builder.h"
#include "pack_chunks.h"

class cDataSet;

namespace zonebuilding {

struct cZoneMaterial {
  uint32_t id;
  const char* texture;
  bool twoSided;
  float opacity;
};

cPackEntrySource materialsChunk(std::span<const cZoneMaterial> rows);

// One model's chunks: its item, vertices, triangles, then its pose and light map when it has them.
struct cModelChunks {
  packchunks::cItem item;
  meshbuilder::cMeshBuilder mesh;
  bool placed = false;
  packchunks::cKey pose;
  std::string lightMap;
};

void append(std::vector<cPackEntrySource>& entries, const cModelChunks& model);

// An item of the given size in scene units, its radius half its box's diagonal.
packchunks::cItem itemOf(int32_t id, const std::string& name, const packchunks::cFloat3& size);

void place(cModelChunks& model, float x, float y, float z, float yaw = 0.0f);

// Where a master or one of its instances stands: the middle of its box, and its turn.
struct cPose {
  float x, y, z, yaw;
};

// The master (its item named master) at the first pose, then an instance at every other one sharing its
// buffers, named copyStem with "_01", "_02", ... appended and numbered from nextId on.
void appendMasterUse(std::vector<cPackEntrySource>& entries, const std::string& master,
                     const std::string& copyStem, const packchunks::cFloat3& size,
                     meshbuilder::cMeshBuilder mesh, const std::vector<cPose>& poses, int32_t& nextId);

// A particle emitter of the template at a place.
void appendParticlePlace(std::vector<cPackEntrySource>& entries, int32_t id, const std::string& templateName,
                         const std::string& objectName, const packchunks::cFloat3& position);

// Where a downward probe at (x, z) lands on the walk mesh: false when it misses, else true with the height.
using cWalkProbe = std::function<bool(double x, double z, float& height)>;

// The walk mask maskName and the height grid heightName (2048 x 2048 cells of 1.5 units, row by row from
// (-1536, -1536)) by the editor's walk-grid rule: four probes per cell, at (round(c * 1.5), r * 1.5),
// (round((c + 0.5) * 1.5), r * 1.5), the same x with z = round(r + 0.5) * 1.5, and (round(c * 1.5),
// round(r + 0.5) * 1.5); a cell is walkable when all four land, at the last one's height, else 0 with height
// 0.
void addWalkGrids(cDataSet& data, const std::string& maskName, const std::string& heightName,
                  const cWalkProbe& probe);

}  // namespace zonebuilding
