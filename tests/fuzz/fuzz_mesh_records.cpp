// The vertex and triangle record readers over arbitrary game pack block bytes: a vertex block read by one of
// the three vertex classes, a triangle block written into it, then tangents, batch ranges and a merge.
// Input: byte 0 picks the vertex record kind, the class and the triangle kind; bytes 1-2 the vertex block's
// length; then the vertex block and the triangle block.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "graphics/index_buffer.h"
#include "graphics/mesh_records.h"
#include "graphics/vertex_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t choice = data[0];
  const size_t vertexBytes = std::min<size_t>(size - 3, static_cast<size_t>(data[1] | data[2] << 8));
  const uint8_t* vertexBlock = data + 3;
  const uint8_t* triangleBlock = vertexBlock + vertexBytes;
  const size_t triangleBytes = size - 3 - vertexBytes;

  std::unique_ptr<cVertexBuffer> vertices;
  switch ((choice >> 2) % 3) {
    case 0: vertices = std::make_unique<cVertexBuffer>(); break;
    case 1: vertices = std::make_unique<cNormalMappedVertexBuffer>(); break;
    default: vertices = std::make_unique<cUIVertexBuffer>(); break;
  }
  switch (choice % 3) {
    case 0:
      vertices->readVertChunk(vertexBlock, static_cast<uint32_t>(vertexBytes / meshrecord::kVertSize));
      break;
    case 1:
      vertices->readPackChunk(vertexBlock, static_cast<uint32_t>(vertexBytes / meshrecord::kPackSize));
      break;
    default:
      vertices->readMverChunk(vertexBlock, static_cast<uint32_t>(vertexBytes / meshrecord::kMverSize));
      break;
  }

  cIndexBuffer triangles;
  if (choice & 0x10)
    triangles.fillFromPtri(vertices.get(), triangleBlock,
                           static_cast<uint32_t>(triangleBytes / meshrecord::kPtriSize));
  else
    triangles.fillFromTris(vertices.get(), triangleBlock,
                           static_cast<uint32_t>(triangleBytes / meshrecord::kTrisSize));
  triangles.computeTangents(*vertices);

  cMeshBatchList batches;
  const uint32_t triangleCount = triangles.triangleCount();
  batches.addBatch(0, triangleCount / 2 + 1, 0, 0, cMaterial());
  batches.addBatch(triangleCount / 2, triangleCount, 0, 0, cMaterial());
  batches.computeVertexRanges(triangles.indices(), triangles.mCount);

  cNormalMappedVertexBuffer merged;
  merged.allocate(3);
  merged.append(*vertices, 3);
  cIndexBuffer mergedTriangles;
  mergedTriangles.append(triangles, 3);
  mergedTriangles.computeTangents(merged);
  for (uint32_t i = 0; i < merged.getCount() + 2; ++i) {
    merged.getPosition(i);
    vertices->getNormal(i);
  }
  return 0;
}
