/*
 * Turns three kinds of mesh record into vertices and joins vertex buffers together. Each reader
 * hands a decoder and a storing function to one shared loop, which brings a record to a common
 * form, picks its position and normal sources and lets the class store the fields it keeps. The
 * classes differ in the array they fill, the flag bits they test and how they treat normals; the
 * count, capacity and source maps sit in the base class, and the shared helpers update them along
 * with the array. Reading or appending does not touch the Direct3D buffer, so its owner must
 * refill it afterwards.
 */
#include "graphics/vertex_buffer.h"

#include <algorithm>
#include <cstring>

#include "core/platform.h"
#include "graphics/mesh_records.h"

namespace {

using namespace meshrecord;

// A stored coordinate of 25.0 becomes 2.5. Normals and tangents are directions and do not take
// this factor.
constexpr float kPositionScale = 0.1f;
constexpr uint8_t kNormalShared = 0x02;
// The flags that make the position shared: cVertexBuffer tests one bit more than its derived classes.
constexpr uint8_t kBasePositionShared = 0x0E;
// Bit 0x02 also marks a shared normal, so it moves the position only in the base class. With flags
// 0x02, first 5 and second 3, the position source is 3 there but 5 in the derived classes; the
// normal source is 3 in both.
constexpr uint8_t kDerivedPositionShared = 0x0C;

const cVector3 kZero(0.0f, 0.0f, 0.0f);

cVector3 scaledPosition(const uint8_t* p) {
  return {f32(p) * kPositionScale, f32(p + 4) * kPositionScale, f32(p + 8) * kPositionScale};
}
cVector3 vectorAt(const uint8_t* p) { return {f32(p), f32(p + 4), f32(p + 8)}; }

// One decoded vertex record.
struct cVertexRecord {
  cVector3 position;
  cVector3 normal;
  cVector3 tangent;
  // The two candidate source vertices; the flags choose between them separately for position and
  // normal.
  uint16_t first;
  uint16_t second;
  uint8_t flags;
  // False for a record kind without indices and flags; each vertex is then its own source.
  bool hasSources;
};

cVertexRecord decodeVert(const uint8_t* r) {
  return {scaledPosition(r + 12), vectorAt(r + 24), vectorAt(r + 36), u16(r), u16(r + 4), r[8], true};
}
cVertexRecord decodePack(const uint8_t* r) {
  return {scaledPosition(r + 16),
          unpackVector(u32(r + 8)),
          unpackVector(u32(r + 12)),
          u16(r),
          u16(r + 4),
          r[28],
          true};
}
// The zero tangent, indices and flags are fillers: hasSources keeps the indices from being used,
// and no 'mver' storing function copies the tangent.
cVertexRecord decodeMver(const uint8_t* r) {
  return {scaledPosition(r + 4), unpackVector(u32(r)), kZero, 0, 0, 0, false};
}

// Makes the array hold at least count vertices (a smaller one is replaced) and the maps count entries.
template <typename Vertex>
void prepareArrays(cVertexBuffer& buffer, std::vector<Vertex>& array, uint32_t count) {
  // An array that is large enough keeps its contents, so fields the storing function does not
  // write, such as colours, survive a second read. With 10 vertices held and a count of 6, mCount
  // becomes 6 and mCapacity 10.
  if (array.size() < count) array.assign(count, Vertex{});
  if (buffer.mPositionSources.size() < count) buffer.mPositionSources.assign(count, 0);
  if (buffer.mNormalSources.size() < count) buffer.mNormalSources.assign(count, 0);
  buffer.mCount = count;
  buffer.mCapacity = static_cast<uint32_t>(array.size());
}

// Reads count records of recordSize bytes into the array: the source maps by the rules, each vertex by store.
template <typename Vertex, typename Decode, typename Store>
void readRecords(cVertexBuffer& buffer, std::vector<Vertex>& array, const uint8_t* records, uint32_t count,
                 uint32_t recordSize, const char* kind, uint8_t positionShared, Decode decode, Store store) {
  prepareArrays(buffer, array, count);
  uint32_t badSources = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const cVertexRecord record = decode(records + static_cast<size_t>(i) * recordSize);
    uint32_t position = i;
    uint32_t normal = i;
    if (record.hasSources) {
      position = (record.flags & positionShared) ? record.second : record.first;
      normal = (record.flags & kNormalShared) ? record.second : record.first;
      // Skinning and welding index the vertices by these; a corrupt record must not send them outside.
      if (position >= count || normal >= count) {
        ++badSources;
        // One bad index discards both: in a block of 4, sources 2 and 7 both become i. The limit
        // is this block's count, as the array may still hold older vertices beyond it.
        position = normal = i;
      }
    }
    buffer.mPositionSources[i] = static_cast<uint16_t>(position);
    buffer.mNormalSources[i] = static_cast<uint16_t>(normal);
    store(array[i], record);
  }
  if (badSources > 0)
    cThisPlatform::log(kLogWarning,
                       "VERTEXBUFFER: %u of %u '%s' records share a vertex outside the block; "
                       "they keep their own",
                       badSources, count, kind);
}

