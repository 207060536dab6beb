// The vertex buffers: the packed vectors, the three record readers of each class with their flag rules,
// source maps and their range checks, merging, and the accessors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

#include "byte_writer.h"
#include "graphics/vertex_buffer.h"
#include "platform/d3d9/recording_device.h"
#include "tests/support/log_capture.h"

namespace {

// The tests build the bytes of 'vert', packed and 'mver' records by hand, feed them to the three
// buffer classes and compare the vertices and source maps that come out. Filler between the fields
// is set to 0xEE, so a reader that uses a wrong offset or width gives a visibly wrong result. The
// readers scale positions by a tenth, and the source maps name, for each vertex, the vertex whose
// position or normal it shares. Appending and the accessors are then tried on buffers filled in
// this way, and releasing on one that also owns a Direct3D buffer.
static_assert(std::has_virtual_destructor_v<cVertexBuffer>, "owners delete derived buffers through the base");

void putF32(ByteVector& out, float value) {
  // memcpy carries over the bit pattern of the float; a cast to uint32_t would convert its value
  // instead.
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  putU32(out, bits);
}
void putVector(ByteVector& out, float x, float y, float z) {
  putF32(out, x);
  putF32(out, y);
  putF32(out, z);
}

// The defaults give a unit normal and a unit tangent, so a test only has to spell out the fields
// it examines.
struct cVert {
  uint16_t first = 0, second = 0;
  uint8_t flags = 0;
  float position[3] = {0, 0, 0};
  float normal[3] = {0, 0, 1};
  float tangent[3] = {1, 0, 0};
};

// Writes 48 bytes for each vertex: two indices with two filler bytes after each, the flags with
// three filler bytes, then three vectors of 12 bytes.
ByteVector vertRecords(std::initializer_list<cVert> vertices) {
  ByteVector out;
  for (const cVert& v : vertices) {
    putU16(out, v.first);
    // A reader that took the index as 32 bits would pick up this filler and get a number far
    // outside the block.
    putU16(out, 0xEEEE);
    putU16(out, v.second);
    putU16(out, 0xEEEE);
    out.push_back(v.flags);
    out.insert(out.end(), 3, 0xEE);
    putVector(out, v.position[0], v.position[1], v.position[2]);
    putVector(out, v.normal[0], v.normal[1], v.normal[2]);
    putVector(out, v.tangent[0], v.tangent[1], v.tangent[2]);
  }
  return out;
}

// The members are not in record order: packRecords() writes both packed vectors before the
// position and puts the flags last.
struct cPack {
  uint16_t first = 0, second = 0;
  uint32_t normal = 0, tangent = 0;
  float position[3] = {0, 0, 0};
  uint8_t flags = 0;
};

// Writes 32 bytes for each vertex. Normal and tangent take one packed word each, where a 'vert'
// record spends 12 bytes on either.
ByteVector packRecords(std::initializer_list<cPack> vertices) {
  ByteVector out;
  for (const cPack& v : vertices) {
    putU16(out, v.first);
    putU16(out, 0xEEEE);
    putU16(out, v.second);
    putU16(out, 0xEEEE);
    putU32(out, v.normal);
    putU32(out, v.tangent);
    putVector(out, v.position[0], v.position[1], v.position[2]);
    out.push_back(v.flags);
    out.insert(out.end(), 3, 0xEE);
  }
  return out;
}

// Writes 16 bytes for each vertex. Record i holds the position (i, 2i, 3i), so after scaling
// record 3 reads (0.3, 0.6, 0.9) and a misplaced vertex is easy to recognise.
ByteVector mverRecords(uint32_t count) {
  ByteVector out;
  for (uint32_t i = 0; i < count; ++i) {
    // The leading word is the packed normal. Zero unpacks to (-2, -2, -2), which the plain class
    // normalises to -1/sqrt(3) on each axis.
    putU32(out, 0);
    putVector(out, float(i), 2.0f * i, 3.0f * i);
  }
  return out;
}

// x fills bits 0 to 10, y bits 11 to 21 and z bits 22 to 31. Nothing is masked, so x and y must
// stay below 2048 and z below 1024 or they spill into the next field.
uint32_t pack111110(uint32_t x, uint32_t y, uint32_t z) { return x | y << 11 | z << 22; }

void expectVector(const cVector3& v, double x, double y, double z, const char* what = "") {
  EXPECT_NEAR(v.x, x, 1e-5) << what;
  EXPECT_NEAR(v.y, y, 1e-5) << what;
  EXPECT_NEAR(v.z, z, 1e-5) << what;
}

TEST(PackedVector, ElevenElevenTenBitsMapToMinusTwoToTwo) {
  struct Case {
    uint32_t x, y, z;
  };
  // The middle values 1023, 1023 and 511 give exactly 0, and 2046 and 1022 give exactly 2. The
  // largest raw values go slightly past it: 2047 / 1023 - 1, doubled, is about 2.002.
  for (const Case& c : {Case{0, 0, 0}, Case{1023, 1023, 511}, Case{2047, 2047, 1023}, Case{2046, 0, 1022},
                        Case{1, 1500, 7}}) {
    const cVector3 v = unpackVector(pack111110(c.x, c.y, c.z));
    expectVector(v, (c.x / 1023.0 - 1) * 2, (c.y / 1023.0 - 1) * 2, (c.z / 511.0 - 1) * 2);
  }
  expectVector(unpackVector(0), -2, -2, -2);
}

// The vertex of index i as a model vertex, for either model class.
const cModelVertex& modelVertex(cVertexBuffer& buffer, uint32_t i) { return buffer.modelVertices()[i]; }

TEST(VertexReaders, PositionsAreScaledNormalsNormalisedAndTangentsKeptOnlyForNormalMapping) {
  const ByteVector records =
      vertRecords({{0, 0, 0, {10, 20, 30}, {0, 3, 4}, {5, 6, 7}}, {1, 1, 0, {}, {0, 0, 0}, {}}});
  cVertexBuffer plain;
  cNormalMappedVertexBuffer mapped;
  for (cVertexBuffer* buffer : {static_cast<cVertexBuffer*>(&plain), static_cast<cVertexBuffer*>(&mapped)}) {
    // The same bytes go through both classes. The position (10, 20, 30) becomes (1, 2, 3), and the
    // normal (0, 3, 4) of length 5 becomes (0, 0.6, 0.8).
    buffer->readVertChunk(records.data(), 2);
    ASSERT_EQ(buffer->getCount(), 2u);
    expectVector(buffer->getPosition(0), 1, 2, 3);
    expectVector(buffer->getNormal(0), 0, 0.6, 0.8);
    expectVector(buffer->getNormal(1), 0, 0, 0, "a zero-length normal stays zero");
  }
  expectVector(modelVertex(mapped, 0).mTangent, 5, 6, 7);
  expectVector(modelVertex(plain, 0).mTangent, 0, 0, 0);
  // Each class fills its own array.
  EXPECT_TRUE(mapped.mVertices.empty());
  EXPECT_EQ(mapped.getVertices(), mapped.mAlignedVertices.data());

  // In a user-interface vertex the third coordinate of the record goes to mRhw, and mZ is set to
  // 0.
  cUIVertexBuffer ui;
  ui.readVertChunk(records.data(), 2);
  const auto* v = static_cast<const cUIVertex*>(ui.getVertices());
  EXPECT_FLOAT_EQ(v[0].mX, 1.0f);
  EXPECT_FLOAT_EQ(v[0].mY, 2.0f);
  EXPECT_FLOAT_EQ(v[0].mZ, 0.0f);
  EXPECT_FLOAT_EQ(v[0].mRhw, 3.0f);
  // The user-interface class has no model fields to answer with.
  expectVector(ui.getPosition(0), 0, 0, 0);
  expectVector(ui.getNormal(0), 0, 0, 0);
}

TEST(VertexReaders, APackedZeroNormalIsMinusTwosNormalisedExceptForNormalMapping) {
  // The normal word is 0. The tangent word has only x away from the middle, so just that axis
  // comes out other than zero.
  const ByteVector records = packRecords({{0, 0, 0, pack111110(2047, 1023, 511), {10, 0, -10}, 0}});
  cVertexBuffer plain;
  plain.readPackChunk(records.data(), 1);
  const double third = -1.0 / std::sqrt(3.0);
  expectVector(plain.getNormal(0), third, third, third);
  expectVector(plain.getPosition(0), 1, 0, -1);

  cNormalMappedVertexBuffer mapped;
  mapped.readPackChunk(records.data(), 1);
  // The normal-mapped class keeps the packed normal at its unpacked length, so no division by the
  // square root of 3 shows up here.
  expectVector(mapped.getNormal(0), -2, -2, -2);
  expectVector(modelVertex(mapped, 0).mTangent, (2047 / 1023.0 - 1) * 2, 0, 0);
}

TEST(VertexReaders, FlagsChooseTheSourcesWithEachClassPositionTest) {
  // In the plain class any of the bits 0x02, 0x04 and 0x08 moves the position to the second
  // source. The other two classes look only at 0x04 and 0x08. For the normal, 0x02 alone decides
  // in all three, and 0x01 changes nothing.
  struct Case {
    uint8_t flags;
    uint16_t basePosition, derivedPosition, normal;
  };
  // first source 1, second source 2
  const Case cases[] = {{0x00, 1, 1, 1}, {0x02, 2, 1, 2}, {0x04, 2, 2, 1},
                        {0x08, 2, 2, 1}, {0x0E, 2, 2, 2}, {0x01, 1, 1, 1}};
  for (const Case& c : cases) {
    // Two default vertices come first so that the sources 1 and 2 both lie inside the block. The
    // vertex under test is number 2.
    const ByteVector vert = vertRecords({{}, {}, {1, 2, c.flags}});
    const ByteVector pack = packRecords({{}, {}, {1, 2, 0, 0, {}, c.flags}});
    cVertexBuffer plain, plainPack;
    cNormalMappedVertexBuffer mapped;
    cUIVertexBuffer ui;
    plain.readVertChunk(vert.data(), 3);
    plainPack.readPackChunk(pack.data(), 3);
    mapped.readVertChunk(vert.data(), 3);
    ui.readPackChunk(pack.data(), 3);
    EXPECT_EQ(plain.getPositionSourceMap()[2], c.basePosition) << int(c.flags);
    EXPECT_EQ(plainPack.getPositionSourceMap()[2], c.basePosition) << int(c.flags);
    EXPECT_EQ(mapped.getPositionSourceMap()[2], c.derivedPosition) << int(c.flags);
    EXPECT_EQ(ui.getPositionSourceMap()[2], c.derivedPosition) << int(c.flags);
    for (cVertexBuffer* buffer :
         {static_cast<cVertexBuffer*>(&plain), static_cast<cVertexBuffer*>(&plainPack),
          static_cast<cVertexBuffer*>(&mapped), static_cast<cVertexBuffer*>(&ui)})
      EXPECT_EQ(buffer->getNormalSourceMap()[2], c.normal) << int(c.flags);
  }
}

TEST(VertexReaders, ASourceOutsideTheBlockIsLoggedAndTheVertexKeepsItsOwn) {
  // Vertex 1 uses its first source, 7, and vertex 2 its second, 900, because of flag 0x02. Both
  // lie outside a block of three, so each vertex falls back to its own index.
  const ByteVector vert = vertRecords({{0, 0, 0}, {7, 1, 0x00}, {0, 900, 0x02}});
  cLogCapture log;
  cVertexBuffer buffer;
  buffer.readVertChunk(vert.data(), 3);
  EXPECT_EQ(buffer.getPositionSourceMap()[1], 1);
  EXPECT_EQ(buffer.getNormalSourceMap()[1], 1);
  EXPECT_EQ(buffer.getPositionSourceMap()[2], 2);
  EXPECT_EQ(buffer.getNormalSourceMap()[2], 2);
  // The warning counts records and not map entries: four entries were replaced, but in two
  // records.
  EXPECT_TRUE(log.contains(kLogWarning, "2 of 3 'vert' records"));
}

TEST(VertexReaders, MverRecordsShareNothingAndReuseALargeEnoughArray) {
  cVertexBuffer buffer;
  buffer.allocate(10);
  cModelVertex* array = buffer.modelVertices();
  // A mark beyond the four vertices read below. It survives only if the reader keeps the array and
  // leaves the tail alone.
  array[5].mColour = 0x12345678;
  const ByteVector mver = mverRecords(4);
  buffer.readMverChunk(mver.data(), 4);
  EXPECT_EQ(buffer.modelVertices(), array);  // filled in place
  EXPECT_EQ(buffer.getCount(), 4u);
  EXPECT_EQ(array[5].mColour, 0x12345678u);
  for (uint16_t i = 0; i < 4; ++i) {
    EXPECT_EQ(buffer.getPositionSourceMap()[i], i);
    EXPECT_EQ(buffer.getNormalSourceMap()[i], i);
  }
  expectVector(buffer.getPosition(3), 0.3, 0.6, 0.9);
  expectVector(buffer.getNormal(3), -1 / std::sqrt(3.0), -1 / std::sqrt(3.0), -1 / std::sqrt(3.0));

  // A smaller array is replaced.
  const ByteVector more = mverRecords(20);
  // Twenty vertices do not fit the ten allocated, so a new array is made and the earlier pointer
  // must no longer be used.
  buffer.readMverChunk(more.data(), 20);
  EXPECT_EQ(buffer.mCapacity, 20u);
  expectVector(buffer.getPosition(19), 1.9, 3.8, 5.7);
}

TEST(VertexAppend, AppendedMapsAreRaisedByTheBaseIndex) {
  cVertexBuffer body;
  const ByteVector ten = mverRecords(10);
  body.readMverChunk(ten.data(), 10);
  cVertexBuffer item;
  // Flag 0x04 on the third vertex moves its position to source 0 while its normal stays with
  // source 2. The item's maps are therefore 0, 1, 0 and 0, 1, 2 before the base is added.
  const ByteVector vert = vertRecords({{0, 0, 0, {1, 1, 1}}, {1, 0, 0, {2, 2, 2}}, {2, 0, 0x04, {3, 3, 3}}});
  item.readVertChunk(vert.data(), 3);
  // The base index equals the body's own vertex count, so the raised entries point at the copies
  // that now start at index 10.
  body.append(item, 10);
  ASSERT_EQ(body.getCount(), 13u);
  const uint16_t positions[] = {10, 11, 10};
  const uint16_t normals[] = {10, 11, 12};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(body.getPositionSourceMap()[10 + i], positions[i]);
    EXPECT_EQ(body.getNormalSourceMap()[10 + i], normals[i]);
    EXPECT_EQ(std::memcmp(&body.modelVertices()[10 + i], &item.modelVertices()[i], sizeof(cModelVertex)), 0);
  }
  EXPECT_EQ(body.getPositionSourceMap()[9], 9);
}

