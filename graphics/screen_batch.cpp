// The 2D screen batch: windows, glyphs and name tags append triangles, quads and texture changes; the flush
// sends them to the device through one dynamic vertex buffer, one draw call per run of one texture.
#include "graphics/screen_batch.h"

#include <cstring>
#include <vector>

#include "graphics/graphics_hardware.h"
#include "graphics/render_resources.h"
#include "graphics/render_state_cache.h"
#include "graphics/texture_ref.h"

namespace {

constexpr D3DCOLOR kMarkerColour = 0xFF0000FF;

// Alpha is the top byte: 0x00FFFFFF counts as invisible, 0x01000000 is still drawn.
bool visible(uint32_t colour) { return (colour >> 24) != 0; }

// Copies the bits and does not convert the number: 0x3F800000 gives 1.0, where a cast would give
// 1065353216.0.
float wordFloat(uint32_t word) {
  float value;
  std::memcpy(&value, &word, sizeof value);
  return value;
}

// The batch's vertices on their way into the device buffer: the buffer is locked once, every vertex is
// written, and after the unlock each run of one texture is one draw. A batch that does not fit is sent in
// parts, the buffer locked again each time; a command's vertices never straddle two parts, so every draw
// holds whole triangles.
class cBatchWriter {
 public:
  // The constructor locks and there is no destructor to unlock, so the owner must end with
  // submit().
  explicit cBatchWriter(IDirect3DVertexBuffer9* buffer) : mBuffer(buffer) { lock(); }

  void write(const uint32_t* data, uint32_t vertices, IDirect3DBaseTexture9* texture) {
    // The buffer size is no multiple of 6: with 65532 vertices written, a further quad would need
    // 65538, so the full part is drawn and the quad starts the next one at vertex 0.
    if (mCount + vertices > cScreenBatch::kBufferVertices) {
      submit();
      lock();
    }
    // After a failed lock mCount stays 0, so the test above never locks again and the rest of this
    // flush is dropped.
    if (!mVertices) return;
    if (mRuns.empty() || mRuns.back().texture != texture) mRuns.push_back({texture, mCount, 0});
    for (uint32_t v = 0; v < vertices; ++v, data += kUIVertexWords) {
      cUIVertex& out = mVertices[mCount++];
      // The command words keep the colour last, but the device vertex has it before the texture
      // coordinates, hence word 4 ahead of 2 and 3.
      out = {wordFloat(data[0]), wordFloat(data[1]), 0.0f, 1.0f, data[4],
             wordFloat(data[2]), wordFloat(data[3])};
    }
    mRuns.back().count += vertices;
  }

  // Unlocks and draws what was written: each run with its texture on stage 0 (none draws the vertex colour).
  void submit() {
    // Direct3D cannot draw from a locked buffer, so the unlock comes first; a non-null mVertices
    // doubles as the sign that the lock is held.
    if (mVertices) mBuffer->Unlock();
    mVertices = nullptr;
    for (const cRun& run : mRuns) {
      if (run.count < 3) continue;
      kRenderStateCache.setTexture(0, run.texture);
      // This goes straight to the device, past the cache, which is why flush() has to put the
      // modulate operation back itself.
      kGraphicsHardware.mDevice->SetTextureStageState(0, D3DTSS_COLOROP,
                                                      run.texture ? D3DTOP_MODULATE : D3DTOP_DISABLE);
      kGraphicsHardware.mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, run.start, run.count / 3);
      ++mDraws;
    }
    // With the runs cleared, the next write opens a new run even if the texture is unchanged,
    // which keeps run starts relative to the newly locked buffer.
    mRuns.clear();
    mCount = 0;
  }

  uint32_t draws() const { return mDraws; }

 private:
  struct cRun {
    IDirect3DBaseTexture9* texture;
    uint32_t start;
    uint32_t count;
  };

  void lock() {
    void* data = nullptr;
    // Discarding hands out fresh memory, so draws already issued from the previous part keep their
    // vertices while the next part is written.
    if (SUCCEEDED(mBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD))) mVertices = static_cast<cUIVertex*>(data);
  }

  IDirect3DVertexBuffer9* mBuffer;
  cUIVertex* mVertices = nullptr;
  uint32_t mCount = 0;
  std::vector<cRun> mRuns;
  uint32_t mDraws = 0;
};

}  // namespace

