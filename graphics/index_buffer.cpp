/*
 * Turns two kinds of triangle records into 16-bit index lists and copies the records' colours and
 * texture coordinates into the vertices they name. Both fill methods go through prepare(), which
 * sizes the list, and then share fillTriangles(). Tangents come afterwards, since they are worked
 * out from the filled indices and texture coordinates. Lists can then be joined, and the batches'
 * vertex ranges are measured from the finished indices.
 */
#include "graphics/index_buffer.h"

#include <algorithm>
#include <cmath>

#include "core/math.h"
#include "core/platform.h"
#include "graphics/mesh_records.h"
#include "graphics/vertex_buffer.h"

namespace {

using namespace meshrecord;

// Where the parts of one triangle record lie.
struct cTriangleLayout {
  uint32_t size;
  uint32_t corners;  // first corner's 32-byte block
  uint32_t colours;
  const char* kind;
};
// Three 4-byte indices put the corners at 12, and three 32-byte blocks put the colours at 12 + 96
// = 108. The second kind has 2-byte indices, corners at 8 and colours at 8 + 96 = 104.
constexpr cTriangleLayout kTris{kTrisSize, 12, 108, "tris"};
constexpr cTriangleLayout kPtri{kPtriSize, 8, 104, "ptri"};
constexpr uint32_t kCornerBlockSize = 32;

uint32_t channel255(float value) { return static_cast<uint32_t>(roundToInt(value * 255.0f)); }

// Four f32 channels in 0..1, packed without clamping.
uint32_t trisColour(const uint8_t* p) {
  const uint32_t red = channel255(f32(p)), green = channel255(f32(p + 4)), blue = channel255(f32(p + 8)),
                 alpha = channel255(f32(p + 12));
  // The record stores red first, the result has alpha on top: red 1, green 0, blue 0, alpha 1
  // gives 0xFFFF0000.
  return alpha << 24 | red << 16 | green << 8 | blue;
}

// Four 4-bit channels, alpha at the top; each widened to the high half of its byte.
uint32_t ptriColour(uint16_t packed) {
  const uint32_t alpha = (packed >> 12) & 0xF, red = (packed >> 8) & 0xF, green = (packed >> 4) & 0xF,
                 blue = packed & 0xF;
  // 0xF8C4 becomes 0xF080C040, so a full channel reaches 0xF0, not 0xFF.
  return (alpha << 4) << 24 | (red << 4) << 16 | (green << 4) << 8 | (blue << 4);
}

// The two callables hide how a record kind stores indices and colours. Corners are checked before
// anything is written, so a bad triangle changes no vertex, and a vertexCount of 0 keeps a null
// vertices pointer untouched. A vertex shared by several triangles keeps the values of the last
// one.
template <typename CornerIndex, typename Colour>
void fillTriangles(cIndexBuffer& list, cModelVertex* vertices, uint32_t vertexCount, const uint8_t* records,
                   uint32_t count, const cTriangleLayout& layout, CornerIndex cornerIndex, Colour colour) {
  // A 16-bit list reaches no vertex past 65535.
  const uint32_t limit = std::min<uint32_t>(vertexCount, 65536);
  uint32_t bad = 0;
  for (uint32_t t = 0; t < count; ++t) {
    const uint8_t* record = records + static_cast<size_t>(t) * layout.size;
    uint32_t corner[3];
    for (int c = 0; c < 3; ++c) corner[c] = cornerIndex(record, c);
    uint16_t* out = &list.mIndices[static_cast<size_t>(t) * 3];
    if (corner[0] >= limit || corner[1] >= limit || corner[2] >= limit) {
      ++bad;
      // A triangle with three equal corners draws nothing, but it keeps its place, so later
      // triangle numbers still match.
      out[0] = out[1] = out[2] = 0;
      continue;
    }
    for (int c = 0; c < 3; ++c) {
      cModelVertex& vertex = vertices[corner[c]];
      const uint8_t* block = record + layout.corners + c * kCornerBlockSize;
      vertex.mColour = colour(record, c);
      vertex.mTexCoord0[0] = f32(block);
      vertex.mTexCoord0[1] = 1.0f - f32(block + 4);
      vertex.mTexCoord1[0] = f32(block + 8);
      vertex.mTexCoord1[1] = 1.0f - f32(block + 12);
    }
    // The corners are stored in reverse, which turns the winding round.
    out[0] = static_cast<uint16_t>(corner[2]);
    out[1] = static_cast<uint16_t>(corner[1]);
    out[2] = static_cast<uint16_t>(corner[0]);
  }
  if (bad > 0)
    cThisPlatform::log(kLogWarning,
                       "INDEXBUFFER: %u of %u '%s' triangles name a vertex outside the %u vertices; "
                       "they are left out",
                       bad, count, layout.kind, vertexCount);
}

}  // namespace

