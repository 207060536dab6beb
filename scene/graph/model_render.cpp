// The scene-graph node on the GPU: its Direct3D buffers and the device signals of dynamic nodes, the draws of
// the render, geometry, hilite and bounds passes, and the ocean and sky renders.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/platform.h"
#include "core/random.h"
#include "graphics/graphics_hardware.h"
#include "graphics/render_state_cache.h"
#include "graphics/vertex_buffer.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"

namespace {

const char* kindOf(bool dynamic) { return dynamic ? "dynamic" : "static"; }

IDirect3DDevice9* device() { return kGraphicsHardware.mDevice; }

// The count is in registers of four floats, so a 4x4 matrix is count 4 and reads 16 floats.
void setVertexConstants(UINT start, const float* data, UINT count) {
  if (device()) device()->SetVertexShaderConstantF(start, data, count);
}

template <class Buffer>
void releaseBuffer(Buffer*& buffer) {
  // The pointer is taken by reference and nulled because the create paths test it: a buffer still
  // set is never made again.
  if (buffer) buffer->Release();
  buffer = nullptr;
}

// Copies bytes into a whole-buffer lock, no more than the buffer holds; false when the lock fails.
template <class Buffer>
bool copyInto(Buffer* buffer, size_t capacity, const void* data, size_t bytes, DWORD flags) {
  void* target = nullptr;
  if (FAILED(buffer->Lock(0, 0, &target, flags)) || !target) return false;
  // The list in memory may have grown since the buffer was made, so the copy is clamped. A buffer
  // made for 100 vertices of 32 bytes takes 3200 bytes even when the list now holds 120 (3840
  // bytes).
  if (data && bytes) std::memcpy(target, data, std::min(bytes, capacity));
  buffer->Unlock();
  return true;
}

}  // namespace

// ---- buffers

void cModel::createVertexBuffer() {
  const uint32_t count = mVertexBuffer->getCount();
  // An existing buffer is kept whatever its size, so a changed vertex count takes effect only
  // after a release.
  if (mVertexBuffer->mBuffer || count == 0 || !device()) return;
  const UINT size = count * mVertexBuffer->getStride();
  // Direct3D 9 does not allow dynamic usage in the managed pool, so a dynamic node's buffer goes
  // to the default pool and has to be released before a device reset.
  const DWORD usage = D3DUSAGE_WRITEONLY | (mDynamic ? D3DUSAGE_DYNAMIC : 0);
  const HRESULT created = device()->CreateVertexBuffer(
      size, usage, 0, mDynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &mVertexBuffer->mBuffer, nullptr);
  mVertexBuffer->mBufferBytes = SUCCEEDED(created) ? size : 0;
  if (FAILED(created)) {
    mVertexBuffer->mBuffer = nullptr;
    cThisPlatform::log(
        kLogError, "FATAL ERROR: failed to create %s vertex buffer for model '%s' size: %d at frame %d -- %s",
        kindOf(mDynamic), mName.c_str(), static_cast<int>(size),
        static_cast<int>(kGraphicsHardware.mFrameCount), bufferFailureReason(created));
  }
}

void cModel::fillOwnVertexBuffer() {
  IDirect3DVertexBuffer9* buffer = mVertexBuffer->mBuffer;
  if (!buffer) return;
  const size_t bytes = size_t{mVertexBuffer->getCount()} * mVertexBuffer->getStride();
  // Discard is only valid on a dynamic buffer. It gives up the old contents, so each fill writes
  // the whole list again.
  if (!copyInto(buffer, mVertexBuffer->mBufferBytes, mVertexBuffer->getVertices(), bytes,
                mDynamic ? D3DLOCK_DISCARD : 0))
    cThisPlatform::log(kLogError, "FATAL ERROR: failed to lock %s vertex buffer for model '%s'",
                       kindOf(mDynamic), mName.c_str());
}

