/*
 * Builds the payloads of game pack entries by appending fields to a byte vector in record order,
 * then wraps each with its packed tag and object id through entry(). The order of the calls is the
 * layout: a field or zero run that is added, dropped or moved shifts everything behind it. Records
 * follow one another without a stored count. Ids are signed in the structs and written as the
 * unsigned value with the same bits. The builders share no state, so they can be called in any
 * order.
 */
#include "pack_chunks.h"

#include <zlib.h>

#include <cmath>
#include <cstring>

namespace packchunks {

namespace {

// memcpy takes the float's bits without breaking the aliasing rules, so floats go out through the
// same path as integers.
void putF32(ByteVector& out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  putU32(out, bits);
}

void putF32s(ByteVector& out, const float* values, size_t count) {
  for (size_t i = 0; i < count; ++i) putF32(out, values[i]);
}

// Keeps later fields at their offsets where a builder has no value to write.
void putZeros(ByteVector& out, size_t count) { out.insert(out.end(), count, 0); }

// The object id stays outside the data. Only keys() and weights() pass one; the other builders
// leave it 0.
cPackEntrySource entry(const char* tag, ByteVector data, uint32_t objectId = 0) {
  cPackEntrySource source;
  source.tag = packTag(tag);
  source.objectId = objectId;
  source.data = std::move(data);
  return source;
}

// 32 bytes per corner. The colour is left to the callers, which store it in different forms after
// all three corners.
void putCorner(ByteVector& out, const cCorner& corner) {
  const float pairs[4] = {corner.u, corner.v, corner.lu, corner.lv};
  putF32s(out, pairs, 4);
  putZeros(out, 16);
}

}  // namespace

// The cast to 32 bits comes first because uLong may be 64 bits wide. The result can be negative:
// "123456789" has CRC 0xCBF43926, which becomes -873187034. An empty name gives 0.
int32_t idOfName(const std::string& name) {
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
  return static_cast<int32_t>(static_cast<uint32_t>(crc));
}

// With text fields of 64 bytes a record takes 256: id at 8, parent at 16, kind at 20, hasMaster at
// 28, size at 48, extents at 108, the names at 128 and 192.
cPackEntrySource item(const cItem& item) {
  ByteVector out;
  putZeros(out, 8);
  putU32(out, static_cast<uint32_t>(item.id));
  putZeros(out, 4);
  putU32(out, static_cast<uint32_t>(item.parent));
  putU32(out, static_cast<uint32_t>(item.kind));
  putZeros(out, 4);
  putU32(out, static_cast<uint32_t>(item.hasMaster));
  putZeros(out, 16);
  putF32(out, item.size);
  putZeros(out, 56);
  putF32(out, item.extents[0]);
  putF32(out, item.extents[2]);
  putF32(out, item.extents[1]);
  putZeros(out, 8);
  putTextField(out, item.masterName, 64);
  putTextField(out, item.objectName, 64);
  return entry("item", std::move(out));
}

// 48 bytes per vertex: four 16-bit values, 4 zero bytes and nine floats. The index written is the
// place in the vector, so reordering the vertices means renumbering the triangles' corners.
cPackEntrySource vertices(const std::vector<cVertex>& vertices) {
  ByteVector out;
  for (size_t i = 0; i < vertices.size(); ++i) {
    // Each vertex is its own position and normal source.
    putU16(out, static_cast<uint32_t>(i));
    putU16(out, 0);
    putU16(out, static_cast<uint32_t>(i));
    putU16(out, 0);
    putZeros(out, 4);
    putF32s(out, vertices[i].position.data(), 3);
    putF32s(out, vertices[i].normal.data(), 3);
    putF32s(out, vertices[i].tangent.data(), 3);
  }
  return entry("vert", std::move(out));
}

// 160 bytes per triangle: three 32-bit indices, three corners of 32 bytes, three colours of four
// floats, the material.
cPackEntrySource triangles(const std::vector<cTriangle>& triangles) {
  ByteVector out;
  for (const cTriangle& t : triangles) {
    for (uint32_t corner : t.corners) putU32(out, corner);
    for (const cCorner& corner : t.attributes) putCorner(out, corner);
    for (const cCorner& corner : t.attributes) putF32s(out, corner.colour.data(), 4);
    putU32(out, t.material);
  }
  return entry("tris", std::move(out));
}

// 116 bytes per triangle. The two 2-byte runs follow three 16-bit values each and bring the next
// field back to a multiple of 4: the corners start at 8, the material at 112.
cPackEntrySource shortTriangles(const std::vector<cTriangle>& triangles) {
  ByteVector out;
  for (const cTriangle& t : triangles) {
    for (uint32_t corner : t.corners) putU16(out, corner);
    putZeros(out, 2);
    for (const cCorner& corner : t.attributes) putCorner(out, corner);
    for (const cCorner& corner : t.attributes) putU16(out, corner.colour4444);
    putZeros(out, 2);
    putU32(out, t.material);
  }
  return entry("ptri", std::move(out));
}

cPackEntrySource materials(const std::vector<cMaterial>& materials) {
  ByteVector out;
  for (const cMaterial& m : materials) {
    putU32(out, static_cast<uint32_t>(m.id));
    // Written as given, not derived from the names below, so the caller keeps the bits and the
    // filled names in step.
    putU32(out, m.flags);
    putU32(out, m.twoSided);
    putF32(out, m.opacity);
    putZeros(out, 4);
    putTextField(out, m.diffuse, 64);
    // The names do not follow the order of the eTextureSlot bits: stage3 comes second here, though
    // its bit lies above those of normal and environment.
    putTextField(out, m.stage3, 64);
    putZeros(out, 64);
    putTextField(out, m.normal, 64);
    putTextField(out, m.environment, 64);
    putTextField(out, m.fade, 64);
    putZeros(out, 64);
  }
  return entry("mate", std::move(out));
}

// The name is not padded but ends with one zero byte, so the size varies: "abc" gives 4 + 3 + 1 =
// 8 bytes.
cPackEntrySource lightMap(int32_t id, const std::string& name) {
  ByteVector out;
  putU32(out, static_cast<uint32_t>(id));
  putBytes(out, name.data(), name.size());
  out.push_back(0);
  return entry("lmpd", std::move(out));
}

cPackEntrySource colours(int32_t id, const std::vector<uint32_t>& argb) {
  ByteVector out;
  putU32(out, static_cast<uint32_t>(id));
  for (uint32_t colour : argb) putU32(out, colour);
  return entry("ambd", std::move(out));
}

// 64 bytes per key: position at 0, rotation at 32, time at 48. The id goes into the entry, not
// into the keys.
cPackEntrySource keys(int32_t id, const std::vector<cKey>& keys) {
  ByteVector out;
  for (const cKey& key : keys) {
    putF32s(out, key.position.data(), 3);
    putZeros(out, 20);
    putF32s(out, key.rotation.data(), 4);
    putF32(out, key.time);
    putZeros(out, 12);
  }
  return entry("qkey", std::move(out), static_cast<uint32_t>(id));
}

// The zero run puts the name at offset 192.
cPackEntrySource bone(int32_t id, int32_t owner, int32_t parent, const std::string& name) {
  ByteVector out;
  putZeros(out, 8);
  putU32(out, static_cast<uint32_t>(id));
  putU32(out, static_cast<uint32_t>(owner));
  putU32(out, static_cast<uint32_t>(parent));
  putZeros(out, 172);
  putTextField(out, name, 64);
  return entry("bone", std::move(out));
}

// One entry holds the weights of one bone, 32 bytes each; the bone is named only by the entry's
// object id.
cPackEntrySource weights(int32_t boneId, const std::vector<cWeight>& weights) {
  ByteVector out;
  for (const cWeight& w : weights) {
    putU32(out, w.vertex);
    putF32(out, w.weight);
    putF32s(out, w.position.data(), 3);
    putF32s(out, w.normal.data(), 3);
  }
  return entry("wmap", std::move(out), static_cast<uint32_t>(boneId));
}

cFloat3 packLength(const cFloat3& scene) { return {scene[0] * 10.0f, scene[1] * 10.0f, scene[2] * 10.0f}; }

// Scene (1, 2, 3) becomes (-10, 30, 20). Swapping two axes and negating the third is a pure
// rotation, so handedness is kept.
cFloat3 packWeightPosition(const cFloat3& scene) {
  return {-scene[0] * 10.0f, scene[2] * 10.0f, scene[1] * 10.0f};
}

// The same turn without the factor 10, so a unit normal keeps its length.
cFloat3 packWeightNormal(const cFloat3& scene) { return {-scene[0], scene[2], scene[1]}; }

// A quaternion holds the sine and cosine of half the angle: a quarter turn gives about (0, 0,
// 0.707, 0.707). The axis is the third component, where packWeightPosition also puts the scene's
// y.
std::array<float, 4> yawRotation(float radians) {
  return {0.0f, 0.0f, std::sin(radians / 2.0f), std::cos(radians / 2.0f)};
}

}  // namespace packchunks