// The list grows but never shrinks here, so mIndices can be longer than mCount, which counts
// indices, not triangles. On false the count is already set but no triangles are filled in;
// without vertex memory it returns true with a vertexCount of 0.
bool cIndexBuffer::prepare(cVertexBuffer* vertices, uint32_t count, cModelVertex*& model,
                           uint32_t& vertexCount) {
  const size_t needed = static_cast<size_t>(count) * 3;
  if (mIndices.size() < needed) mIndices.assign(needed, 0);
  mCount = static_cast<uint32_t>(needed);
  if (!vertices || vertices->getStride() != cVertexBuffer::kModelStride) return false;
  model = vertices->modelVertices();
  vertexCount = model ? std::min(vertices->getCount(), vertices->mCapacity) : 0;
  return true;
}

void cIndexBuffer::fillFromTris(cVertexBuffer* vertices, const uint8_t* records, uint32_t count) {
  cModelVertex* model = nullptr;
  uint32_t vertexCount = 0;
  if (!prepare(vertices, count, model, vertexCount)) return;
  fillTriangles(
      *this, model, vertexCount, records, count, kTris,
      [](const uint8_t* r, int c) { return u32(r + 4 * c); },
      [](const uint8_t* r, int c) { return trisColour(r + kTris.colours + 16 * c); });
}

void cIndexBuffer::fillFromPtri(cVertexBuffer* vertices, const uint8_t* records, uint32_t count) {
  cModelVertex* model = nullptr;
  uint32_t vertexCount = 0;
  if (!prepare(vertices, count, model, vertexCount)) return;
  fillTriangles(
      *this, model, vertexCount, records, count, kPtri,
      [](const uint8_t* r, int c) { return static_cast<uint32_t>(u16(r + 2 * c)); },
      [](const uint8_t* r, int c) { return ptriColour(u16(r + kPtri.colours + 2 * c)); });
}

// Sums each triangle's tangent into its three vertices and leaves the sums unnormalised. With e1 =
// (2, 0, 0), ds1 = dt2 = 0.5 and dt1 = ds2 = 0, d is 0.25, f is 4 and the tangent is (4, 0, 0),
// the position change per unit of the first coordinate. Left-out triangles have zero edges and add
// nothing.
void cIndexBuffer::computeTangents(cVertexBuffer& vertices) const {
  cModelVertex* model = vertices.modelVertices();
  if (!model) return;
  const uint32_t vertexCount = std::min(vertices.getCount(), vertices.mCapacity);
  for (uint32_t i = 0; i < vertexCount; ++i) model[i].mTangent = cVector3(0.0f, 0.0f, 0.0f);

  const uint32_t indexCount = std::min<uint32_t>(mCount, static_cast<uint32_t>(mIndices.size()));
  for (uint32_t t = 0; t + 3 <= indexCount; t += 3) {
    const uint16_t i0 = mIndices[t], i1 = mIndices[t + 1], i2 = mIndices[t + 2];
    if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
    const cModelVertex& v0 = model[i0];
    const cModelVertex& v1 = model[i1];
    const cModelVertex& v2 = model[i2];
    const float ds1 = v1.mTexCoord0[0] - v0.mTexCoord0[0], ds2 = v2.mTexCoord0[0] - v0.mTexCoord0[0];
    const float dt1 = v1.mTexCoord0[1] - v0.mTexCoord0[1], dt2 = v2.mTexCoord0[1] - v0.mTexCoord0[1];
    const float d = ds1 * dt2 - ds2 * dt1;
    // Degenerate texture coordinates contribute the unscaled edge combination.
    const float f = std::fabs(d) <= 0.0001f ? 1.0f : 1.0f / d;
    const cVector3 e1(v1.mPosition.x - v0.mPosition.x, v1.mPosition.y - v0.mPosition.y,
                      v1.mPosition.z - v0.mPosition.z);
    const cVector3 e2(v2.mPosition.x - v0.mPosition.x, v2.mPosition.y - v0.mPosition.y,
                      v2.mPosition.z - v0.mPosition.z);
    const cVector3 tangent((e1.x * dt2 - e2.x * dt1) * f, (e1.y * dt2 - e2.y * dt1) * f,
                           (e1.z * dt2 - e2.z * dt1) * f);
    for (uint16_t index : {i0, i1, i2}) {
      cVector3& sum = model[index].mTangent;
      sum.set(sum.x + tangent.x, sum.y + tangent.y, sum.z + tangent.z);
    }
  }
}