template <typename Vertex>
void allocateArray(cVertexBuffer& buffer, std::vector<Vertex>& array, uint32_t count) {
  array.assign(count, Vertex{});
  // With empty maps the map getters return null, and a later append starts them again as the
  // buffer's own vertices.
  buffer.mPositionSources.clear();
  buffer.mNormalSources.clear();
  buffer.mCount = count;
  buffer.mCapacity = count;
}

// Appends the other buffer's vertices (a byte copy through its getVertices) and maps.
template <typename Vertex>
void appendArray(cVertexBuffer& buffer, std::vector<Vertex>& array, cVertexBuffer& other,
                 uint32_t baseIndex) {
  // Vertices past mCount are dropped even when the array holds them: with 10 held, a count of 6
  // and 2 to add, the array shrinks to 8.
  const uint32_t own = buffer.mCount;
  const uint32_t added = other.getCount();
  const uint32_t total = own + added;
  array.resize(total);
  // Resizing initialises only the elements it creates. In the case of 10 held and 6 counted, slots
  // 6 and 7 still contain old vertices, and the copy below may not cover them fully.
  std::fill(array.begin() + std::min<size_t>(own, array.size()), array.end(), Vertex{});

  // Never read past what the other buffer's array holds, whatever its count says.
  const auto* source = static_cast<const uint8_t*>(other.getVertices());
  // With a count of 10 and a capacity of 8, eight vertices are copied and two stay blank, while
  // the maps still gain 10 entries.
  const uint32_t available = source ? std::min(added, other.mCapacity) : 0;
  const uint32_t stride = sizeof(Vertex);
  const uint32_t otherStride = other.getStride();
  auto* target = reinterpret_cast<uint8_t*>(array.data()) + static_cast<size_t>(own) * stride;
  if (available == 0) {
    // nothing to copy
  } else if (otherStride == stride) {
    std::memcpy(target, source, static_cast<size_t>(available) * stride);
  } else {
    // Differing layouts are copied by byte offset, with no conversion of fields. A 28-byte vertex
    // fills the start of a 64-byte one and leaves 36 bytes as the fill set them; the other way
    // round, the last 36 bytes are lost.
    for (uint32_t i = 0; i < available; ++i)
      std::memcpy(target + static_cast<size_t>(i) * stride, source + static_cast<size_t>(i) * otherStride,
                  std::min(stride, otherStride));
  }

  // Maps of a buffer that had none start as its own vertices, so the appended entries stay aligned.
  auto appendMap = [&](std::vector<uint16_t>& map, const uint16_t* otherMap, size_t otherMapSize) {
    const size_t kept = map.size();
    // A map can be longer than the count after a smaller block was read, so it is cut as well as
    // extended. With own 3, no map yet, the other map 0, 0 and a baseIndex of 3, the result is 0,
    // 1, 2, 3, 3.
    map.resize(own);
    for (size_t i = kept; i < own; ++i) map[i] = static_cast<uint16_t>(i);
    for (uint32_t i = 0; i < added; ++i) {
      const uint32_t value = (otherMap && i < otherMapSize) ? otherMap[i] : i;
      map.push_back(static_cast<uint16_t>(value + baseIndex));
    }
  };
  appendMap(buffer.mPositionSources, other.getPositionSourceMap(), other.mPositionSources.size());
  appendMap(buffer.mNormalSources, other.getNormalSourceMap(), other.mNormalSources.size());

  buffer.mCount = total;
  buffer.mCapacity = total;
}