TEST(VertexAppend, ABufferWithoutMapsKeepsItsOwnVerticesInTheMaps) {
  cNormalMappedVertexBuffer fresh;
  cNormalMappedVertexBuffer allocated;
  // allocate() sets the count and makes the vertices but no source maps, so append() has to supply
  // entries for the four vertices already there.
  allocated.allocate(4);
  EXPECT_EQ(allocated.getPositionSourceMap(), nullptr);
  cNormalMappedVertexBuffer item;
  const ByteVector mver = mverRecords(3);
  item.readMverChunk(mver.data(), 3);

  fresh.append(item, 0);
  ASSERT_EQ(fresh.getCount(), 3u);
  for (uint16_t i = 0; i < 3; ++i) EXPECT_EQ(fresh.getPositionSourceMap()[i], i);

  // Entries 0 to 3 are filled with each vertex's own index, and the item's 0, 1, 2 become 4, 5, 6.
  allocated.append(item, 4);
  ASSERT_EQ(allocated.getCount(), 7u);
  for (uint16_t i = 0; i < 7; ++i) {
    EXPECT_EQ(allocated.getPositionSourceMap()[i], i);
    EXPECT_EQ(allocated.getNormalSourceMap()[i], i);
  }
  expectVector(allocated.getPosition(6), 0.2, 0.4, 0.6);
}

