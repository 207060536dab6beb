// The user-interface batch: windows and glyphs append triangles, quads and texture changes; the flush sends
// them to the device in runs of one texture.
#include <cstring>

#include "graphics/texture_ref.h"
#include "ui/ui_manager.h"

// Draws are recorded in two fixed arrays, one of command codes and one of 32-bit data words, each
// with its own count. setTexture and drawQuad call reserveCommand before they write, because it
// flushes the batch when either array lacks room. A texture is recorded as its one-based position
// in mBatchTextures, with 0 for none.
cUIManager::cUIManager() : mCommandCodes(kMaxCommandCodes), mCommandData(kMaxCommandData) {}

void cUIManager::reserveCommand(uint32_t words) {
  if (mCommandCount + 1 <= kMaxCommandCodes && mDataCount + words <= kMaxCommandData) return;
  const uint32_t current = mBatchTexture;
  // Looked up before the flush, since the number is only a position in the batch's list; the
  // texture is appended again afterwards and may get another number.
  IDirect3DBaseTexture9* texture = batchTexture(current);
  flush_render();
  // The quads that follow still belong to the texture set before the flush.
  if (current != 0) {
    mBatchTextures.push_back(texture);
    mBatchTexture = static_cast<uint32_t>(mBatchTextures.size());
    mCommandCodes[mCommandCount++] = kUICommandTexture;
    mCommandData[mDataCount++] = mBatchTexture;
  }
}

void cUIManager::putVertex(float x, float y, float u, float v, uint32_t colour) {
  uint32_t* out = &mCommandData[mDataCount];
  // Copies the float's bits unchanged; a plain assignment would convert 1.0f to the integer 1.
  std::memcpy(&out[0], &x, 4);
  std::memcpy(&out[1], &y, 4);
  std::memcpy(&out[2], &u, 4);
  std::memcpy(&out[3], &v, 4);
  out[4] = colour;
  mDataCount += kUIVertexWords;
}

void cUIManager::setTexture(const cTextureRef& texture) {
  texture.request(kTextureLoadNow, kKeepAliveUnchanged);
  reserveCommand(kUITextureWords);
  IDirect3DTexture9* d3dTexture = texture.getTexture();
  if (d3dTexture) {
    mBatchTextures.push_back(d3dTexture);
    mBatchTexture = static_cast<uint32_t>(mBatchTextures.size());
  } else {
    mBatchTexture = 0;
  }
  mCommandCodes[mCommandCount++] = kUICommandTexture;
  mCommandData[mDataCount++] = mBatchTexture;
}

void cUIManager::drawQuad(float u, float v, float textureWidth, float textureHeight, float x, float y,
                          float w, float h, uint32_t colour) {
  if ((colour >> 24) == 0) return;
  reserveCommand(kUIQuadWords);
  mCommandCodes[mCommandCount++] = kUICommandQuad;
  // With x = 10 and w = 32 the edges lie at 10.5 and 42.5. textureWidth is an extent too: u = 0.25
  // and a width of 0.5 give u1 = 0.75.
  const float left = x + 0.5f, top = y + 0.5f, right = left + w, bottom = top + h;
  const float u1 = u + textureWidth, v1 = v + textureHeight;
  putVertex(left, top, u, v, colour);
  putVertex(right, top, u1, v, colour);
  putVertex(right, bottom, u1, v1, colour);
  putVertex(left, top, u, v, colour);
  putVertex(right, bottom, u1, v1, colour);
  putVertex(left, bottom, u, v1, colour);
}
