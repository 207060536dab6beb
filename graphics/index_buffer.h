// Index buffers and mesh batches: a model's triangles as a list of 16-bit vertex indices with a system copy,
// drawn in batches of one material each. The triangle readers also write each corner's colour and texture
// coordinates into the model's 64-byte vertices.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/material.h"
#include "platform/d3d9/d3d9.h"

class cVertexBuffer;
struct cModelVertex;

class cIndexBuffer {
 public:
  cIndexBuffer() = default;
  ~cIndexBuffer() { release(); }
  cIndexBuffer(const cIndexBuffer&) = delete;
  cIndexBuffer& operator=(const cIndexBuffer&) = delete;

  // Build the indices from count 'tris' (160-byte) or 'ptri' (116-byte) records (records holds all of them)
  // and write the corner attributes into the vertex buffer. Nothing is written unless the buffer holds
  // 64-byte model vertices. Each triangle is stored third corner first, so the winding is reversed. A
  // triangle with a corner outside the vertices is logged and stored as an empty triangle (0, 0, 0), so the
  // triangle numbers of the batches still hold.
  void fillFromTris(cVertexBuffer* vertices, const uint8_t* records, uint32_t count);
  void fillFromPtri(cVertexBuffer* vertices, const uint8_t* records, uint32_t count);
  // Replaces the tangents of the vertices by the sums of their triangles' tangents (not normalised).
  void computeTangents(cVertexBuffer& vertices) const;
  // Appends the other list's indices, each raised by vertexOffset; an empty list takes them unchanged.
  void append(const cIndexBuffer& other, uint32_t vertexOffset);
  // Frees the system copy (count 0) and releases the Direct3D buffer.
  void release();

  const uint16_t* indices() const { return mIndices.empty() ? nullptr : mIndices.data(); }
  uint32_t triangleCount() const { return mCount / 3; }

  // Created and filled by the model code.
  IDirect3DIndexBuffer9* mBuffer = nullptr;
  // What mBuffer was made to hold; the indices may have grown since.
  uint32_t mBufferBytes = 0;
  uint32_t mIndexSize = 2;
  // Three per triangle.
  uint32_t mCount = 0;
  std::vector<uint16_t> mIndices;

 private:
  // Makes room for count triangles; false when the buffer holds no model vertices to write the corners into.
  bool prepare(cVertexBuffer* vertices, uint32_t count, cModelVertex*& model, uint32_t& vertexCount);
};

struct cMeshBatch {
  uint32_t mFirstTriangle = 0;
  uint32_t mTriangleCount = 0;
  uint32_t mReserved = 0;
  // What the indexed draw call is given.
  uint32_t mLowestVertex = 0;
  uint32_t mVertexCount = 0;
  cMaterial mMaterial;
};

class cMeshBatchList {
 public:
  // Appends a batch with a copy of the material; the reference holds until the next batch is added.
  cMeshBatch& addBatch(uint32_t firstTriangle, uint32_t triangleCount, uint32_t lowestVertex,
                       uint32_t vertexCount, const cMaterial& material);
  // Sets every batch's lowest vertex and vertex count from the indices of its triangles (a batch whose
  // triangles lie past the indices gets what lies inside, or 0 and 0).
  void computeVertexRanges(const uint16_t* indices, uint32_t indexCount);

  std::vector<cMeshBatch> mBatches;
};
