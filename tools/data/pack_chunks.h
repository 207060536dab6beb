// Chunk builders of the game pack writer: the records of 'item', 'vert', 'tris', 'ptri', 'mate', 'lmpd',
// 'ambd', 'qkey', 'bone' and 'wmap' chunks, written field by field. The records hold the file's own values:
// lengths in pack units (scene units x 10), 'wmap' positions and normals on the pack's axes. The helpers at
// the end turn scene values into them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game_pack_writer.h"

namespace packchunks {

using cFloat3 = std::array<float, 3>;

// Object ids of masters are the CRC-32 of their names, as the i32 with the same bits.
int32_t idOfName(const std::string& name);

struct cItem {
  int32_t id = 0;
  int32_t parent = 0;
  int32_t kind = 1;  // 1 model, 4 skinned model, 11 special object
  int32_t hasMaster = 0;
  float size = 0.0f;
  cFloat3 extents{};  // along the scene's x, y, z (stored in the order x, z, y)
  std::string masterName;
  std::string objectName;
};

struct cVertex {
  cFloat3 position{};  // pack units
  cFloat3 normal{0.0f, 1.0f, 0.0f};
  cFloat3 tangent{1.0f, 0.0f, 0.0f};
};

struct cCorner {
  float u = 0.0f, v = 0.0f;    // first pair; v runs bottom-up in the file (the reader stores 1 - v)
  float lu = 0.0f, lv = 0.0f;  // light-map pair
  std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
  uint16_t colour4444 = 0xFFFF;  // 'ptri': alpha, red, green, blue nibbles from the top
};

struct cTriangle {
  std::array<uint32_t, 3> corners{};  // vertex indices, file order
  std::array<cCorner, 3> attributes{};
  uint32_t material = 0;
};

enum eTextureSlot : uint32_t {
  kDiffuse = 1u << 0,
  kNormal = 1u << 2,
  kEnvironment = 1u << 3,
  kStage3 = 1u << 4,
  kFade = 1u << 5,
};

struct cMaterial {
  int32_t id = 0;
  uint32_t flags = kDiffuse;
  uint32_t twoSided = 0;
  float opacity = 0.0f;  // above 0: alpha blending
  std::string diffuse, stage3, normal, environment, fade;
};

struct cKey {
  cFloat3 position{};                         // pack units
  std::array<float, 4> rotation{0, 0, 0, 1};  // x, y, z, w
  float time = 0.0f;
};

struct cWeight {
  uint32_t vertex = 0;
  float weight = 1.0f;
  cFloat3 position{};  // pack axes and units
  cFloat3 normal{};    // pack axes
};

cPackEntrySource item(const cItem& item);
cPackEntrySource vertices(const std::vector<cVertex>& vertices);
cPackEntrySource triangles(const std::vector<cTriangle>& triangles);
cPackEntrySource shortTriangles(const std::vector<cTriangle>& triangles);
cPackEntrySource materials(const std::vector<cMaterial>& materials);
cPackEntrySource lightMap(int32_t id, const std::string& name);
cPackEntrySource colours(int32_t id, const std::vector<uint32_t>& argb);
cPackEntrySource keys(int32_t id, const std::vector<cKey>& keys);
cPackEntrySource bone(int32_t id, int32_t owner, int32_t parent, const std::string& name);
cPackEntrySource weights(int32_t boneId, const std::vector<cWeight>& weights);

// Scene to pack: lengths x 10; for 'wmap', scene (X, Y, Z) is pack (-x, z, y).
cFloat3 packLength(const cFloat3& scene);
cFloat3 packWeightPosition(const cFloat3& scene);
cFloat3 packWeightNormal(const cFloat3& scene);
// A turn about the world's y axis in the program's quaternion convention.
std::array<float, 4> yawRotation(float radians);

}  // namespace packchunks
