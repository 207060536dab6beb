// Index buffers and mesh batches: the triangle readers' corner colours, flipped texture coordinates and
// reversed winding, their range checks, tangents, merging and the batches' vertex ranges.
#include <gtest/gtest.h>

#include <cstring>

#include "byte_writer.h"
#include "graphics/index_buffer.h"
#include "graphics/vertex_buffer.h"
#include "tests/support/log_capture.h"

namespace {

// Copies the float's four bytes with memcpy, which is well defined where a pointer cast would
// break the aliasing rules, so putU32 receives the exact bit pattern.
void putF32(ByteVector& out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  putU32(out, bits);
}

struct cCorner {
  float u0, v0, u1, v1;
};

struct cTris {
  uint32_t index[3];
  cCorner corner[3];
  float colour[3][4];
};

// Writes 3 * 4 bytes of indices, 3 * 32 of corners, 3 * 16 of colours and 4 of material id, which
// gives the 160 bytes the first test asserts.
ByteVector trisRecord(const cTris& t) {
  ByteVector out;
  for (uint32_t i : t.index) putU32(out, i);
  for (const cCorner& c : t.corner) {
    putF32(out, c.u0);
    putF32(out, c.v0);
    putF32(out, c.u1);
    putF32(out, c.v1);
    // Non-zero filler: a reader that took these bytes for coordinates or colours would fail the
    // value checks instead of reading harmless zeros.
    out.insert(out.end(), 16, 0xEE);
  }
  for (const auto& colour : t.colour)
    for (float channel : colour) putF32(out, channel);
  putU32(out, 77);  // material id
  return out;
}

struct cPtri {
  uint16_t index[3];
  cCorner corner[3];
  uint16_t colour[3];
};

// The short form takes 6 + 2 bytes of indices and filler, 3 * 32 of corners, 6 + 2 of colours and
// filler, and 4 for the id: 116 in all.
ByteVector ptriRecord(const cPtri& t) {
  ByteVector out;
  for (uint16_t i : t.index) putU16(out, i);
  putU16(out, 0xEEEE);
  for (const cCorner& c : t.corner) {
    putF32(out, c.u0);
    putF32(out, c.v0);
    putF32(out, c.u1);
    putF32(out, c.v1);
    out.insert(out.end(), 16, 0xEE);
  }
  for (uint16_t colour : t.colour) putU16(out, colour);
  putU16(out, 0xEEEE);
  putU32(out, 77);
  return out;
}

ByteVector concat(std::initializer_list<ByteVector> parts) {
  ByteVector out;
  for (const ByteVector& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(TriangleReaders, CornersGetColoursAndFlippedCoordinatesAndTheWindingIsReversed) {
  cVertexBuffer vertices;
  vertices.allocate(4);
  // Vertex 0 is left out of the triangle on purpose, so its colour can show that the reader writes
  // to the named corners alone.
  const cTris tris{{1, 2, 3},
                   {{0.25f, 0.25f, 0.5f, 0.0f}, {1, 1, 0.75f, 1}, {0, 0.5f, 0, 0}},
                   {{1, 0.5f, 0, 1}, {0, 0, 1, 0}, {1.5f, -0.5f, 0.002f, 0.5f}}};
  const ByteVector records = trisRecord(tris);
  ASSERT_EQ(records.size(), 160u);
  cIndexBuffer list;
  list.fillFromTris(&vertices, records.data(), 1);
  ASSERT_EQ(list.mCount, 3u);
  EXPECT_EQ(list.mIndices[0], 3);
  EXPECT_EQ(list.mIndices[1], 2);
  EXPECT_EQ(list.mIndices[2], 1);

  const cModelVertex* v = vertices.modelVertices();
  // Alpha is the top byte, then red, green and blue: 1, 0.5, 0, 1 becomes FF, 80, 00 with alpha
  // FF, as 0.5 * 255 = 127.5 rounds up to 128.
  EXPECT_EQ(v[1].mColour, 0xFFFF8000u);
  EXPECT_EQ(v[2].mColour, 0x000000FFu);
  // Channels are rounded, not clamped: 1.5 -> 383 and -0.5 -> -128 spill into the neighbouring bytes.
  EXPECT_EQ(v[3].mColour, (128u << 24) | (383u << 16) | (static_cast<uint32_t>(-128) << 8) | 1u);
  EXPECT_FLOAT_EQ(v[1].mTexCoord0[0], 0.25f);
  EXPECT_FLOAT_EQ(v[1].mTexCoord0[1], 0.75f);
  EXPECT_FLOAT_EQ(v[1].mTexCoord1[0], 0.5f);
  EXPECT_FLOAT_EQ(v[1].mTexCoord1[1], 1.0f);
  EXPECT_FLOAT_EQ(v[2].mTexCoord0[1], 0.0f);
  EXPECT_FLOAT_EQ(v[2].mTexCoord1[1], 0.0f);
  EXPECT_EQ(v[0].mColour, 0u);  // untouched

  const cPtri ptri{{0, 1, 2}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0.25f, 0, 0}}, {0xF80F, 0x0000, 0x1234}};
  const ByteVector short_records = ptriRecord(ptri);
  ASSERT_EQ(short_records.size(), 116u);
  cIndexBuffer shortList;
  shortList.fillFromPtri(&vertices, short_records.data(), 1);
  // Four bits per channel, alpha first, each moved to the high half of its byte: 0xF80F gives F0,
  // 80, 00, F0. A full channel therefore ends at 0xF0, not 0xFF.
  EXPECT_EQ(v[0].mColour, 0xF08000F0u);
  EXPECT_EQ(v[1].mColour, 0x00000000u);
  EXPECT_EQ(v[2].mColour, 0x10203040u);
  EXPECT_FLOAT_EQ(v[2].mTexCoord0[1], 0.75f);
  EXPECT_EQ(shortList.mIndices[0], 2);
  EXPECT_EQ(shortList.mIndices[2], 0);
}

TEST(TriangleReaders, OnlyModelVerticesAreWritten) {
  cUIVertexBuffer ui;
  ui.allocate(3);
  cIndexBuffer list;
  const ByteVector records = trisRecord({{0, 1, 2}, {}, {}});
  list.fillFromTris(&ui, records.data(), 1);
  // The count follows the number of records even though no index was stored, so mCount alone does
  // not prove that a list was filled.
  EXPECT_EQ(list.mCount, 3u);
  EXPECT_EQ(list.mIndices[0], 0);  // the indices are not written either
  EXPECT_EQ(list.mIndices[2], 0);
  list.fillFromTris(nullptr, records.data(), 1);
  EXPECT_EQ(list.mCount, 3u);
}

TEST(TriangleReaders, ATriangleWithACornerOutsideTheVerticesIsLeftOut) {
  cVertexBuffer vertices;
  vertices.allocate(3);
  // The second triangle has one bad corner, 3 of 3 vertices, and two good ones with black colours,
  // so a reader that checked corner by corner would blacken vertex 0. The third uses 65537, which
  // would pass as 1 if it were cut to 16 bits before the check.
  const ByteVector records = concat({trisRecord({{0, 1, 2}, {}, {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}}),
                                     trisRecord({{0, 3, 1}, {}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}),
                                     trisRecord({{65536 + 1, 0, 2}, {}, {}})});
  cLogCapture log;
  cIndexBuffer list;
  list.fillFromTris(&vertices, records.data(), 3);
  ASSERT_EQ(list.mCount, 9u);
  // A rejected triangle keeps its three places as 0, 0, 0, which draws nothing and leaves the
  // positions of later triangles unchanged.
  const uint16_t expected[9] = {2, 1, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(list.mIndices[i], expected[i]) << i;
  EXPECT_EQ(vertices.modelVertices()[0].mColour, 0xFFFFFFFFu);  // not overwritten by the bad triangle
  EXPECT_TRUE(log.contains(kLogWarning, "2 of 3 'tris' triangles"));

  // An index above 65535 cannot reach a vertex through a 16-bit list, however many there are.
  cVertexBuffer many;
  many.allocate(70000);
  const ByteVector high = trisRecord({{0, 1, 66000}, {}, {}});
  list.fillFromTris(&many, high.data(), 1);
  // The same list held 2 here after the previous fill, so the 0 shows that the place was
  // overwritten for the rejected triangle.
  EXPECT_EQ(list.mIndices[0], 0);
  EXPECT_EQ(list.mIndices[2], 0);
}

TEST(Tangents, SumTheTrianglesTangentsAndUseTheUnscaledEdgesForDegenerateCoordinates) {
  cVertexBuffer vertices;
  vertices.allocate(4);
  cModelVertex* v = vertices.modelVertices();
  auto set = [&](int i, float x, float y, float z, float s, float t) {
    v[i].mPosition.set(x, y, z);
    v[i].mTexCoord0[0] = s;
    v[i].mTexCoord0[1] = t;
    // A stale tangent that has to vanish: the sums are right only if computeTangents clears the
    // vertices first, including the one in no triangle.
    v[i].mTangent.set(9, 9, 9);
  };
  set(0, 0, 0, 0, 0, 0);
  set(1, 2, 0, 0, 1, 0);
  set(2, 0, 3, 0, 0, 1);
  set(3, 5, 5, 5, 0, 0);  // in no triangle
  cIndexBuffer list;
  // The same triangle twice, so that a plain sum (2 + 2 = 4) differs from an average or a
  // normalised vector.
  list.mIndices = {0, 1, 2, 0, 1, 2};
  list.mCount = 6;
  // d = 1 * 1 - 0 * 0 = 1: T = (P1 - P0) * 1 - (P2 - P0) * 0 = (2, 0, 0), twice.
  list.computeTangents(vertices);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(v[i].mTangent.x, 4.0f) << i;
    EXPECT_FLOAT_EQ(v[i].mTangent.y, 0.0f) << i;
  }
  EXPECT_FLOAT_EQ(v[3].mTangent.x, 0.0f);

  // Coordinates whose s barely differ: |d| <= 0.0001, so f = 1.
  set(1, 2, 0, 0, 0.00001f, 0.5f);
  set(2, 0, 3, 0, 0.00001f, 1.0f);
  list.mIndices = {0, 1, 2};
  list.mCount = 3;
  list.computeTangents(vertices);
  // dt1 = 0.5, dt2 = 1, |d| <= 0.0001: T = (2, 0, 0) * 1 - (0, 3, 0) * 0.5.
  EXPECT_FLOAT_EQ(v[0].mTangent.x, 2.0f);
  EXPECT_FLOAT_EQ(v[0].mTangent.y, -1.5f);

  // A stored index past the vertices is passed over.
  list.mIndices = {0, 1, 9};
  list.computeTangents(vertices);
  // The whole triangle is skipped, not just corner 9: vertex 0 belongs to it and still ends at the
  // cleared value.
  EXPECT_FLOAT_EQ(v[0].mTangent.x, 0.0f);
}

TEST(IndexMerge, AppendedIndicesAreOffsetUnlessTheListWasEmpty) {
  cIndexBuffer body;
  body.mIndices = {0, 1, 2, 2, 1, 3};
  body.mCount = 6;
  cIndexBuffer item;
  item.mIndices = {0, 1, 2};
  item.mCount = 3;
  // The offset is added to the appended indices, making 100, 101 and 102, while the six already
  // present keep their values.
  body.append(item, 100);
  ASSERT_EQ(body.mCount, 9u);
  EXPECT_EQ(body.mIndices[5], 3);
  EXPECT_EQ(body.mIndices[6], 100);
  EXPECT_EQ(body.mIndices[8], 102);

  cIndexBuffer empty;
  // With nothing in the list yet, the indices are taken as they are and the 100 is ignored.
  empty.append(item, 100);
  ASSERT_EQ(empty.mCount, 3u);
  EXPECT_EQ(empty.mIndices[2], 2);
  empty.release();
  EXPECT_EQ(empty.mCount, 0u);
  EXPECT_EQ(empty.indices(), nullptr);
}

TEST(MeshBatches, VertexRangesComeFromEachBatchsTriangles) {
  const uint16_t indices[] = {5, 9, 7, 40, 3, 12, 8, 8, 8};
  cMeshBatchList list;
  cMaterial material;
  cTextureRef texture;
  texture.createFromTexture(nullptr, 0, 0, D3DFMT_UNKNOWN);
  material.mDiffuseMap = texture;
  // The two 99s are wrong on purpose, so the later checks pass only if computeVertexRanges
  // replaces them. This reference is read before the next addBatch; afterwards the batches are
  // reached by position.
  cMeshBatch& first = list.addBatch(0, 2, 99, 99, material);
  EXPECT_EQ(first.mReserved, 0u);
  EXPECT_EQ(texture.entry()->mRefCount.load(), 3);  // the batch holds a copy of the material
  list.addBatch(2, 1, 0, 0, material);
  list.addBatch(3, 5, 1, 1, material);  // past the indices
  // Batch 0 covers two triangles, indices 5, 9, 7, 40, 3, 12: lowest 3, count 40 - 3 + 1 = 38.
  // Batch 1 starts at triangle 2 and sees just 8, so its count is 1. Batch 2 would start at index
  // 9, the end of the array, and gets an empty range.
  list.computeVertexRanges(indices, 9);
  EXPECT_EQ(list.mBatches[0].mLowestVertex, 3u);
  EXPECT_EQ(list.mBatches[0].mVertexCount, 38u);
  EXPECT_EQ(list.mBatches[1].mLowestVertex, 8u);
  EXPECT_EQ(list.mBatches[1].mVertexCount, 1u);
  EXPECT_EQ(list.mBatches[2].mLowestVertex, 0u);
  EXPECT_EQ(list.mBatches[2].mVertexCount, 0u);
}

}  // namespace
