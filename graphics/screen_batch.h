// The 2D screen batch everything flat is drawn with: the user interface's windows, the fonts' glyphs and the
// scene's name tags. Commands accumulate until a flush sends them to the device. Main thread only.
#pragma once

#include <boost/signals2/connection.hpp>
#include <cstdint>
#include <vector>

#include "graphics/vertex_buffer.h"

struct IDirect3DBaseTexture9;
class cTextureRef;

// Commands of the batch and their data words. A vertex is five words: x, y, u, v (f32 bits) and the ARGB
// colour.
enum : int32_t { kUICommandTriangle = 1, kUICommandQuad = 2, kUICommandTexture = 3 };
inline constexpr uint32_t kUIVertexWords = 5;
inline constexpr uint32_t kUITriangleWords = 3 * kUIVertexWords;
inline constexpr uint32_t kUIQuadWords = 6 * kUIVertexWords;
inline constexpr uint32_t kUITextureWords = 1;

class cScreenBatch {
 public:
  static constexpr uint32_t kMaxCommandCodes = 20000;
  static constexpr uint32_t kMaxCommandData = 600000;
  // Vertices of the device buffer; a longer run is drawn in parts of whole triangles.
  static constexpr uint32_t kBufferVertices = 65536;

  cScreenBatch();
  cScreenBatch(const cScreenBatch&) = delete;
  cScreenBatch& operator=(const cScreenBatch&) = delete;

  // The user interface's start: the vertex buffer and its device listeners.
  void start();
  // Lets go of the buffer and the listeners, and empties the batch.
  void stop();

  // The texture of the quads that follow (loaded at once when it is not resident; keep-alive unchanged), or
  // none.
  void setTexture(const cTextureRef& texture);
  // Untextured: corners (x, y) to (x + w, y + h). Nothing when the colour's alpha is 0.
  void fillRect(float x, float y, float w, float h, uint32_t colour);
  // Untextured, pointing down: (x, y), (x + w, y), (x + w / 2, y + h).
  void fillTriangle(float x, float y, float w, float h, uint32_t colour);
  // A quad with the current texture; uv holds the corners top-left, top-right, bottom-left, bottom-right.
  void drawTexturedQuad(const float uv[8], float x, float y, float w, float h, uint32_t colour);
  // A quad with the current texture at (x + 0.5, y + 0.5), size w x h, texture rectangle (u, v) to
  // (u + textureWidth, v + textureHeight); nothing when the colour's alpha is 0. Glyphs are drawn with it.
  void drawQuad(float u, float v, float textureWidth, float textureHeight, float x, float y, float w, float h,
                uint32_t colour);
  // Sends the batch to the device, one draw per run of one texture, and empties it; without the device's
  // buffer (lost device) it is only emptied.
  void flush();
  // The Direct3D texture of a texture command's data word.
  IDirect3DBaseTexture9* batchTexture(uint32_t word) const {
    return word > 0 && word <= mBatchTextures.size() ? mBatchTextures[word - 1] : nullptr;
  }
  // Draw calls of the last flush.
  uint32_t lastFlushDraws() const { return mLastFlushDraws; }

  // The device listeners of the vertex buffer: a lost device takes it, a reset one gets it back.
  void releaseBuffer();
  void createBuffer();

  cUIVertexBuffer mVertexBuffer;
  // Command codes and their data words, with their fill counts.
  std::vector<int32_t> mCommandCodes;
  std::vector<uint32_t> mCommandData;
  uint32_t mCommandCount = 0;
  uint32_t mDataCount = 0;
  // A pointer does not fit a data word: a texture command's word is 1 + its index here, 0 for none.
  std::vector<IDirect3DBaseTexture9*> mBatchTextures;
  uint32_t mBatchTexture = 0;

 private:
  // Room for that many command codes and data words, flushing first when the batch is full.
  void reserveCommand(uint32_t codes, uint32_t words);
  void putVertex(float x, float y, float u, float v, uint32_t colour);
  void putTextureCommand(IDirect3DBaseTexture9* texture);

  boost::signals2::scoped_connection mDeviceLostConnection;
  boost::signals2::scoped_connection mDeviceResetConnection;
  uint32_t mLastFlushDraws = 0;
};

extern cScreenBatch kScreenBatch;