// The record's z becomes mRhw, after the position scale: a stored z of 10.0 gives 1.0. Colour and
// texture coordinates keep what the array held.
void storeUIPosition(cUIVertex& vertex, const cVertexRecord& record) {
  vertex.mX = record.position.x;
  vertex.mY = record.position.y;
  vertex.mZ = 0.0f;
  vertex.mRhw = record.position.z;
}

}  // namespace

// The results are not unit vectors: an 11-bit field of 0 gives -2, 1023 gives 0 and 2047 gives
// about 2.002. Callers that need a direction of length one must normalise.
cVector3 unpackVector(uint32_t packed) {
  const auto x = static_cast<float>(packed & 0x7FF);
  const auto y = static_cast<float>((packed >> 11) & 0x7FF);
  const auto z = static_cast<float>(packed >> 22);
  return {(x / 1023.0f - 1.0f) * 2.0f, (y / 1023.0f - 1.0f) * 2.0f, (z / 511.0f - 1.0f) * 2.0f};
}

// ---- cVertexBuffer

void cVertexBuffer::readVertChunk(const uint8_t* records, uint32_t count) {
  // This class does not store the decoded tangent; mTangent keeps what the array held.
  readRecords(*this, mVertices, records, count, kVertSize, "vert", kBasePositionShared, decodeVert,
              [](cModelVertex& v, const cVertexRecord& r) {
                v.mPosition = r.position;
                v.mNormal = cVector3(r.normal).normalize();
              });
}

void cVertexBuffer::readPackChunk(const uint8_t* records, uint32_t count) {
  readRecords(*this, mVertices, records, count, kPackSize, "pack", kBasePositionShared, decodePack,
              [](cModelVertex& v, const cVertexRecord& r) {
                v.mPosition = r.position;
                v.mNormal = cVector3(r.normal).normalize();
              });
}

void cVertexBuffer::readMverChunk(const uint8_t* records, uint32_t count) {
  readRecords(*this, mVertices, records, count, kMverSize, "mver", kBasePositionShared, decodeMver,
              [](cModelVertex& v, const cVertexRecord& r) {
                v.mPosition = r.position;
                v.mNormal = cVector3(r.normal).normalize();
              });
}

void cVertexBuffer::allocate(uint32_t count) { allocateArray(*this, mVertices, count); }

void cVertexBuffer::append(cVertexBuffer& other, uint32_t baseIndex) {
  appendArray(*this, mVertices, other, baseIndex);
}

// An empty vector's data() need not be null, and appendArray takes null to mean there is nothing
// to copy.
void* cVertexBuffer::getVertices() { return mVertices.empty() ? nullptr : mVertices.data(); }

uint16_t* cVertexBuffer::getPositionSourceMap() {
  return mPositionSources.empty() ? nullptr : mPositionSources.data();
}

uint16_t* cVertexBuffer::getNormalSourceMap() {
  return mNormalSources.empty() ? nullptr : mNormalSources.data();
}

void cVertexBuffer::release() {
  // Swapping with a temporary frees the memory, where clear() would keep it reserved.
  std::vector<cModelVertex>().swap(mVertices);
  std::vector<uint16_t>().swap(mPositionSources);
  std::vector<uint16_t>().swap(mNormalSources);
  mCount = 0;
  mCapacity = 0;
  if (mBuffer) mBuffer->Release();
  // Cleared so that a second call, such as the destructor's after an explicit release, does not
  // release the buffer twice.
  mBuffer = nullptr;
}

cVector3 cVertexBuffer::getPosition(uint32_t index) {
  if (mStride == kModelStride) return index < mVertices.size() ? mVertices[index].mPosition : kZero;
  if (mStride == kPositionStride) {
    // At this stride the storage of mVertices is read as tightly packed 12-byte positions. Three
    // elements give 192 bytes, so indices 0 to 15 are answered and 16 gives the zero vector.
    const size_t bytes = mVertices.size() * sizeof(cModelVertex);
    if ((static_cast<size_t>(index) + 1) * kPositionStride > bytes) return kZero;
    return vectorAt(reinterpret_cast<const uint8_t*>(mVertices.data()) +
                    static_cast<size_t>(index) * kPositionStride);
  }
  return kZero;
}