void cModel::releaseDeviceBuffers() {
  releaseBuffer(mVertexBuffer->mBuffer);
  releaseBuffer(mIndexBuffer->mBuffer);
}

void cModel::generateHardwareBuffers(bool recreate) {
  if (!mVertexBuffer)
    cThisPlatform::log(kLogError, "ERROR: no vertex buffer during 'generateHardwareBuffers()' for model '%s'",
                       mName.c_str());
  if (!mIndexBuffer)
    cThisPlatform::log(kLogError, "ERROR: no index buffer during 'generateHardwareBuffers()' for model '%s'",
                       mName.c_str());
  // This return leaves out the children as well.
  if (!mVertexBuffer || !mIndexBuffer) return;
  if (recreate) releaseDeviceBuffers();
  if (mDynamic) {
    // A default-pool buffer goes with the device and comes back with its reset.
    mDeviceLostConnection =
        kGraphicsHardware.connectDeviceLost([this] { releaseBuffer(mVertexBuffer->mBuffer); });
    // The dynamic vertex buffer is made and filled inside this handler. Assigning a scoped
    // connection drops the previous one, so repeated calls do not stack handlers, and the captured
    // node cannot be called once its connections are destroyed.
    mDeviceResetConnection = kGraphicsHardware.connectDeviceReset([this] {
      createVertexBuffer();
      fillOwnVertexBuffer();
    });
  } else {
    createVertexBuffer();
  }
  // The index buffer is managed even for a dynamic node, so it survives a reset and needs no
  // handler. Indices are 16-bit: 300 of them take 600 bytes.
  if (!mIndexBuffer->mBuffer && mIndexBuffer->mCount > 0 && device()) {
    mIndexBuffer->mBufferBytes = mIndexBuffer->mCount * 2;
    if (FAILED(device()->CreateIndexBuffer(mIndexBuffer->mBufferBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                           D3DPOOL_MANAGED, &mIndexBuffer->mBuffer, nullptr))) {
      mIndexBuffer->mBuffer = nullptr;
      cThisPlatform::log(kLogError, "FATAL ERROR: failed to create %s index buffer for model '%s'",
                         kindOf(mDynamic), mName.c_str());
    }
  }
  for (cModel* child : mChildren) child->generateHardwareBuffers(recreate);
}

void cModel::regenerateHardwareBuffers(bool force) {
  const int vertices = static_cast<int>(mVertexBuffer->getCount());
  const int indices = static_cast<int>(mIndexBuffer->mCount);
  // Only the counts are compared. A mesh edited in place with the same number of vertices and
  // indices keeps its buffers unless forced.
  if (!force && vertices == mVertexCountCache && indices == mIndexCountCache) return;
  releaseDeviceBuffers();
  // This node's buffers are already gone, so passing false makes them anew while the children keep
  // the ones they have. New buffers hold no mesh data until they are filled.
  generateHardwareBuffers(false);
  mVertexCountCache = vertices;
  mIndexCountCache = indices;
}

void cModel::uploadBuffers(int pass) {
  // Each fill walks the subtree by itself, so one call at the top is enough. A kind that overrides
  // the fills with empty bodies ends the walk there, and its children are not reached.
  fillVertexBuffer(pass);
  fillIndexBuffer(pass);
}

void cModel::fillVertexBuffer(int pass) {
  fillOwnVertexBuffer();
  for (cModel* child : mChildren) child->fillVertexBuffer(pass);
}

void cModel::fillIndexBuffer(int pass) {
  if (IDirect3DIndexBuffer9* buffer = mIndexBuffer->mBuffer) {
    if (!copyInto(buffer, mIndexBuffer->mBufferBytes, mIndexBuffer->indices(),
                  size_t{mIndexBuffer->mCount} * 2, 0))
      cThisPlatform::log(kLogError, "FATAL ERROR: failed to lock %s index buffer for model '%s'",
                         kindOf(mDynamic), mName.c_str());
    // The batches are drawn with the mesh source's indices, which may not be the node's own list
    // just copied, so the vertex ranges come from the source.
    const cIndexBuffer* source = meshIndices();
    mBatches.computeVertexRanges(source->indices(), source->mCount);
  }
  for (cModel* child : mChildren) child->fillIndexBuffer(pass);
}