// Must be called before anything of a command is written, because it may flush. A filled rectangle
// asks for 2 codes and 31 words and therefore needs 3 codes and 32 words free.
void cScreenBatch::reserveCommand(uint32_t codes, uint32_t words) {
  // One more code and word for the texture command the flush may have to repeat.
  if (mCommandCount + codes + 1 <= kMaxCommandCodes &&
      mDataCount + words + kUITextureWords <= kMaxCommandData)
    return;
  // The pointer is fetched before the flush, which clears mBatchTextures and would leave this
  // index pointing at nothing.
  const uint32_t current = mBatchTexture;
  IDirect3DBaseTexture9* texture = batchTexture(current);
  flush();
  // The quads that follow still belong to the texture set before the flush.
  if (current != 0) putTextureCommand(texture);
}

// Each call appends its pointer, even a repeated one: setting one texture twice gives words 1 and
// 2 for the same pointer. The writer compares pointers, so both still end up in one run. Room is
// not checked here.
void cScreenBatch::putTextureCommand(IDirect3DBaseTexture9* texture) {
  if (texture) {
    mBatchTextures.push_back(texture);
    mBatchTexture = static_cast<uint32_t>(mBatchTextures.size());
  } else {
    mBatchTexture = 0;
  }
  mCommandCodes[mCommandCount++] = kUICommandTexture;
  mCommandData[mDataCount++] = mBatchTexture;
}

void cScreenBatch::putVertex(float x, float y, float u, float v, uint32_t colour) {
  uint32_t* out = &mCommandData[mDataCount];
  std::memcpy(&out[0], &x, 4);
  std::memcpy(&out[1], &y, 4);
  std::memcpy(&out[2], &u, 4);
  std::memcpy(&out[3], &v, 4);
  out[4] = colour;
  mDataCount += kUIVertexWords;
}

void cScreenBatch::setTexture(const cTextureRef& texture) {
  // Loading comes first so that getTexture sees the texture this request has just put on the
  // device.
  texture.request(kTextureLoadNow, kKeepAliveUnchanged);
  reserveCommand(1, kUITextureWords);
  putTextureCommand(texture.getTexture());
}

void cScreenBatch::fillRect(float x, float y, float w, float h, uint32_t colour) {
  if (!visible(colour)) return;
  // Both commands are reserved together so that no flush can fall between them. The "no texture"
  // command stays in force afterwards, so textured quads that follow need setTexture again.
  reserveCommand(2, kUITextureWords + kUIQuadWords);
  putTextureCommand(nullptr);
  mCommandCodes[mCommandCount++] = kUICommandQuad;
  putVertex(x, y, 0, 0, colour);
  putVertex(x + w, y, 0, 0, colour);
  putVertex(x + w, y + h, 0, 0, colour);
  putVertex(x, y, 0, 0, colour);
  putVertex(x + w, y + h, 0, 0, colour);
  putVertex(x, y + h, 0, 0, colour);
}

void cScreenBatch::fillTriangle(float x, float y, float w, float h, uint32_t colour) {
  if (!visible(colour)) return;
  reserveCommand(2, kUITextureWords + kUITriangleWords);
  putTextureCommand(nullptr);
  mCommandCodes[mCommandCount++] = kUICommandTriangle;
  putVertex(x, y, 0, 0, colour);
  putVertex(x + w, y, 0, 0, colour);
  putVertex(x + w / 2, y + h, 0, 0, colour);
}

void cScreenBatch::drawTexturedQuad(const float uv[8], float x, float y, float w, float h, uint32_t colour) {
  if (!visible(colour)) return;
  reserveCommand(1, kUIQuadWords);
  mCommandCodes[mCommandCount++] = kUICommandQuad;
  const float right = x + w, bottom = y + h;
  putVertex(x, y, uv[0], uv[1], colour);
  putVertex(right, y, uv[2], uv[3], colour);
  // The uv array runs row by row while the corners run around the quad, so bottom-right (6, 7) is
  // used before bottom-left (4, 5).
  putVertex(right, bottom, uv[6], uv[7], colour);
  putVertex(x, y, uv[0], uv[1], colour);
  putVertex(right, bottom, uv[6], uv[7], colour);
  putVertex(x, bottom, uv[4], uv[5], colour);
}

void cScreenBatch::drawQuad(float u, float v, float textureWidth, float textureHeight, float x, float y,
                            float w, float h, uint32_t colour) {
  // The texture sizes are extents, not far edges: u 0.25 with width 0.125 ends at 0.375.
  const float u1 = u + textureWidth, v1 = v + textureHeight;
  const float uv[8] = {u, v, u1, v, u, v1, u1, v1};
  drawTexturedQuad(uv, x + 0.5f, y + 0.5f, w, h, colour);
}