cVector3 cVertexBuffer::getNormal(uint32_t index) {
  if (mStride == kModelStride && index < mVertices.size()) return mVertices[index].mNormal;
  return kZero;
}

// ---- cNormalMappedVertexBuffer

void cNormalMappedVertexBuffer::readVertChunk(const uint8_t* records, uint32_t count) {
  readRecords(*this, mAlignedVertices, records, count, kVertSize, "vert", kDerivedPositionShared, decodeVert,
              [](cModelVertex& v, const cVertexRecord& r) {
                v.mPosition = r.position;
                v.mNormal = cVector3(r.normal).normalize();
                // The tangent keeps its stored length; only the normal is normalised.
                v.mTangent = r.tangent;
              });
}

void cNormalMappedVertexBuffer::readPackChunk(const uint8_t* records, uint32_t count) {
  // The tangent frame is kept as stored, unnormalised.
  readRecords(*this, mAlignedVertices, records, count, kPackSize, "pack", kDerivedPositionShared, decodePack,
              [](cModelVertex& v, const cVertexRecord& r) {
                v.mPosition = r.position;
                // Unlike the base class's 'pack' reader, so getNormal can return components from
                // -2 to about 2 after this.
                v.mNormal = r.normal;
                v.mTangent = r.tangent;
              });
}

void cNormalMappedVertexBuffer::readMverChunk(const uint8_t* records, uint32_t count) {
  // Tangents already in a large enough array stay, as these records carry none.
  readRecords(*this, mAlignedVertices, records, count, kMverSize, "mver", kDerivedPositionShared, decodeMver,
              [](cModelVertex& v, const cVertexRecord& r) {
                v.mPosition = r.position;
                v.mNormal = cVector3(r.normal).normalize();
              });
}

void cNormalMappedVertexBuffer::allocate(uint32_t count) { allocateArray(*this, mAlignedVertices, count); }

void cNormalMappedVertexBuffer::append(cVertexBuffer& other, uint32_t baseIndex) {
  appendArray(*this, mAlignedVertices, other, baseIndex);
}

void cNormalMappedVertexBuffer::release() {
  // The base release does not know this array, so it is freed here before the base call resets the
  // counts and maps.
  std::vector<cModelVertex>().swap(mAlignedVertices);
  cVertexBuffer::release();
}

cVector3 cNormalMappedVertexBuffer::getPosition(uint32_t index) {
  // The base version would look in mVertices, which this class's readers leave alone, and would
  // find nothing.
  return index < mAlignedVertices.size() ? mAlignedVertices[index].mPosition : kZero;
}

cVector3 cNormalMappedVertexBuffer::getNormal(uint32_t index) {
  return index < mAlignedVertices.size() ? mAlignedVertices[index].mNormal : kZero;
}

// ---- cUIVertexBuffer

void cUIVertexBuffer::readVertChunk(const uint8_t* records, uint32_t count) {
  // The normal source map is filled too, although this vertex layout has no normal.
  readRecords(*this, mUIVertices, records, count, kVertSize, "vert", kDerivedPositionShared, decodeVert,
              storeUIPosition);
}

void cUIVertexBuffer::readPackChunk(const uint8_t* records, uint32_t count) {
  readRecords(*this, mUIVertices, records, count, kPackSize, "pack", kDerivedPositionShared, decodePack,
              storeUIPosition);
}

// A 28-byte vertex has no normal: only the position is stored, as the other readers store it.
void cUIVertexBuffer::readMverChunk(const uint8_t* records, uint32_t count) {
  readRecords(*this, mUIVertices, records, count, kMverSize, "mver", kDerivedPositionShared, decodeMver,
              storeUIPosition);
}

void cUIVertexBuffer::allocate(uint32_t count) { allocateArray(*this, mUIVertices, count); }

void cUIVertexBuffer::append(cVertexBuffer& other, uint32_t baseIndex) {
  appendArray(*this, mUIVertices, other, baseIndex);
}

void cUIVertexBuffer::release() {
  // The stride stays 28 after a release, so the buffer can be filled again.
  std::vector<cUIVertex>().swap(mUIVertices);
  cVertexBuffer::release();
}
