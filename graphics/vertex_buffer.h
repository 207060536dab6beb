// The vertex buffers: the vertices of a mesh in system memory, filled from the 'vert', 'pack' and 'mver'
// records of the game pack files or merged from other buffers, with the Direct3D vertex buffer that the owner
// (model code, user-interface manager) creates and fills from the system copy.
//
// Three classes share one interface: cVertexBuffer (64-byte model vertices), cNormalMappedVertexBuffer
// (64-byte model vertices with tangents, in an array of its own) and cUIVertexBuffer (28-byte
// pre-transformed vertices, in an array of its own). Each vertex also has a position source and a normal
// source: the vertex whose position or normal it shares (a vertex split at a texture seam shares them with
// the vertex that is skinned).
#pragma once

#include <cstdint>
#include <vector>

#include "core/math.h"
#include "platform/d3d9/d3d9.h"

// The model vertex streams' layout.
struct cModelVertex {
  cVector3 mPosition;
  cVector3 mNormal;
  uint32_t mColour;  // ARGB
  float mTexCoord0[2];
  float mTexCoord1[2];  // the light map
  float mTexCoord2[2];
  cVector3 mTangent;
};
static_assert(sizeof(cModelVertex) == 64);

// A pre-transformed vertex of the user interface.
struct cUIVertex {
  float mX, mY, mZ, mRhw;
  uint32_t mColour;  // ARGB
  float mU, mV;
};
static_assert(sizeof(cUIVertex) == 28);

// The 11:11:10 packed vectors of the 'pack' and 'mver' records: x from bits 0-10 and y from bits 11-21 as
// (v / 1023 - 1) * 2, z from bits 22-31 as (v / 511 - 1) * 2.
cVector3 unpackVector(uint32_t packed);

class cVertexBuffer {
 public:
  static constexpr uint32_t kModelStride = 64;
  static constexpr uint32_t kUIStride = 28;
  // Strides of the position-only arrays getPosition also answers.
  static constexpr uint32_t kPositionStride = 12;

  cVertexBuffer() = default;
  // Virtual, as owners delete the derived classes through this one.
  virtual ~cVertexBuffer() { cVertexBuffer::release(); }
  cVertexBuffer(const cVertexBuffer&) = delete;
  cVertexBuffer& operator=(const cVertexBuffer&) = delete;

  // Fill from count records of 48 ('vert'), 32 ('pack') or 16 ('mver') bytes; records holds all of them. The
  // vertex array is made or grown to count vertices (a smaller one is replaced), the source maps likewise,
  // and count becomes the record count. A source index that names no vertex of the block is logged and that
  // vertex keeps its own index.
  virtual void readVertChunk(const uint8_t* records, uint32_t count);
  virtual void readPackChunk(const uint8_t* records, uint32_t count);
  virtual void readMverChunk(const uint8_t* records, uint32_t count);
  // A zeroed array of count vertices; the source maps are dropped.
  virtual void allocate(uint32_t count);
  // Appends the other buffer's vertices and source maps, the maps' entries raised by baseIndex (the number of
  // vertices before them in the merged mesh). A buffer without maps first gets maps of its own vertices.
  virtual void append(cVertexBuffer& other, uint32_t baseIndex);
  virtual uint32_t getCount() { return mCount; }
  virtual void setCount(uint32_t count) { mCount = count; }
  // The class's vertex array (cModelVertex, or cUIVertex for the user-interface class); null when empty.
  virtual void* getVertices();
  // Null while there are no maps (fresh, or after allocate).
  virtual uint16_t* getPositionSourceMap();
  virtual uint16_t* getNormalSourceMap();
  virtual uint32_t getStride() { return mStride; }
  // Frees arrays and maps and releases the Direct3D buffer.
  virtual void release();
  // The zero vector for an index outside the array or a stride without that field.
  virtual cVector3 getPosition(uint32_t index);
  virtual cVector3 getNormal(uint32_t index);
  virtual void setFlag(uint8_t flag) { mFlag = flag; }

  // The model vertices, or null when this buffer holds another layout.
  cModelVertex* modelVertices() {
    return mStride == kModelStride ? static_cast<cModelVertex*>(getVertices()) : nullptr;
  }

  IDirect3DVertexBuffer9* mBuffer = nullptr;
  // What mBuffer was made to hold; the vertices may have grown since.
  uint32_t mBufferBytes = 0;
  uint32_t mStride = kModelStride;
  uint32_t mCount = 0;
  // The base class's own array.
  std::vector<cModelVertex> mVertices;
  std::vector<uint16_t> mPositionSources;
  std::vector<uint16_t> mNormalSources;
  uint8_t mFlag = 0;
  // Vertices the class's array holds; the count may be set below it (never reads past it).
  uint32_t mCapacity = 0;
};

// Model vertices with tangents, for normal-mapped models.
class cNormalMappedVertexBuffer : public cVertexBuffer {
 public:
  void readVertChunk(const uint8_t* records, uint32_t count) override;
  void readPackChunk(const uint8_t* records, uint32_t count) override;
  void readMverChunk(const uint8_t* records, uint32_t count) override;
  void allocate(uint32_t count) override;
  void append(cVertexBuffer& other, uint32_t baseIndex) override;
  void* getVertices() override { return mAlignedVertices.empty() ? nullptr : mAlignedVertices.data(); }
  void release() override;
  cVector3 getPosition(uint32_t index) override;
  cVector3 getNormal(uint32_t index) override;

  std::vector<cModelVertex> mAlignedVertices;
};

// Pre-transformed vertices of the user interface. The readers write only the first four floats of each
// vertex; the position and normal accessors are the base class's, which answer the zero vector here.
class cUIVertexBuffer : public cVertexBuffer {
 public:
  cUIVertexBuffer() { mStride = kUIStride; }
  void readVertChunk(const uint8_t* records, uint32_t count) override;
  void readPackChunk(const uint8_t* records, uint32_t count) override;
  void readMverChunk(const uint8_t* records, uint32_t count) override;
  void allocate(uint32_t count) override;
  void append(cVertexBuffer& other, uint32_t baseIndex) override;
  void* getVertices() override { return mUIVertices.empty() ? nullptr : mUIVertices.data(); }
  void release() override;

  std::vector<cUIVertex> mUIVertices;
};