void cScreenBatch::flush() {
  // An empty flush leaves mLastFlushDraws as the last non-empty one set it.
  if (mCommandCount == 0) return;
  D3DPERF_BeginEvent(kMarkerColour, L"cUIManager::flush_render()");
  IDirect3DDevice9* device = kGraphicsHardware.mDevice;
  mLastFlushDraws = 0;
  if (device && mVertexBuffer.mBuffer) {
    cRenderStateCache& cache = kRenderStateCache;
    cache.setZEnable(0);
    cache.setZWriteEnable(0);
    cache.setZFunc(D3DCMP_ALWAYS);
    cache.setBlend(1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
    // Culls counter-clockwise triangles. The shapes above list their corners clockwise on a screen
    // whose y grows downwards, so a rectangle with just one negative side would vanish.
    cache.setCullMode(false, false);
    // Passes the cached reference back in, so only the enable flag can change.
    cache.setAlphaTest(0, cache.mAlphaRef.mValue);
    cache.setVertexDeclaration(kRenderResources.mDeclarations[kDeclScreen]);
    cache.setVertexShader(nullptr);
    cache.setPixelShader(nullptr);
    for (int stage = 0; stage < cRenderStateCache::kStageCount; ++stage) cache.setTexture(stage, nullptr);
    cache.setIndices(nullptr);
    kRenderResources.setPointFiltering(0);
    cache.setShadeMode(D3DSHADE_FLAT);
    cache.setStreamSource(mVertexBuffer.mBuffer, sizeof(cUIVertex), 0, 0);

    cBatchWriter writer(mVertexBuffer.mBuffer);
    IDirect3DBaseTexture9* current = nullptr;
    // Word cursor, which must advance exactly as the commands were written: 1 for a texture, 15
    // for a triangle, 30 for a quad.
    uint32_t data = 0;
    for (uint32_t i = 0; i < mCommandCount; ++i) {
      const int32_t code = mCommandCodes[i];
      if (code == kUICommandTexture) {
        current = batchTexture(mCommandData[data++]);
        continue;
      }
      const uint32_t vertices = code == kUICommandQuad ? 6 : 3;
      writer.write(&mCommandData[data], vertices, current);
      data += vertices * kUIVertexWords;
    }
    // Draws the last part, which no later write would push out.
    writer.submit();
    mLastFlushDraws = writer.draws();
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    cache.setZEnable(1);
  }
  // Done without a device too, so commands do not pile up while it is lost.
  mCommandCount = 0;
  mDataCount = 0;
  mBatchTextures.clear();
  mBatchTexture = 0;
  D3DPERF_EndEvent();
}

void cScreenBatch::releaseBuffer() {
  // A default-pool buffer has to be gone before the device can be reset.
  if (mVertexBuffer.mBuffer) mVertexBuffer.mBuffer->Release();
  mVertexBuffer.mBuffer = nullptr;
}

void cScreenBatch::createBuffer() {
  IDirect3DDevice9* device = kGraphicsHardware.mDevice;
  if (!device) return;
  device->EvictManagedResources();
  if (mVertexBuffer.mBuffer) return;
  // Dynamic buffers are not allowed in the managed pool, hence the default pool and the device
  // listeners.
  device->CreateVertexBuffer(kBufferVertices * sizeof(cUIVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                             D3DPOOL_DEFAULT, &mVertexBuffer.mBuffer, nullptr);
}

// Sized in full once; the fill counts, not the vectors' sizes, tell what is in use.
cScreenBatch::cScreenBatch() : mCommandCodes(kMaxCommandCodes), mCommandData(kMaxCommandData) {}

void cScreenBatch::start() {
  mVertexBuffer.allocate(kBufferVertices);
  mDeviceResetConnection = kGraphicsHardware.connectDeviceReset([this] { createBuffer(); });
  mDeviceLostConnection = kGraphicsHardware.connectDeviceLost([this] { releaseBuffer(); });
}

void cScreenBatch::stop() {
  // Disconnected first, so that no device reset can create the buffer again after its release.
  mDeviceLostConnection.disconnect();
  mDeviceResetConnection.disconnect();
  releaseBuffer();
  mVertexBuffer.release();
  mCommandCount = mDataCount = mBatchTexture = 0;
  mBatchTextures.clear();
}
