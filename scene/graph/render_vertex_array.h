// A system-memory vertex array with the managed vertex buffer made from it: model colour streams and the
// renderer's screen quads.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9.h"

class cRenderVertexArray {
 public:
  cRenderVertexArray() = default;
  ~cRenderVertexArray() { release(); }
  cRenderVertexArray(const cRenderVertexArray&) = delete;
  cRenderVertexArray& operator=(const cRenderVertexArray&) = delete;

  // count vertices of stride bytes; the data keeps what fits and zeroes the rest.
  void resize(uint32_t count, uint32_t stride);
  // A write-only buffer of the whole array (dynamic: default pool, else managed). false after the log line.
  bool createBuffer(const char* owner);
  // Copies the array into the buffer with one lock of the whole buffer.
  bool fill(const char* owner);
  void releaseBuffer();
  // Frees the data and releases the buffer.
  void release();

  uint8_t mDynamic = 0;
  IDirect3DVertexBuffer9* mBuffer = nullptr;
  uint32_t mStride = 0;
  uint32_t mCount = 0;
  std::vector<uint8_t> mData;
};

// The trailing reason of a buffer creation failure text.
const char* bufferFailureReason(HRESULT result);
