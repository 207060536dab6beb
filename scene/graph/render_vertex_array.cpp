/*
 * Keeps vertex bytes in system memory and copies them into one Direct3D vertex buffer. Resizing
 * changes only the bytes, so after a change of size the caller releases the buffer, creates it and
 * fills it, in that order. Failures come back as false, which lets a caller carry on without a
 * buffer.
 */
#include "scene/graph/render_vertex_array.h"

#include <cstring>

#include "core/platform.h"
#include "graphics/graphics_hardware.h"

const char* bufferFailureReason(HRESULT result) {
  switch (result) {
    case D3DERR_INVALIDCALL: return "invalid call";
    case D3DERR_OUTOFVIDEOMEMORY: return "out of video memory";
    case E_OUTOFMEMORY: return "e_ out of memory";
    default: return "";
  }
}

void cRenderVertexArray::resize(uint32_t count, uint32_t stride) {
  mData.resize(size_t{count} * stride);
  mCount = count;
  mStride = stride;
}

bool cRenderVertexArray::createBuffer(const char* owner) {
  IDirect3DDevice9* device = kGraphicsHardware.mDevice;
  // A buffer that already exists counts as success, even if the array was resized since. An empty
  // array or a missing device gives false without a log line.
  if (mBuffer || !device || mData.empty()) return mBuffer != nullptr;
  const UINT size = static_cast<UINT>(mData.size());
  const HRESULT created =
      device->CreateVertexBuffer(size, D3DUSAGE_WRITEONLY | (mDynamic ? D3DUSAGE_DYNAMIC : 0), 0,
                                 mDynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &mBuffer, nullptr);
  if (SUCCEEDED(created)) return true;
  mBuffer = nullptr;
  const char* kind = mDynamic ? "dynamic" : "static";
  const int frame = static_cast<int>(kGraphicsHardware.mFrameCount);
  if (owner)
    cThisPlatform::log(
        kLogError, "FATAL ERROR: failed to create %s vertex buffer for model '%s' size: %d at frame %d -- %s",
        kind, owner, static_cast<int>(size), frame, bufferFailureReason(created));
  else
    cThisPlatform::log(kLogError,
                       "FATAL ERROR: failed to create %s vertex buffer for model size: %d at frame %d -- %s",
                       kind, static_cast<int>(size), frame, bufferFailureReason(created));
  return false;
}

bool cRenderVertexArray::fill(const char* owner) {
  if (!mBuffer) return false;
  void* target = nullptr;
  if (FAILED(mBuffer->Lock(0, 0, &target, mDynamic ? D3DLOCK_DISCARD : 0)) || !target) {
    const char* kind = mDynamic ? "dynamic" : "static";
    if (owner)
      cThisPlatform::log(kLogError, "FATAL ERROR: failed to lock %s vertex buffer for model '%s'", kind,
                         owner);
    else
      cThisPlatform::log(kLogError, "FATAL ERROR: failed to lock %s vertex buffer for model", kind);
    return false;
  }
  // Copies the array's present size, so the buffer must have been made after the last resize.
  std::memcpy(target, mData.data(), mData.size());
  mBuffer->Unlock();
  return true;
}

void cRenderVertexArray::releaseBuffer() {
  if (mBuffer) mBuffer->Release();
  mBuffer = nullptr;
}

void cRenderVertexArray::release() {
  releaseBuffer();
  // Swapping with an empty vector gives the memory back, which clear would not do.
  std::vector<uint8_t>().swap(mData);
  mCount = 0;
}