void cModel::ensureColourStream() {
  const cVertexBuffer* vertices = meshVertices();
  const uint32_t count = vertices ? vertices->mCount : 0;
  if (mColourStream.mBuffer && mColourStream.mCount == count) return;
  // Read before resize overwrites the count. Growing from 100 to 150 vertices keeps the first 400
  // bytes and sets the 200 after them to 0xFF, the default colour; when shrinking, nothing is set.
  const uint32_t kept = std::min(mColourStream.mCount, count);
  mColourStream.resize(count, 4);
  std::memset(mColourStream.mData.data() + size_t{kept} * 4, 0xFF, size_t{count - kept} * 4);
  // createBuffer reports success for a buffer that already exists, so the old one must go first or
  // it would stay at its old size.
  mColourStream.releaseBuffer();
  if (count > 0 && mColourStream.createBuffer(nullptr)) mColourStream.fill(nullptr);
}

// ---- drawing

bool cModel::bindMesh(int pass, bool forRender) {
  cVertexBuffer* vertices = meshVertices();
  cIndexBuffer* indices = meshIndices();
  // On false the callers skip this node's batches but still go on to its children.
  if (!vertices || !indices || !vertices->mBuffer || !indices->mBuffer || indices->mCount == 0) return false;
  // Registers 4 to 7 take the world matrix on pass 0 only; other passes leave them as they are.
  // The hilite draw passes 0 to get the matrix loaded.
  if (pass == 0) setVertexConstants(4, mWorldTransposed.m, 4);
  ensureColourStream();
  if (forRender && mDynamic) {
    const cVector3& scale = kSceneManager.mDynamicLightScale;
    const float light[4] = {mLightColour.x * scale.x, mLightColour.y * scale.y, mLightColour.z * scale.z,
                            1.0f};
    if (device()) device()->SetPixelShaderConstantF(6, light, 1);
    // A dynamic mesh is drawn with materials only once it is both set up and skinned. The geometry
    // and hilite draws do not make this test.
    if (!(mSetUp && mSkinned)) return false;
  }
  cRenderStateCache& cache = kRenderStateCache;
  cache.setIndices(indices->mBuffer);
  cache.setStreamSource(vertices->mBuffer, vertices->getStride(), 0, 0);
  cache.setStreamSource(mColourStream.mBuffer, 4, 1, 0);
  if (forRender) cache.setFogEnable(mFar);
  return true;
}

void cModel::drawBatch(const cMeshBatch& batch) {
  if (batch.mTriangleCount == 0 || !device()) return;
  // mReserved goes in as the base vertex added to each index. The start is counted in indices, so
  // a first triangle of 10 starts at index 30.
  device()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(batch.mReserved), batch.mLowestVertex,
                                 batch.mVertexCount, batch.mFirstTriangle * 3, batch.mTriangleCount);
}