TEST(VertexAppend, NeverReadsPastTheOtherArray) {
  cVertexBuffer small;
  small.allocate(2);
  small.setCount(1000);  // a count above what the array holds
  cVertexBuffer target;
  // The copy has to be bounded by the two vertices the array really holds. The target still takes
  // over the count of 1000, and the vertices without a source read as zero.
  target.append(small, 0);
  EXPECT_EQ(target.getCount(), 1000u);
  expectVector(target.getPosition(999), 0, 0, 0);
}

TEST(VertexAccessors, AnswerByStrideAndRange) {
  cVertexBuffer buffer;
  const ByteVector mver = mverRecords(2);
  buffer.readMverChunk(mver.data(), 2);
  expectVector(buffer.getPosition(5), 0, 0, 0, "past the array");
  buffer.mStride = cVertexBuffer::kUIStride;
  expectVector(buffer.getPosition(1), 0, 0, 0, "stride 28");
  // Stride 12: the array read as position triples.
  buffer.mStride = cVertexBuffer::kPositionStride;
  expectVector(buffer.getPosition(0), 0, 0, 0);
  // At stride 12 a position is three consecutive floats, so index 2 is words 6 to 8 of the raw
  // array, which lie inside the first model vertex.
  const float* words = reinterpret_cast<const float*>(buffer.mVertices.data());
  expectVector(buffer.getPosition(2), words[6], words[7], words[8]);
  expectVector(buffer.getNormal(0), 0, 0, 0, "no normals at stride 12");
  // Index 10 would need bytes 120 to 131, more than the two vertices hold. The range check goes by
  // bytes at this stride.
  expectVector(buffer.getPosition(10), 0, 0, 0, "past the bytes");
}