// An empty list takes the other's indices unchanged and ignores vertexOffset. Otherwise indices 0,
// 1, 2 with an offset of 4 arrive as 4, 5, 6; the sums must stay within 65535, since only 16 bits
// are kept.
void cIndexBuffer::append(const cIndexBuffer& other, uint32_t vertexOffset) {
  const uint32_t own = std::min<uint32_t>(mCount, static_cast<uint32_t>(mIndices.size()));
  const uint32_t added = std::min<uint32_t>(other.mCount, static_cast<uint32_t>(other.mIndices.size()));
  const bool empty = own == 0;
  mIndices.resize(static_cast<size_t>(own) + added);
  for (uint32_t i = 0; i < added; ++i)
    mIndices[own + i] = static_cast<uint16_t>(empty ? other.mIndices[i] : other.mIndices[i] + vertexOffset);
  mCount = own + added;
}

void cIndexBuffer::release() {
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<uint16_t>().swap(mIndices);
  mCount = 0;
  if (mBuffer) mBuffer->Release();
  mBuffer = nullptr;
}

// The values are stored unchecked; computeVertexRanges() can replace the vertex range later.
cMeshBatch& cMeshBatchList::addBatch(uint32_t firstTriangle, uint32_t triangleCount, uint32_t lowestVertex,
                                     uint32_t vertexCount, const cMaterial& material) {
  cMeshBatch& batch = mBatches.emplace_back();
  batch.mFirstTriangle = firstTriangle;
  batch.mTriangleCount = triangleCount;
  batch.mReserved = 0;
  batch.mLowestVertex = lowestVertex;
  batch.mVertexCount = vertexCount;
  batch.mMaterial = material;
  return batch;
}

void cMeshBatchList::computeVertexRanges(const uint16_t* indices, uint32_t indexCount) {
  for (cMeshBatch& batch : mBatches) {
    // 64-bit sums keep large triangle numbers from wrapping before the end is cut to the list. An
    // empty range is handled apart because there would be no lowest element to read.
    const uint64_t begin = static_cast<uint64_t>(batch.mFirstTriangle) * 3;
    const uint64_t end =
        std::min<uint64_t>((begin + static_cast<uint64_t>(batch.mTriangleCount) * 3), indexCount);
    if (!indices || begin >= end) {
      batch.mLowestVertex = 0;
      batch.mVertexCount = 0;
      continue;
    }
    const auto [lowest, highest] = std::minmax_element(indices + begin, indices + end);
    // Indices 7, 5, 9 give a lowest vertex of 5 and a count of 5, unused vertices in between
    // included.
    batch.mLowestVertex = *lowest;
    batch.mVertexCount = static_cast<uint32_t>(*highest) - *lowest + 1;
  }
}