void cModel::drawBatches(bool withMaterials, bool forceSkyShaders) {
  cRenderStateCache& cache = kRenderStateCache;
  // Read without a null test, so bindMesh or the same checks must have passed first.
  const uint32_t stride = meshVertices()->getStride();
  for (cMeshBatch& batch : mBatches.mBatches) {
    if (!withMaterials) {
      // Shaders and vertex declaration are left as the caller set them.
      drawBatch(batch);
      continue;
    }
    cMaterial& material = batch.mMaterial;
    // Only the diffuse map decides. Until it is resident the batch is not drawn and all six maps
    // are requested; after that the batch is drawn whether or not the others have arrived.
    if (!material.mDiffuseMap.isResident()) {
      for (const cTextureRef* slot : {&material.mDiffuseMap, &material.mNormalMap, &material.mEnvironmentMap,
                                      &material.mStage3Map, &material.mFadeMap, &material.mLightMap})
        slot->request(kTextureQueue, kKeepAliveUnchanged);
      continue;
    }
    eVertexDeclaration declaration = kDeclModel;
    // The order matters: a 64-byte vertex with both maps is drawn as normal mapped, and the
    // light-mapped layout is used only without a normal map. A smaller stride keeps the plain
    // layout whatever maps it has.
    if (stride >= 64 && material.mNormalMap)
      declaration = kDeclNormalMapped;
    else if (stride == 64 && material.mLightMap)
      declaration = kDeclLightMapped;
    cache.setVertexDeclaration(kSceneManager.mDeclarations[declaration]);
    material.apply(0);
    if (forceSkyShaders) {
      // Set after the material is applied, so that these shaders are the ones in force at the
      // draw.
      cache.setVertexShader(kSceneManager.mShaders.vertex(kVsSkyDifLit));
      cache.setPixelShader(kSceneManager.mShaders.pixel(kPsSkyDifLit));
    }
    drawBatch(batch);
    material.endPass();
    material.endEffect();
  }
}

void cModel::renderChildren(int pass) {
  for (cModel* child : mChildren) child->render(pass);
}

void cModel::render(int pass) {
  if (pass != 1 && mHidden) return;
  if (bindMesh(pass, true)) drawBatches(true, false);
  // On pass 1 a hidden node still draws its own mesh but holds back its children; renderGeometry
  // goes on to them.
  if (!mHidden) renderChildren(pass);
}

void cModel::renderGeometry(int pass) {
  if (pass != 1 && mHidden) return;
  if (bindMesh(pass, false)) drawBatches(false, false);
  for (cModel* child : mChildren) child->renderGeometry(pass);
}

void cModel::renderHilite(int pass) {
  if (mHidden) return;
  if (bindMesh(0, false)) {
    const cVector3 colour = mHiliteAlways ? cVector3(1.0f, 1.0f, 0.0f) : mHiliteColour;
    // The swing of 0.015 stays below the smallest shell step of 0.02, so the fourth component
    // remains positive: 0.005 to 0.035 for k = 1 and 0.045 to 0.075 for k = 3.
    const float pulse = std::sin(static_cast<float>(kSceneManager.mLastUpdateTime) * 0.004f) * 0.015f;
    for (int k = 3; k >= 1; --k) {
      const float shell[4] = {colour.x, colour.y, colour.z, pulse + 0.02f * static_cast<float>(k)};
      setVertexConstants(8, shell, 1);
      for (const cMeshBatch& batch : mBatches.mBatches) drawBatch(batch);
    }
  }
  for (cModel* child : mChildren) child->renderHilite(pass);
}