TEST(VertexRelease, FreesEverythingAndTheDirect3DBuffer) {
  IDirect3DDevice9* device = createRecordingDevice();
  std::unique_ptr<cVertexBuffer> buffer = std::make_unique<cNormalMappedVertexBuffer>();
  buffer->allocate(100);
  ASSERT_EQ(
      device->CreateVertexBuffer(100 * 64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer->mBuffer, nullptr),
      D3D_OK);
  IDirect3DVertexBuffer9* d3dBuffer = buffer->mBuffer;
  // The extra reference keeps the Direct3D buffer alive past release(), so the count can be
  // checked: 2 here, 1 after release(), 0 after the test's own Release().
  d3dBuffer->AddRef();
  buffer->release();
  EXPECT_EQ(buffer->getCount(), 0u);
  EXPECT_EQ(buffer->getVertices(), nullptr);
  EXPECT_EQ(buffer->mBuffer, nullptr);
  EXPECT_EQ(d3dBuffer->Release(), 0u);
  // A released buffer can be allocated again, which also gives the destructor an array to free.
  buffer->allocate(10);
  buffer.reset();  // the derived array goes with the object
  // A count of 0 shows that no resource still holds a reference to the device.
  EXPECT_EQ(device->Release(), 0u);
}

}  // namespace
