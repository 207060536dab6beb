// The chunk builders' records checked field by field at the offsets of the pack format, not through the
// client's readers, so an offset the builder and a reader share wrongly cannot pass.
#include "pack_chunks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

namespace pc = packchunks;

// Reads a little-endian value whatever the machine's own order. The top byte is widened to
// unsigned first, since shifting it as an int could reach the sign bit. The caller must have
// checked that four bytes are there.
uint32_t u32At(const ByteVector& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
float f32At(const ByteVector& b, size_t at) {
  const uint32_t bits = u32At(b, at);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
// A text field has a fixed width and ends at its first zero byte; one filled to the last byte
// comes back whole.
std::string textAt(const ByteVector& b, size_t at, size_t field) {
  std::string text(reinterpret_cast<const char*>(&b[at]), field);
  return text.substr(0, text.find('\0'));
}

TEST(PackChunks, ItemAndBoneRecords) {
  pc::cItem item;
  item.id = -7;
  item.parent = 3;
  item.kind = 4;
  item.hasMaster = 1;
  item.size = 12.5f;
  // Three different values, so that a swapped axis shows: they must lie in the record as 100, 60,
  // 20.
  item.extents = {100, 20, 60};  // scene x, y, z
  item.masterName = "tree01";
  item.objectName = "tree01_a";
  const cPackEntrySource entry = pc::item(item);
  EXPECT_EQ(entry.tag, packTag("item"));
  const ByteVector& r = entry.data;
  ASSERT_EQ(r.size(), 256u);
  EXPECT_EQ(static_cast<int32_t>(u32At(r, 8)), -7);
  EXPECT_EQ(u32At(r, 16), 3u);
  EXPECT_EQ(u32At(r, 20), 4u);
  EXPECT_EQ(u32At(r, 28), 1u);
  EXPECT_EQ(f32At(r, 48), 12.5f);
  EXPECT_EQ(f32At(r, 108), 100.0f);
  EXPECT_EQ(f32At(r, 112), 60.0f) << "z before y";
  EXPECT_EQ(f32At(r, 116), 20.0f);
  EXPECT_EQ(textAt(r, 128, 64), "tree01");
  EXPECT_EQ(textAt(r, 192, 64), "tree01_a");
  // 0xCBF43926 is the well-known CRC-32 check value of the text 123456789, here taken as a signed
  // id.
  EXPECT_EQ(pc::idOfName("123456789"), static_cast<int32_t>(0xCBF43926u));

  const ByteVector bone = pc::bone(10, 1, 9, "spine").data;
  ASSERT_EQ(bone.size(), 256u);
  EXPECT_EQ(u32At(bone, 8), 10u);
  EXPECT_EQ(u32At(bone, 12), 1u);
  EXPECT_EQ(u32At(bone, 16), 9u);
  EXPECT_EQ(textAt(bone, 192, 64), "spine");
}

TEST(PackChunks, VertexAndTriangleRecords) {
  pc::cVertex vertex;
  vertex.position = {1, 2, 3};
  vertex.normal = {0, 0, 1};
  vertex.tangent = {0, 1, 0};
  const ByteVector vert = pc::vertices({vertex, vertex}).data;
  ASSERT_EQ(vert.size(), 96u);
  // Records are 48 bytes long, so offset 48 is the start of the second vertex, whose source is its
  // own index 1. The mask keeps the low 16 bits.
  EXPECT_EQ(u32At(vert, 48) & 0xFFFF, 1u) << "each vertex is its own source";
  EXPECT_EQ(f32At(vert, 12 + 8), 3.0f);
  EXPECT_EQ(f32At(vert, 24 + 8), 1.0f);
  EXPECT_EQ(f32At(vert, 36 + 4), 1.0f);

  pc::cTriangle t;
  t.corners = {4, 5, 6};
  t.attributes[1].u = 0.5f;
  t.attributes[1].lv = 0.25f;
  t.attributes[2].colour = {0.1f, 0.2f, 0.3f, 0.4f};
  t.attributes[2].colour4444 = 0xF80F;
  t.material = 9;
  const ByteVector tris = pc::triangles({t}).data;
  ASSERT_EQ(tris.size(), 160u);
  // The third corner, at offset 8 here. In the short form below the corners take two bytes each,
  // which puts it at offset 4.
  EXPECT_EQ(u32At(tris, 8), 6u);
  EXPECT_EQ(f32At(tris, 44), 0.5f);
  EXPECT_EQ(f32At(tris, 44 + 12), 0.25f);
  EXPECT_EQ(f32At(tris, 140 + 12), 0.4f);
  EXPECT_EQ(u32At(tris, 156), 9u);
  const ByteVector ptri = pc::shortTriangles({t}).data;
  ASSERT_EQ(ptri.size(), 116u);
  EXPECT_EQ(u32At(ptri, 4) & 0xFFFF, 6u);
  EXPECT_EQ(f32At(ptri, 40), 0.5f);
  EXPECT_EQ(u32At(ptri, 108) & 0xFFFF, 0xF80Fu);
  EXPECT_EQ(u32At(ptri, 112), 9u);
}

TEST(PackChunks, MaterialKeyWeightAndNamedRecords) {
  pc::cMaterial m;
  m.id = 3;
  m.flags = pc::kDiffuse | pc::kFade;
  m.twoSided = 1;
  m.opacity = 0.5f;
  m.diffuse = "d.dds", m.stage3 = "s.dds", m.normal = "n.dds", m.environment = "e.dds", m.fade = "f.dds";
  const ByteVector mate = pc::materials({m}).data;
  ASSERT_EQ(mate.size(), 468u);
  EXPECT_EQ(u32At(mate, 4), 0x21u);
  EXPECT_EQ(u32At(mate, 8), 1u);
  EXPECT_EQ(f32At(mate, 12), 0.5f);
  // The names are fields of 64 bytes. Between 84 and 212 lies one more such field, at 148, which
  // this test does not look at.
  const std::pair<size_t, const char*> names[] = {
      {20, "d.dds"}, {84, "s.dds"}, {212, "n.dds"}, {276, "e.dds"}, {340, "f.dds"}};
  for (const auto& [at, name] : names) EXPECT_EQ(textAt(mate, at, 64), name) << at;

  const cPackEntrySource keys = pc::keys(42, {{{1, 2, 3}, {0, 0, 0.5f, 0.75f}, 2.5f}});
  EXPECT_EQ(keys.objectId, 42u);
  ASSERT_EQ(keys.data.size(), 64u);
  EXPECT_EQ(f32At(keys.data, 8), 3.0f);
  // The third component of the rotation, which therefore starts at 32; the last value of the key
  // follows its four floats at 48.
  EXPECT_EQ(f32At(keys.data, 40), 0.5f);
  EXPECT_EQ(f32At(keys.data, 48), 2.5f);

  const cPackEntrySource weights = pc::weights(11, {{7, 0.5f, {1, 2, 3}, {0, 1, 0}}});
  EXPECT_EQ(weights.objectId, 11u);
  ASSERT_EQ(weights.data.size(), 32u);
  EXPECT_EQ(u32At(weights.data, 0), 7u);
  EXPECT_EQ(f32At(weights.data, 16), 3.0f);
  EXPECT_EQ(f32At(weights.data, 24), 1.0f);
  // Scene (X, Y, Z) on the pack's axes is (-x, z, y), in tenths.
  const pc::cFloat3 packed = pc::packWeightPosition({-0.1f, 0.3f, 0.2f});
  // From (-0.1, 0.3, 0.2) the axes give (0.1, 0.2, 0.3), and in tenths (1, 2, 3). Multiplying such
  // fractions may round, hence the tolerant comparison.
  EXPECT_FLOAT_EQ(packed[0], 1.0f);
  EXPECT_FLOAT_EQ(packed[1], 2.0f);
  EXPECT_FLOAT_EQ(packed[2], 3.0f);

  const ByteVector lightMap = pc::lightMap(5, "a.dds").data;
  // Four bytes come before the name, then five letters and the closing zero: 4 + 5 + 1 = 10.
  EXPECT_EQ(lightMap.size(), 10u);
  EXPECT_EQ(textAt(lightMap, 4, 6), "a.dds");
  // Four bytes in front and four for each of the two colours make 12.
  EXPECT_EQ(pc::colours(5, {1, 2}).data.size(), 12u);
}

}  // namespace