void cModel::drawBox(uint32_t colour) {
  if (mHidden || !device()) return;
  struct cLineVertex {
    float x, y, z;
    uint32_t colour;
  };
  // Twelve pairs: the ring at low z, the ring at high z, then the four edges joining them. Each
  // pair names corners that differ in one sign of kSigns, so the two tables must change together.
  static constexpr uint16_t kEdges[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6,
                                          6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
  static constexpr float kSigns[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                         {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  cLineVertex corners[8];
  for (int i = 0; i < 8; ++i)
    corners[i] = {mBoxCenter.x + kSigns[i][0] * mBoxHalfExtents.x,
                  mBoxCenter.y + kSigns[i][1] * mBoxHalfExtents.y,
                  mBoxCenter.z + kSigns[i][2] * mBoxHalfExtents.z, colour};
  setVertexConstants(4, mWorldTransposed.m, 4);
  device()->DrawIndexedPrimitiveUP(D3DPT_LINELIST, 0, 8, 12, kEdges, D3DFMT_INDEX16, corners,
                                   sizeof(cLineVertex));
  // The draw from memory unbound stream 0 and the indices behind the cache's back.
  cRenderStateCache& cache = kRenderStateCache;
  cache.forceStreamSource(0);
  cache.forceIndices();
  cache.forceVertexDeclaration();
  cache.forceShaders();
}

void cModel::renderBounds() {
  if (mHidden) return;
  drawBox(0x7F0000FF);
  for (cModel* child : mChildren) child->renderBounds();
}

void cOccluderModel::renderBounds() {
  if (mHidden) return;
  drawBox(0x7FFF0000);
  for (cModel* child : mChildren) child->renderBounds();
}

void cPlaceholder::render(int pass) {
  // On pass 1 the children of a hidden placeholder are still drawn, unlike those of a plain node.
  // Dynamic children are left out on every pass.
  if (pass != 1 && mHidden) return;
  for (cModel* child : mChildren)
    if (!child->mDynamic) child->render(pass);
}

void cPlaceholder::renderHilite(int pass) {
  // Tests mVisible, which starts at 0, where a plain node tests mHidden.
  if (!mVisible) return;
  for (cModel* child : mChildren) child->renderHilite(pass);
}

void cOcean::render(int pass) {
  const uint32_t now = kSceneManager.mLastUpdateTime;
  // The first render has no earlier time, so it counts as zero and the offsets do not jump. The
  // unsigned difference stays right when the counter wraps.
  const float elapsed = mRendered ? static_cast<float>(now - mLastRender) : 0.0f;
  mRendered = true;
  mLastRender = now;
  for (int i = 0; i < 4; ++i) {
    const float r = static_cast<float>(crtRand() % 1000);
    float& speed = mScrollSpeeds[i];
    // Within half a unit the speed takes a random step of about 0.025 at most either way. Beyond
    // that it is only pushed back, by up to 0.05: 0.51 with r = 400 becomes 0.49. Starting from 0,
    // it stays within about 0.525.
    if (speed > 0.5f)
      speed -= r * 0.00005f;
    else if (speed < -0.5f)
      speed += r * 0.00005f;
    else
      speed += (r - 500.0f) * 0.00005f;
    mScrollOffsets[i] += speed * elapsed * 0.0001f;
  }
  setVertexConstants(40, mScrollOffsets, 1);
  // The hidden test lies in here, so the scrolling goes on while the ocean is hidden.
  cModel::render(pass);
}

void cSkyBox::render(int) {
  cVertexBuffer* vertices = meshVertices();
  cIndexBuffer* indices = meshIndices();
  if (!vertices || !indices || !vertices->mBuffer || !indices->mBuffer || indices->mCount == 0) return;
  cRenderStateCache& cache = kRenderStateCache;
  cache.setFogEnable(0);
  // Turned slowly about y and carried with the camera.
  const float angle = static_cast<float>(kSceneManager.mLastUpdateTime) * 5e-6f;
  const cVector3& eye = kSceneManager.mCamera.mCameraPosition;
  cMatrix4 world;
  world.setIdentity();
  world.m[0] = std::cos(angle);
  world.m[2] = -std::sin(angle);
  world.m[8] = std::sin(angle);
  world.m[10] = std::cos(angle);
  world.m[12] = eye.x;
  world.m[13] = eye.y;
  world.m[14] = eye.z;
  // The shader constants take the transpose, which moves the translation from elements 12 to 14 to
  // elements 3, 7 and 11. The node's own transform and its parent's play no part.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) mWorldTransposed.m[c * 4 + r] = world.m[r * 4 + c];
  setVertexConstants(4, mWorldTransposed.m, 4);
  ensureColourStream();
  cache.setIndices(indices->mBuffer);
  cache.setStreamSource(vertices->mBuffer, vertices->getStride(), 0, 0);
  cache.setStreamSource(mColourStream.mBuffer, 4, 1, 0);
  // With depth writes off the sky cannot hide geometry drawn after it. They must come back on for
  // the draws that follow.
  cache.setZWriteEnable(0);
  drawBatches(true, true);
  cache.setZWriteEnable(1);
}
